// The texts drawn into a snapshot: the camera name at the top left and the
// picture time at the bottom right, each outlined in black (the eight
// neighbouring positions) with the text in white on top.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace snapshot {

// Where the texts go in a width x height picture (top-left corners of the
// white texts, rows counted from the top).
constexpr int kCameraTextX = 5, kCameraTextY = 3;
inline int TimeTextX(int width) { return width - 125; }
inline int TimeTextY(int height) { return height - 17; }

// Draws both texts into a picture of blue-green-red pixels whose first row
// in memory is its top row; rows are stride bytes apart. Texts are UTF-8.
void DrawSnapshotTexts(uint8_t* topDown, size_t stride, int width, int height, const std::string& cameraText,
                       const std::string& timeText);

}  // namespace snapshot
