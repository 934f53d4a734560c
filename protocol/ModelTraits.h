// What each server model type decides, one row per type (0 to 9) and one for
// every other byte. The family (FamilyOf, protocol/DvrTypes.h) joins a type
// to its family's descriptor (protocol/ModelFamily.h: files, record,
// passwords, loaders, pages); what differs between the types of a family, or
// across families type by type, is a trait here, named for what it decides.
// Code outside protocol/ asks the traits, never the type's number (the
// layering check refuses the type names and their predicates there). A new
// model type gets its enumerator and family in DvrTypes.h and its row in
// ModelTraits.cpp.
#pragma once
#include <cstddef>

#include "protocol/DvrTypes.h"

// The motion cells of the TROZ record page's region window (290 x 230).
struct TrozAreaGrid {
  int columns = 0, rows = 0, cellWidth = 0, cellHeight = 0;
  int Cells() const { return columns * rows; }
};

// What a TROZ type's configuration record and its pages hold.
struct TrozTypeTraits {
  // The client keeps one record per TROZ type: this type's slot (0-2), -1
  // for a type without a record.
  int slot = -1;
  // The length of the record's message; a message of another length means
  // the server is of type otherLengthType and is handled as such from then
  // on. 0: any length.
  size_t messageBytes = 0;
  int otherLengthType = kModelUnknown;
  // A record numbered 0xFFFF is taken whatever the count says.
  bool indexFFFF = false;
  // Each camera has an hour schedule (the record page's Schedule column).
  bool schedule = false;
  // One alarm switch per camera, and no mail or motion and sensor alarms.
  bool oneAlarmSwitch = false;
  // The motion and sensor alarms choose an output (1-7) rather than on/off.
  bool alarmOutputChoice = false;
  // Mail settings only where the record's mail function is on.
  bool emailFunctionSwitch = false;
  // Each camera's resolution is a picture size code (the display modes'
  // names), with a frame-rate ceiling of its own that may be 0, and codes 0
  // and 1 reported; otherwise a picture width with the group ceilings.
  bool sizeCodes = false;
  // Names and mail texts are stored, and typed, in upper case.
  bool upperCaseTexts = false;
  // An inactive camera's name and pan/tilt model show "--", and a "--" name
  // is never written.
  bool inactiveCameraNoValue = false;
  TrozAreaGrid areaGrid;
};

struct ModelTypeTraits {
  int type = kModelUnknown;
  // A type of its own (0 to 9): its configuration is asked for at login.
  // Any other byte ends the session.
  bool known = false;

  // ---- live, search and playback ----
  // Live and search pictures (and the live sound) come as MPEG-4 groups of
  // pictures, played by the MPEG-4 managers: live streaming on one camera,
  // buffering, a search frame at the search clock for every shown camera;
  // the search asks no month map on entry.
  bool mp4Streams = false;
  // A day's record map is asked camera by camera (sixteen camera day maps),
  // not as one day map.
  bool cameraDayMaps = false;
  // Play times are the server's seconds, dated by the server's time zone.
  bool serverTimeZone = false;
  // Scales live pictures when byte 1 of its information is 1.
  bool liveScaling = false;
  // Added to the playback bar's speed in the play requests.
  int searchSpeedOffset = 0;
  // A skip or go-to asks for its frame marked (flag 8); the marked search
  // frame is painted blue into every pane.
  bool blueJumpFrames = false;
  // The busy pop-up and the waiting animation stand while the server builds
  // a day's record map; the search-time dialog hidden meanwhile cancels it.
  bool busyWhileMapBuilds = false;
  // The record map's own colours (normal red, sensor yellow, motion blue,
  // audio grey) with their legend on the time bar.
  bool mapLegendColours = false;
  // Notices 1 and 4 mean nothing; 6 ends search and playback, 13 the busy
  // pop-up's wait.
  bool searchEndNotices = false;

  // ---- login ----
  // The users are three roles (Administrator, Search, Display); a login's
  // rights come with its password check, search asks the grade those rights
  // give, and the Search user's login is marked on the next grade request.
  bool roleLogin = false;
  // The first user the login lists in the product edition (vendor code 5).
  int productFirstUser = 0;
  // The login lists "Administrator" after the users and grants every right.
  bool administratorLogin = false;
  // The client configuration dialog shows the server's version.
  bool showsServerVersion = false;

  // ---- remote backup ----
  // Backs up on its own: no backup data comes over the channel, and no
  // notice aborts a backup.
  bool ownBackup = false;

  // ---- configuration pages ----
  // The ZN schedule page offers the holiday list.
  bool holidaySchedule = true;
  // The ZN record page in its older form: no record groups, one alarm
  // duration for every mode, a layout interval of 1-20 s, the normal speed
  // offered by the chip count.
  bool olderRecordSettings = false;
  // Sixteen alarm inputs: the ZN sensor page's rows 9-16 offer inputs 9-16.
  bool sixteenSensorInputs = false;

  TrozTypeTraits troz;
};

// The row of a model type; the unknown row for any other value.
const ModelTypeTraits& ModelTraitsOf(int modelType);
