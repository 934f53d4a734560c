/*
 * Moves the system page's values between the record and plain list indexes and texts. Load keeps a
 * copy of what it read in loaded_, and Save compares the shown values with that copy to decide
 * which texts, numbers and video standard to write. A successful Load must come before Save, since
 * it sets type_ and the flags that gate the e-mail and spot fields. Save leaves loaded_ alone, so
 * later saves still compare with the last Load.
 */
#include "config/core/troz/TrozSystemForm.h"

#include <algorithm>

#include "config/core/troz/TrozText.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/OptionNames.h"

std::vector<std::string> TrozSystemForm::CameraTypeTexts() { return {"NTSC", "PAL"}; }
std::vector<std::string> TrozSystemForm::HddTypeTexts() { return {"BACKUP", "RECORD"}; }
std::vector<std::string> TrozSystemForm::EmailTexts() { return {OnOffNames[0], OnOffNames[1]}; }
std::vector<std::string> TrozSystemForm::SpotTexts() { return {"ROTATION", "EVENT"}; }

namespace {

// A 0/1 list value, or no selection.
int Selection(uint32_t value) { return value <= 1 ? static_cast<int>(value) : -1; }

}  // namespace

bool TrozSystemForm::Load(const TROZConfigRecord* record, int serverType) {
  // Everything is reset before the checks, so a failed Load also drops the previous record's
  // values and makes Save refuse.
  type_ = -1;
  emailAvailable_ = spotShown_ = false;
  loaded_ = TrozSystemValues();
  if (!record || !ModelFamilyOf(serverType).record || record->Type() != serverType) return false;
  const TROZConfigRecord& r = *record;
  type_ = serverType;
  // Types whose traits have no e-mail function switch count as having e-mail; for the others the
  // record's field decides.
  emailAvailable_ = !ModelTraitsOf(serverType).troz.emailFunctionSwitch || r.Get(TrozField::EmailFunction) != 0;
  spotShown_ = r.Has(TrozField::SpotOutput);

  loaded_.cameraType = IsPal(r.Get(TrozField::VideoStandard)) ? 1 : 0;
  loaded_.hddType = Selection(r.Get(TrozField::RemovableHddType));
  loaded_.motionBeep = std::to_string(r.Get(TrozField::MotionBeep));
  loaded_.remoteId = std::to_string(r.Get(TrozField::RemoteControlId));
  loaded_.dvrName = r.GetText(TrozField::DvrName);
  if (emailAvailable_) {
    loaded_.email = Selection(r.Get(TrozField::EmailOnOff));
    loaded_.smtp = r.GetText(TrozField::SmtpServer);
  }
  for (int n = 0; n < kMailAddresses; ++n) loaded_.mail[n] = r.GetText(TrozField::MailAddress, n);
  if (spotShown_) loaded_.spot = Selection(r.Get(TrozField::SpotOutput));
  return true;
}

bool TrozSystemForm::Save(const TrozSystemValues& shown, TROZConfigRecord* record, int serverType) const {
  if (!record || type_ < 0 || serverType != type_ || record->Type() != type_) return false;
  TROZConfigRecord& r = *record;
  // Shown only (the list is disabled): a standard other than 1 or 3 stays.
  if (shown.cameraType != loaded_.cameraType && (shown.cameraType == 0 || shown.cameraType == 1))
    r.Set(TrozField::VideoStandard, 0, VideoStandardByte(shown.cameraType == 1));
  // A selection of 0 or 1 is written even when unchanged; -1, which stands for a stored byte above
  // 1, leaves that byte alone.
  if (shown.hddType == 0 || shown.hddType == 1)
    r.Set(TrozField::RemovableHddType, 0, static_cast<uint32_t>(shown.hddType));
  // The clamp touches edited values only: a loaded 9 stays 9, while 3 edited to 9 is stored as 5.
  if (shown.motionBeep != loaded_.motionBeep)
    r.Set(TrozField::MotionBeep, 0,
          std::min<uint32_t>(troz::ParseUnsigned(shown.motionBeep), static_cast<uint32_t>(kMaxMotionBeep)));
  if (shown.remoteId != loaded_.remoteId) r.Set(TrozField::RemoteControlId, 0, troz::ParseUnsigned(shown.remoteId));
  if (shown.dvrName != loaded_.dvrName) r.SetText(TrozField::DvrName, 0, shown.dvrName);

  if (emailAvailable_ && (shown.email == 0 || shown.email == 1)) {
    r.Set(TrozField::EmailOnOff, 0, static_cast<uint32_t>(shown.email));
    // Switching e-mail off writes the switch alone, so the stored server and addresses remain in
    // the record for when it is turned on again.
    if (shown.email == 1) {
      const bool upper = troz::UpperCaseTexts(type_);
      auto text = [upper](const std::string& t) { return upper ? troz::UpperAscii(t) : t; };
      // The comparison uses the text as shown, before upper-casing, so a stored lower-case text
      // that nobody edited is not rewritten.
      if (shown.smtp != loaded_.smtp) r.SetText(TrozField::SmtpServer, 0, text(shown.smtp));
      for (int n = 0; n < kMailAddresses; ++n)
        if (shown.mail[n] != loaded_.mail[n]) r.SetText(TrozField::MailAddress, n, text(shown.mail[n]));
    }
  }
  if (spotShown_ && (shown.spot == 0 || shown.spot == 1))
    r.Set(TrozField::SpotOutput, 0, static_cast<uint32_t>(shown.spot));
  return true;
}

// Applies the same limit as Save, so the box shows what will be stored: a typed "7" becomes "5",
// but a loaded "12" stays.
std::string TrozSystemForm::MotionBeepOnFocusLoss(const std::string& text) const {
  if (type_ >= 0 && text == loaded_.motionBeep) return text;
  return std::to_string(std::min<uint32_t>(troz::ParseUnsigned(text), static_cast<uint32_t>(kMaxMotionBeep)));
}
