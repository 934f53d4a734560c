// The TROZ system page without its window: video standard, remote-control id,
// motion beep, removable HDD type, DVR name, e-mail switch, SMTP server, five
// mail addresses and (types 7, 8) the spot output, read from and written to
// the record of the server's model type.
//
// Save writes back only what the page owns and can have changed: a list
// without a selection leaves its byte as read, a text or number is written
// only when its box differs from what was loaded, and nothing of e-mail is
// written while the e-mail switch has no selection or the server (type 8)
// has no e-mail function. The video standard (its list disabled) is written
// only when its selection changed, 3 for PAL and 1 for NTSC; a standard
// other than 1 and 3 shows NTSC and stays as read.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "protocol/TrozConfigRecord.h"

struct TrozSystemValues {
  int cameraType = -1;     // 0 NTSC, 1 PAL
  std::string remoteId;    // digits
  std::string motionBeep;  // digits
  int hddType = -1;        // 0 BACKUP, 1 RECORD; -1 none
  std::string dvrName;
  int email = -1;  // 0 OFF, 1 ON; -1 none
  std::string smtp;
  std::array<std::string, 5> mail;
  int spot = -1;  // 0 ROTATION, 1 EVENT; -1 none
};

class TrozSystemForm {
 public:
  static constexpr int kMailAddresses = 5;
  static constexpr int kRemoteIdChars = 2;
  static constexpr int kMotionBeepChars = 1;
  static constexpr int kMaxMotionBeep = 5;

  // The drop-down lists' texts; an entry's index is its value.
  static std::vector<std::string> CameraTypeTexts();  // NTSC, PAL
  static std::vector<std::string> HddTypeTexts();     // BACKUP, RECORD
  static std::vector<std::string> EmailTexts();       // OFF, ON
  static std::vector<std::string> SpotTexts();        // ROTATION, EVENT

  // Reads the record of the server's model type. A missing record, or one of
  // another type, leaves the values empty and gives false. The mail
  // addresses are read whatever the e-mail switch says.
  bool Load(const TROZConfigRecord* record, int serverType);
  const TrozSystemValues& Values() const { return loaded_; }
  // Writes the shown values into the record of the server's model type; false
  // (nothing written) when the last Load found no record of that type.
  bool Save(const TrozSystemValues& shown, TROZConfigRecord* record, int serverType) const;

  // The e-mail switch and the SMTP box can be used: types 3 and 7, and type 8
  // with the e-mail function.
  bool EmailAvailable() const { return emailAvailable_; }
  // The spot output is shown (types 7 and 8).
  bool SpotShown() const { return spotShown_; }
  // The SMTP and address boxes are usable while the switch reads ON.
  static bool MailEditsEnabled(int emailSelection) { return emailSelection == 1; }
  // The motion beep box after it lost the focus: an edited value clamped to
  // 0..5 as "%d"; the loaded text (however large) as it is.
  std::string MotionBeepOnFocusLoss(const std::string& text) const;

 private:
  int type_ = -1;
  bool emailAvailable_ = false;
  bool spotShown_ = false;
  TrozSystemValues loaded_;
};
