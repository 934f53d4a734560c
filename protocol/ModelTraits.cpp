/*
 * Keeps the table of what each server model type can do and returns the row for a type number.
 * Each builder begins with Known or OlderTroz and sets the traits that differ from the defaults in
 * the header. The row's position is the type's number, so a builder moved within the table would
 * answer for another type.
 */
#include "protocol/ModelTraits.h"

#include <iterator>

#include "protocol/TrozConfigRecord.h"

namespace {

ModelTypeTraits Known(int type) {
  ModelTypeTraits t;
  t.type = type;
  t.known = true;
  return t;
}

ModelTypeTraits Lx() {
  ModelTypeTraits t = Known(kModelLX);
  t.liveScaling = true;
  return t;
}

ModelTypeTraits Zn() {
  ModelTypeTraits t = Known(kModelZN);
  t.liveScaling = true;
  return t;
}

ModelTypeTraits OlderZn() {
  ModelTypeTraits t = Known(kModelOlderZN);
  t.liveScaling = true;
  // This trait defaults to true, unlike the other switches, so it has to be cleared here.
  t.holidaySchedule = false;
  t.olderRecordSettings = true;
  t.sixteenSensorInputs = true;
  return t;
}

ModelTypeTraits Zn4() {
  ModelTypeTraits t = Known(kModelZN4);
  t.liveScaling = true;
  t.sixteenSensorInputs = true;
  return t;
}

// Types 3 and 7: one administrator, an hour schedule per camera, the grid
// of ten by five cells.
ModelTypeTraits OlderTroz(int type) {
  ModelTypeTraits t = Known(type);
  t.administratorLogin = true;
  t.troz.schedule = true;
  // Ten columns of 29 and five rows of 46 fill the 290 x 230 window exactly.
  t.troz.areaGrid = TrozAreaGrid{10, 5, 29, 46};
  return t;
}

ModelTypeTraits Troz3() {
  ModelTypeTraits t = OlderTroz(kModelTroz3);
  t.troz.slot = 0;
  // A message of another length turns the session to type 7. That type leaves messageBytes at 0,
  // which accepts any length, so it does not switch back.
  t.troz.messageBytes = TROZConfigRecord::kType3MessageBytes;
  t.troz.otherLengthType = kModelTroz7;
  t.troz.oneAlarmSwitch = true;
  return t;
}

ModelTypeTraits Troz7() {
  ModelTypeTraits t = OlderTroz(kModelTroz7);
  t.troz.slot = 1;
  t.troz.inactiveCameraNoValue = true;
  return t;
}

ModelTypeTraits Troz8() {
  ModelTypeTraits t = Known(kModelTroz8);
  // A bar speed of 3 goes out as 2 in the play requests.
  t.searchSpeedOffset = -1;
  t.blueJumpFrames = true;
  t.busyWhileMapBuilds = true;
  t.mapLegendColours = true;
  t.searchEndNotices = true;
  t.roleLogin = true;
  t.productFirstUser = 1;
  t.showsServerVersion = true;
  t.ownBackup = true;
  // The TROZ types take slots 0, 1 and 2; two types with the same slot would share one kept
  // record.
  t.troz.slot = 2;
  t.troz.indexFFFF = true;
  t.troz.alarmOutputChoice = true;
  t.troz.emailFunctionSwitch = true;
  t.troz.sizeCodes = true;
  t.troz.upperCaseTexts = true;
  // Eight columns of 36 and three rows of 76 cover 288 x 228, two pixels short of the window each
  // way.
  t.troz.areaGrid = TrozAreaGrid{8, 3, 36, 76};
  return t;
}

ModelTypeTraits Kw() {
  ModelTypeTraits t = Known(kModelKW);
  t.mp4Streams = true;
  t.cameraDayMaps = true;
  t.serverTimeZone = true;
  return t;
}

}  // namespace

const ModelTypeTraits& ModelTraitsOf(int modelType) {
  // In the order of the types, then the unknown row.
  static const ModelTypeTraits kRows[] = {
      Lx(),               // 0
      Zn(),               // 1
      OlderZn(),          // 2
      Troz3(),            // 3
      Zn4(),              // 4
      Known(kModelZN5),   // 5
      Known(kModelZN6),   // 6
      Troz7(),            // 7
      Troz8(),            // 8
      Kw(),               // 9
      ModelTypeTraits(),  // any other value
  };
  // Ten known types, 0 to 9, and the unknown row make 11, which is the last known type plus 2.
  static_assert(std::size(kRows) == kModelLastKnown + 2);
  return IsKnownModel(modelType) ? kRows[modelType] : kRows[std::size(kRows) - 1];
}
