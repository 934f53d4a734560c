/*
 * Holds which boxes are checked and which can be used in two lists of equal length: Open fills
 * them from a mask, clicks change them and Result turns them into text.
 */
#include "config/core/kw/KwCheckChoice.h"

#include <algorithm>

namespace kw {

// Held to 0..32 boxes because Open shifts a 32-bit mask by the box index.
KwCheckChoice::KwCheckChoice(int boxes)
    : checked_(static_cast<size_t>(std::clamp(boxes, 0, 32)), false),
      enabled_(static_cast<size_t>(std::clamp(boxes, 0, 32)), true) {}

void KwCheckChoice::Open(uint32_t mask, const std::vector<bool>& enabled) {
  for (size_t i = 0; i < checked_.size(); ++i) {
    // Boxes past the end of a non-empty list are disabled. Mask 5 with {true, true, false} checks
    // box 0 only.
    enabled_[i] = enabled.empty() || (i < enabled.size() && enabled[i]);
    checked_[i] = enabled_[i] && ((mask >> i) & 1u);
  }
}

void KwCheckChoice::Toggle(int box) {
  if (box < 0 || box >= Boxes() || !enabled_[static_cast<size_t>(box)]) return;
  checked_[static_cast<size_t>(box)] = !checked_[static_cast<size_t>(box)];
}

void KwCheckChoice::CheckAll() { std::fill(checked_.begin(), checked_.end(), true); }

void KwCheckChoice::UncheckAll() { std::fill(checked_.begin(), checked_.end(), false); }

std::string KwCheckChoice::Result() const {
  std::string out;
  for (size_t i = 0; i < checked_.size(); ++i) {
    if (!checked_[i]) continue;
    if (!out.empty()) out += ",";
    out += std::to_string(i + 1);
  }
  return out;
}

}  // namespace kw
