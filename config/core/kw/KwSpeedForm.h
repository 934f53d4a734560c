// The KW speed page's values without its window: per camera its picture
// quality and frame-rate step (shown only), its pre-alarm term and
// post-alarm time, which are written back ([General] PreAlarm and PostAlarm
// of the enabled cameras' files).
//
// Only values the user changed are written; the others stay as read (or
// missing): a pre-alarm term outside 0-3 (no selection), a post-alarm time
// off the table (the first item selected), a key the file does not have.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "config/core/kw/KwCameraForm.h"
#include "protocol/KwConfigFiles.h"

namespace kw {

// What a speed row shows.
struct KwSpeedRow {
  KwRowState state = KwRowState::kAbsent;
  std::string quality;  // quality caption
  std::string step;     // frame-rate step caption
  int pre = -1;         // pre-alarm list selection (-1 none)
  int post = -1;        // post-alarm list selection (-1 none)
};

class KwSpeedForm {
 public:
  static constexpr int kPreTerms = 4;
  static constexpr int kPostTimes = 7;

  struct Texts {
    std::array<std::string, 5> quality{"BEST", "HIGH", "NORMAL", "LOW", "LOWEST"};
    std::array<std::string, 6> steps{"STEP1(MAX)", "STEP2", "STEP3", "STEP4", "STEP5", "STEP6(MIN)"};
    std::array<std::string, kPreTerms> pre{"NONE", "SHORT TERM", "MIDDLE TERM", "LONG TERM"};
    std::string seconds = "SEC";
    std::string minutes = "MIN";
  };

  // Seconds of a post-alarm item (10, 15, 20, 30, 45, 60, 300); an index
  // outside 0-6 gives the index itself.
  static int SecondsFromIndex(int index);
  // The item of a post-alarm time; one off the table gives item 0.
  static int IndexOfSeconds(int64_t seconds);
  // Captions of a quality (100, 90, 70, 60, 50) and a step (0-5); empty for
  // any other value.
  static std::string QualityCaption(int64_t quality, const Texts& texts);
  static std::string StepCaption(int64_t step, const Texts& texts);
  // The post-alarm list's items: "10 SEC" .. "45 SEC", "1 MIN", "5 MIN".
  static std::vector<std::string> PostItems(const Texts& texts);

  void Load(const std::string& folder);
  // Writes the changed PreAlarm and PostAlarm of every enabled camera;
  // nothing for the others, and no file is made. False when a write failed.
  bool Save(const std::string& folder);

  int CameraCount() const { return count_; }
  bool Enabled(int camera) const { return enabled_[camera]; }
  int64_t PreAlarm(int camera) const { return pre_[camera]; }
  int64_t PostAlarm(int camera) const { return post_[camera]; }
  KwSpeedRow Row(int camera, const Texts& texts) const;

  // The user's picks (list indexes); a negative index changes nothing.
  // Camera -1: every camera, enabled or not.
  void SetPreIndex(int camera, int index);
  void SetPostIndex(int camera, int index);

 private:
  int count_ = kCameras;
  std::array<bool, kCameras> present_{};
  std::array<bool, kCameras> enabled_{};
  std::array<int64_t, kCameras> quality_{};
  std::array<int64_t, kCameras> step_{};
  std::array<int64_t, kCameras> pre_{};
  std::array<int64_t, kCameras> post_{};
  std::array<int64_t, kCameras> readPre_{};  // as read
  std::array<int64_t, kCameras> readPost_{};
};

}  // namespace kw
