// Short silent clips in AVI form with uncompressed 24-bit frames, the kind the
// animation windows play. The reader checks every chunk against the file.
#pragma once
#include <QImage>
#include <cstdint>
#include <string>
#include <vector>

struct AviClip {
  std::vector<QImage> frames;
  int frameMs = 100;  // time a frame stays
};

bool ParseAviClip(const uint8_t* data, size_t size, AviClip* out);
bool LoadAviClip(const std::string& path, AviClip* out);
std::vector<uint8_t> EncodeAviClip(const std::vector<QImage>& frames, int frameMs);
