// The check boxes of the KW pop-ups (CPopAlarm: outputs 1-8, CPopCamera:
// cameras 1-16) without their window: what opening checks, All and Reset, and
// the result text OK gives.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kw {

class KwCheckChoice {
 public:
  explicit KwCheckChoice(int boxes);

  int Boxes() const { return static_cast<int>(checked_.size()); }
  // Opening: box i is checked when bit i of the mask is set and the box is
  // enabled; enabled lists the boxes that can be used (empty: all).
  void Open(uint32_t mask, const std::vector<bool>& enabled = {});
  bool Checked(int box) const { return checked_[static_cast<size_t>(box)]; }
  bool Enabled(int box) const { return enabled_[static_cast<size_t>(box)]; }
  // A click on a box; a disabled box does not change.
  void Toggle(int box);
  // All: every box, disabled ones too. Reset: none.
  void CheckAll();
  void UncheckAll();
  // OK: the checked numbers (from 1) in order, joined by commas ("1,3,5";
  // empty when none).
  std::string Result() const;

 private:
  std::vector<bool> checked_;
  std::vector<bool> enabled_;
};

}  // namespace kw
