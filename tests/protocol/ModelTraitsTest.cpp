/*
 * Checks the per-type trait table that ModelTraitsOf looks up from a server type byte. One test
 * proves that the lookup lands on the right row, one that the TROZ part of a row agrees with
 * ModelFamilyOf and TROZConfigRecord, and one that each listed trait is on for exactly the listed
 * types. A change to a row therefore has to be matched here, and a new record type has to satisfy
 * the slot and grid limits as well.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "protocol/ModelTraits.h"
#include "protocol/TrozConfigRecord.h"

namespace {

// Every byte the server may send finds the row of its own type, any other
// value the one unknown row.
TEST(ModelTraits, EveryByteFindsItsOwnRow) {
  const ModelTypeTraits& unknown = ModelTraitsOf(kModelUnknown);
  EXPECT_FALSE(unknown.known);
  // The loop runs one past each end of the byte range, so -1 and 256 show that a value no byte can
  // hold is looked up without indexing outside the table.
  for (int type = -1; type <= 256; ++type) {
    SCOPED_TRACE(type);
    const ModelTypeTraits& t = ModelTraitsOf(type);
    if (IsKnownModel(type)) {
      EXPECT_EQ(t.type, type);
      EXPECT_TRUE(t.known);
    } else {
      // Addresses are compared, not contents: unknown types must share one row, and a separate row
      // with equal values would fail.
      EXPECT_EQ(&t, &unknown);
    }
  }
}

// The TROZ traits belong to the types whose family keeps a record: one
// record slot each, a cell grid that fits the region window and the 64 bits
// of the area word, and a length check that names another record type.
TEST(ModelTraits, TrozTraitsFollowTheRecordFamily) {
  std::set<int> slots;
  for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 255}) {
    SCOPED_TRACE(type);
    const TrozTypeTraits& troz = ModelTraitsOf(type).troz;
    const bool record = ModelFamilyOf(type).record;
    EXPECT_EQ(troz.slot >= 0, record);
    // A negative slot means that the type keeps no record, so the range and uniqueness checks
    // apply only from slot 0 up.
    if (troz.slot >= 0) {
      EXPECT_LT(troz.slot, 3);
      EXPECT_TRUE(slots.insert(troz.slot).second) << "slot " << troz.slot << " taken twice";
    }
    const TrozAreaGrid& g = troz.areaGrid;
    // A type without a record must have an empty grid. The product is zero as soon as either side
    // is zero.
    EXPECT_EQ(g.columns * g.rows > 0, record);
    EXPECT_LE(g.columns * g.cellWidth, 290);
    EXPECT_LE(g.rows * g.cellHeight, 230);
    EXPECT_LE(g.columns * g.rows, 64);
    // Zero means that the type has no length check. Otherwise the message must be at least as long
    // as the type's own record, and the other type it points to must itself own a record slot.
    if (troz.messageBytes != 0) {
      EXPECT_TRUE(record);
      EXPECT_GE(troz.messageBytes, TROZConfigRecord::SizeForType(type));
      EXPECT_NE(troz.otherLengthType, type);
      EXPECT_GE(ModelTraitsOf(troz.otherLengthType).troz.slot, 0);
    }
  }
}

// The types that decide each trait, as the type predicates and comparisons
// the traits replace decided them.
TEST(ModelTraits, TypesOfEachTrait) {
  // Each row pairs a predicate with the full set of types for which it holds. The lambdas capture
  // nothing, which is what lets them convert to plain function pointers. The holidaySchedule row
  // is inverted because that trait is off for type 2 alone.
  const struct {
    const char* name;
    bool (*on)(const ModelTypeTraits&);
    std::set<int> types;
  } cases[] = {
      {"mp4Streams", [](const ModelTypeTraits& t) { return t.mp4Streams; }, {9}},
      {"cameraDayMaps", [](const ModelTypeTraits& t) { return t.cameraDayMaps; }, {9}},
      {"serverTimeZone", [](const ModelTypeTraits& t) { return t.serverTimeZone; }, {9}},
      {"liveScaling", [](const ModelTypeTraits& t) { return t.liveScaling; }, {0, 1, 2, 4}},
      {"searchSpeedOffset", [](const ModelTypeTraits& t) { return t.searchSpeedOffset != 0; }, {8}},
      {"blueJumpFrames", [](const ModelTypeTraits& t) { return t.blueJumpFrames; }, {8}},
      {"busyWhileMapBuilds", [](const ModelTypeTraits& t) { return t.busyWhileMapBuilds; }, {8}},
      {"mapLegendColours", [](const ModelTypeTraits& t) { return t.mapLegendColours; }, {8}},
      {"searchEndNotices", [](const ModelTypeTraits& t) { return t.searchEndNotices; }, {8}},
      {"roleLogin", [](const ModelTypeTraits& t) { return t.roleLogin; }, {8}},
      {"productFirstUser", [](const ModelTypeTraits& t) { return t.productFirstUser != 0; }, {8}},
      {"administratorLogin", [](const ModelTypeTraits& t) { return t.administratorLogin; }, {3, 7}},
      {"showsServerVersion", [](const ModelTypeTraits& t) { return t.showsServerVersion; }, {8}},
      {"ownBackup", [](const ModelTypeTraits& t) { return t.ownBackup; }, {8}},
      {"no holidaySchedule", [](const ModelTypeTraits& t) { return !t.holidaySchedule; }, {2}},
      {"olderRecordSettings", [](const ModelTypeTraits& t) { return t.olderRecordSettings; }, {2}},
      {"sixteenSensorInputs", [](const ModelTypeTraits& t) { return t.sixteenSensorInputs; }, {2, 4}},
      {"troz.indexFFFF", [](const ModelTypeTraits& t) { return t.troz.indexFFFF; }, {8}},
      {"troz.schedule", [](const ModelTypeTraits& t) { return t.troz.schedule; }, {3, 7}},
      {"troz.oneAlarmSwitch", [](const ModelTypeTraits& t) { return t.troz.oneAlarmSwitch; }, {3}},
      {"troz.alarmOutputChoice", [](const ModelTypeTraits& t) { return t.troz.alarmOutputChoice; }, {8}},
      {"troz.emailFunctionSwitch", [](const ModelTypeTraits& t) { return t.troz.emailFunctionSwitch; }, {8}},
      {"troz.sizeCodes", [](const ModelTypeTraits& t) { return t.troz.sizeCodes; }, {8}},
      {"troz.upperCaseTexts", [](const ModelTypeTraits& t) { return t.troz.upperCaseTexts; }, {8}},
      {"troz.inactiveCameraNoValue", [](const ModelTypeTraits& t) { return t.troz.inactiveCameraNoValue; }, {7}},
      {"troz.messageBytes", [](const ModelTypeTraits& t) { return t.troz.messageBytes != 0; }, {3}},
  };
  // All 256 byte values are tried against each predicate, so a trait that is on for one type too
  // many fails just like a missing one.
  for (const auto& c : cases)
    for (int type = 0; type < 256; ++type)
      EXPECT_EQ(c.on(ModelTraitsOf(type)), c.types.count(type) == 1) << c.name << ", type " << type;
  // The table above only tests these numeric traits against zero, or not at all, so their actual
  // values are pinned here.
  EXPECT_EQ(ModelTraitsOf(kModelTroz8).searchSpeedOffset, -1);
  EXPECT_EQ(ModelTraitsOf(kModelTroz8).productFirstUser, 1);
  EXPECT_EQ(ModelTraitsOf(kModelTroz3).troz.otherLengthType, kModelTroz7);
}

}  // namespace
