// The TROZ display and system pages' values over the simulator's records:
// what they show, and that a save writes back exactly what was edited.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/core/troz/TrozDisplayForm.h"
#include "config/core/troz/TrozSystemForm.h"
#include "config/core/troz/TrozText.h"
#include "protocol/OptionNames.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

// The record types both pages handle. Most tests run over all of them, because field positions,
// upper-case storage and the spot output differ by type.
constexpr int kTypes[] = {3, 7, 8};

// Camera 5 is always the disabled one, and tests further down rely on that index. Passing false
// for email builds a record without the e-mail function where the type allows it.
std::unique_ptr<TROZConfigRecord> SimRecord(int type, int cameras = 8, bool email = true) {
  simfiles::TrozRecordOptions o;
  o.cameras = cameras;
  o.disabledCamera = 5;
  o.email = email;
  return simfiles::BuildTrozRecord(type, o);
}

// Gives a second record with the same bytes, so that one can be saved into while the other stays
// as the reference for Diff.
std::unique_ptr<TROZConfigRecord> Copy(const TROZConfigRecord& r) {
  return TROZConfigRecord::FromBytes(r.Type(), r.Data(), r.Size());
}

// Offsets at which two records of one type differ.
std::vector<int> Diff(const TROZConfigRecord& a, const TROZConfigRecord& b) {
  // Compares over the shorter length only, which is enough for records built from the same type.
  std::vector<int> out;
  for (size_t i = 0; i < a.Size() && i < b.Size(); ++i)
    if (a.Data()[i] != b.Data()[i]) out.push_back(static_cast<int>(i));
  return out;
}

// True if the byte offset lies within element index of the field. A negative spec offset means the
// type lacks the field, and then no byte belongs to it.
bool InElement(int type, TrozField field, int index, int offset) {
  TrozFieldSpec s = TROZConfigRecord::Spec(type, field);
  const int begin = s.offset + index * s.width;
  return s.offset >= 0 && offset >= begin && offset < begin + s.width;
}

// Both pages over one record, saved in the page bar's order.
struct Pages {
  // dv and sv stand for what the controls hold. Tests edit these, while the forms keep what they
  // loaded and can tell an edit from an untouched value.
  TrozDisplayForm display;
  TrozSystemForm system;
  TrozDisplayValues dv;
  TrozSystemValues sv;

  // Both results are taken before they are combined, so a failing display page does not keep the
  // system page from loading. Save works the same way.
  bool Load(const TROZConfigRecord* r, int serverType) {
    const bool a = display.Load(r, serverType);
    const bool b = system.Load(r, serverType);
    dv = display.Values();
    sv = system.Values();
    return a && b;
  }
  bool Save(TROZConfigRecord* r, int serverType) {
    const bool a = display.Save(dv, r, serverType);
    const bool b = system.Save(sv, r, serverType);
    return a && b;
  }
};

// Returns the raw slot, the length byte and eight characters. CameraName() returns only the name,
// so it would not show a wrong length byte.
std::string Slot(const TROZConfigRecord& r, int cam) {
  const uint8_t* p = r.Element(TrozField::CameraName, cam);
  return std::string(reinterpret_cast<const char*>(p), 9);
}

}  // namespace

TEST(TrozForms, SimulatorRecordsCarryValuesEverywhere) {
  for (int type : kTypes) {
    auto r = SimRecord(type);
    // Reserved bytes must not be 0 in the simulated records. If they were, a save that cleared
    // them would go unnoticed by the comparisons below.
    for (const TrozReserved& z : TROZConfigRecord::ReservedStretches(type))
      for (int i = z.offset; i < z.offset + z.length; ++i) ASSERT_NE(r->Data()[i], 0) << type << " byte " << i;
    Pages p;
    ASSERT_TRUE(p.Load(r.get(), type));
    EXPECT_EQ(p.dv.rows.size(), 8u);
    EXPECT_EQ(p.dv.rows[0].name, type == 8 ? "ENTRANCE" : "Entrance") << "8 characters";
    EXPECT_EQ(p.dv.rows[4].ptz, "WV-CS850") << "the table's last entry";
    EXPECT_EQ(p.sv.email, 1);
    for (const std::string& m : p.sv.mail) EXPECT_FALSE(m.empty());
    // Type 3 has no spot output: the value is -1 and the page does not show the control.
    EXPECT_EQ(p.sv.spot, type == 3 ? -1 : 1);
    EXPECT_EQ(p.system.SpotShown(), type != 3);
  }
  simfiles::TrozRecordOptions pal;
  pal.pal = true;
  Pages p;
  // The record is a temporary and is gone after this statement. The check that follows works on
  // the values Load has already copied into the page.
  p.Load(simfiles::BuildTrozRecord(8, pal).get(), 8);
  EXPECT_EQ(p.sv.cameraType, 1);
}

// Load, one edit, save: only the edited field differs from the served record;
// reserved bytes, passwords and the record page's fields stay as served.
TEST(TrozForms, AnEditChangesOnlyItsField) {
  struct Edit {
    // apply makes the edit on the shown values, field and index say which bytes may change, and
    // check reads the result back through the record.
    const char* what;
    std::function<void(Pages&)> apply;
    TrozField field;
    int index;
    std::function<void(const TROZConfigRecord&)> check;
  };
  const Edit edits[] = {
      {"camera 2's name", [](Pages& p) { p.dv.rows[2].name = "Hall"; }, TrozField::CameraName, 2,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.CameraName(2), IsTroz8(r.Type()) ? "HALL" : "Hall"); }},
      {"rotation", [](Pages& p) { p.dv.rotation = 10; }, TrozField::Rotation, 0,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.Get(TrozField::Rotation), 10u); }},
      {"border line", [](Pages& p) { p.dv.borderLine = 0; }, TrozField::BorderLine, 0,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.Get(TrozField::BorderLine), 0u); }},
      {"removable HDD", [](Pages& p) { p.sv.hddType = 0; }, TrozField::RemovableHddType, 0,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.Get(TrozField::RemovableHddType), 0u); }},
      {"SMTP server", [](Pages& p) { p.sv.smtp = "smtp.test.org"; }, TrozField::SmtpServer, 0,
       [](const TROZConfigRecord& r) {
         EXPECT_EQ(r.GetText(TrozField::SmtpServer), IsTroz8(r.Type()) ? "SMTP.TEST.ORG" : "smtp.test.org");
       }},
      {"motion beep", [](Pages& p) { p.sv.motionBeep = "4"; }, TrozField::MotionBeep, 0,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.Get(TrozField::MotionBeep), 4u); }},
      {"remote-control id", [](Pages& p) { p.sv.remoteId = "42"; }, TrozField::RemoteControlId, 0,
       [](const TROZConfigRecord& r) { EXPECT_EQ(r.Get(TrozField::RemoteControlId), 42u); }},
  };
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    auto served = SimRecord(type);
    {
      // The control case: without it, a difference caused by the save itself could be taken for
      // the effect of an edit.
      auto r = Copy(*served);
      Pages p;
      ASSERT_TRUE(p.Load(r.get(), type));
      ASSERT_TRUE(p.Save(r.get(), type));
      EXPECT_EQ(Diff(*served, *r), std::vector<int>()) << "saved without an edit";
    }
    for (const Edit& e : edits) {
      SCOPED_TRACE(e.what);
      auto r = Copy(*served);
      Pages p;
      ASSERT_TRUE(p.Load(r.get(), type));
      e.apply(p);
      ASSERT_TRUE(p.Save(r.get(), type));
      std::vector<int> diff = Diff(*served, *r);
      // An edit that writes nothing would pass the loop below without a single check, so the
      // difference must not be empty.
      EXPECT_FALSE(diff.empty());
      for (int off : diff) EXPECT_TRUE(InElement(type, e.field, e.index, off)) << "byte " << off;
      e.check(*r);
    }
  }
}

// Stored values the pages cannot name are shown as such and saved as read;
// only the video standard is written in the page's own form.
TEST(TrozForms, ValuesOutsideTheirListsAreSavedAsRead) {
  // store puts an unusual value into the record and shown says what the page makes of it. For
  // choices from a list that is -1, meaning nothing selected; numbers and pan/tilt models appear
  // as their digits.
  struct Case {
    const char* what;
    std::function<void(TROZConfigRecord&)> store;
    std::function<void(const Pages&)> shown;
  };
  const Case cases[] = {
      {"rotation 15", [](TROZConfigRecord& r) { r.Set(TrozField::Rotation, 0, 15); },
       [](const Pages& p) { EXPECT_EQ(p.dv.rotation, -1); }},
      {"rotation 0xFFFFFFFF", [](TROZConfigRecord& r) { r.Set(TrozField::Rotation, 0, 0xFFFFFFFF); },
       [](const Pages& p) { EXPECT_EQ(p.dv.rotation, -1); }},
      {"border 7", [](TROZConfigRecord& r) { r.Set(TrozField::BorderLine, 0, 7); },
       [](const Pages& p) { EXPECT_EQ(p.dv.borderLine, -1); }},
      {"HDD 2", [](TROZConfigRecord& r) { r.Set(TrozField::RemovableHddType, 0, 2); },
       [](const Pages& p) { EXPECT_EQ(p.sv.hddType, -1); }},
      {"spot 9", [](TROZConfigRecord& r) { r.Set(TrozField::SpotOutput, 0, 9); },
       [](const Pages& p) { EXPECT_EQ(p.sv.spot, -1); }},
      {"e-mail 2", [](TROZConfigRecord& r) { r.Set(TrozField::EmailOnOff, 0, 2); },
       [](const Pages& p) {
         EXPECT_EQ(p.sv.email, -1);
         EXPECT_FALSE(TrozSystemForm::MailEditsEnabled(p.sv.email));
         EXPECT_EQ(p.sv.mail[0], p.system.Values().mail[0]);
       }},
      {"pan/tilt 40 and 255",
       [](TROZConfigRecord& r) {
         r.Set(TrozField::PtzModel, 1, 40);
         r.Set(TrozField::PtzModel, 3, 255);
       },
       [](const Pages& p) {
         EXPECT_EQ(p.dv.rows[1].ptz, "40");
         EXPECT_EQ(p.dv.rows[3].ptz, "255");
       }},
      {"name length 12", [](TROZConfigRecord& r) { r.Element(TrozField::CameraName, 1)[0] = 12; },
       [](const Pages& p) { EXPECT_EQ(p.dv.rows[1].name.size(), 8u); }},
      {"remote id 300", [](TROZConfigRecord& r) { r.Set(TrozField::RemoteControlId, 0, 300); },
       [](const Pages& p) { EXPECT_EQ(p.sv.remoteId, "300"); }},
      {"motion beep 9", [](TROZConfigRecord& r) { r.Set(TrozField::MotionBeep, 0, 9); },
       [](const Pages& p) { EXPECT_EQ(p.sv.motionBeep, "9"); }},
  };
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // The unusual value goes in before the copy is made, so both records hold it and any
      // difference comes from the save alone.
      auto stored = SimRecord(type);
      c.store(*stored);
      auto r = Copy(*stored);
      Pages p;
      ASSERT_TRUE(p.Load(r.get(), type));
      c.shown(p);
      ASSERT_TRUE(p.Save(r.get(), type));
      // Proves that -1 and the shortened name are display values only and never reach the record.
      EXPECT_EQ(Diff(*stored, *r), std::vector<int>());
    }
    // Standards 0 and 2 show NTSC and are written back as read; 3 is PAL.
    // A changed selection writes 1 or 3.
    for (uint32_t standard : {0u, 2u, 3u}) {
      auto stored = SimRecord(type);
      stored->Set(TrozField::VideoStandard, 0, standard);
      auto r = Copy(*stored);
      Pages p;
      ASSERT_TRUE(p.Load(r.get(), type));
      // The selection has just two entries, 0 for NTSC and 1 for PAL, so the stored values 0 and 2
      // look the same on the page. The save must go by whether the selection changed, not by the
      // selection itself.
      EXPECT_EQ(p.sv.cameraType, standard == 3 ? 1 : 0) << standard;
      ASSERT_TRUE(p.Save(r.get(), type));
      EXPECT_EQ(Diff(*stored, *r), std::vector<int>()) << standard;
      // Flips the selection on the same loaded page. From 0 or 2 it writes 3, from 3 it writes 1.
      p.sv.cameraType = standard == 3 ? 0 : 1;
      ASSERT_TRUE(p.Save(r.get(), type));
      EXPECT_EQ(r->Get(TrozField::VideoStandard), standard == 3 ? 1u : 3u);
      for (int off : Diff(*stored, *r)) EXPECT_TRUE(InElement(type, TrozField::VideoStandard, 0, off));
    }
  }
}

TEST(TrozForms, NameSlots) {
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    // All 16 cameras are present, so row 15 exists and its slot is the last one of the field.
    auto stored = SimRecord(type, 16);
    // Camera 3's slot holds bytes after its terminator, camera 0's a length
    // byte above 8: unedited, neither slot is rewritten.
    uint8_t* slot3 = stored->Element(TrozField::CameraName, 3);
    // Writes directly into the slot, as no name typed on the page could leave such bytes behind.
    slot3[7] = 0x7E;
    slot3[8] = 0xE9;
    stored->Element(TrozField::CameraName, 0)[0] = 11;
    auto r = Copy(*stored);
    Pages p;
    ASSERT_TRUE(p.Load(r.get(), type));
    // Eight characters (typed ten) fill the slot: no terminator, the next slot untouched.
    p.dv.rows[1].name = "abcdefghij";
    // The last slot leaves the field after it alone.
    p.dv.rows[15].name = "yard-cam";
    ASSERT_TRUE(p.Save(r.get(), type));
    const std::string want = IsTroz8(type) ? "ABCDEFGH" : "abcdefgh";
    // The length byte is added as a separate string because a hex escape takes in all hex digits
    // that follow: written together, "\x08abcdef" would not be the byte 8 followed by letters.
    EXPECT_EQ(Slot(*r, 1), std::string(1, '\x08') + want);
    EXPECT_EQ(r->CameraName(15), IsTroz8(type) ? "YARD-CAM" : "yard-cam");
    // Slots 0 and 3 must be missing from the differences, which shows that names are compared as
    // shown and written back only when edited.
    for (int off : Diff(*stored, *r))
      EXPECT_TRUE(InElement(type, TrozField::CameraName, 1, off) || InElement(type, TrozField::CameraName, 15, off))
          << "byte " << off;
  }
}

TEST(TrozForms, InactiveCamerasOfType7ShowNoValue) {
  for (int type : kTypes) {
    auto stored = SimRecord(type);
    Pages p;
    ASSERT_TRUE(p.Load(stored.get(), type));
    const TrozDisplayRow& row = p.dv.rows[5];  // the disabled camera
    EXPECT_EQ(row.active, "OFF");
    // Only type 7 hides the name and the pan/tilt model of an inactive camera. The placeholder is
    // display text, and the save at the end of the loop must not store it as a name.
    if (type == 7) {
      EXPECT_EQ(row.name, NoValueText);
      EXPECT_EQ(row.ptz, NoValueText);
    } else {
      EXPECT_EQ(row.name, stored->CameraName(5));
      // The stored number is used directly as an index, which holds here because the simulator's
      // value lies within the table.
      EXPECT_EQ(row.ptz, PtzModelNames[stored->Get(TrozField::PtzModel, 5)]);
    }
    auto r = Copy(*stored);
    ASSERT_TRUE(p.Save(r.get(), type));
    EXPECT_EQ(Diff(*stored, *r), std::vector<int>()) << type;
  }
}

TEST(TrozForms, CameraCountFromTheGroups) {
  struct Case {
    // The row count is a x b, limited to 16: 4 x 5 = 20 gives 16, and 1 x 3 gives 3. 0xFFFFFFFF x
    // 2 does not fit 32 bits and must still end at 16 rather than wrap to something else. A 0 on
    // either side gives no rows.
    uint32_t a, b;
    size_t rows;
  } cases[] = {{0, 4, 0}, {4, 0, 0}, {4, 5, 16}, {0xFFFFFFFF, 2, 16}, {1, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a);
    auto stored = SimRecord(7, 16);
    stored->Set(TrozField::GroupCount, 0, c.a);
    stored->Set(TrozField::CamerasPerGroup, 0, c.b);
    auto r = Copy(*stored);
    Pages p;
    ASSERT_TRUE(p.Load(r.get(), 7));
    ASSERT_EQ(p.dv.rows.size(), c.rows);
    // The group count is reported as stored, even where the number of rows was limited.
    EXPECT_EQ(p.display.GroupCount(), c.a);
    for (size_t i = 0; i < c.rows; ++i) EXPECT_EQ(p.dv.rows[i].channel, std::to_string(i + 1));
    // Edits something unrelated to the cameras, so that a save with no rows, or with fewer than
    // the counts claim, is seen to leave the camera fields alone.
    p.dv.rotation = 2;
    ASSERT_TRUE(p.display.Save(p.dv, r.get(), 7));
    for (int off : Diff(*stored, *r)) EXPECT_TRUE(InElement(7, TrozField::Rotation, 0, off)) << "byte " << off;
  }
}

TEST(TrozForms, ActiveFlagsAndChannelOrder) {
  auto stored = SimRecord(3);
  stored->Set(TrozField::CameraActive, 6, 7);  // any non-zero value is active
  TrozDisplayForm form;
  ASSERT_TRUE(form.Load(stored.get(), 3));
  EXPECT_EQ(form.IsCameraActive(0), 1);
  EXPECT_EQ(form.IsCameraActive(5), 0);
  EXPECT_EQ(form.IsCameraActive(6), 1);
  EXPECT_EQ(form.Values().rows[6].active, "ON");
  // The texts are the ON/OFF column in row order. They replace all flags at once, so cameras
  // beyond the last text become inactive.
  form.CollectActiveFlags({"OFF", "ON", "on", "ON"});
  EXPECT_EQ(form.IsCameraActive(0), 0);
  EXPECT_EQ(form.IsCameraActive(1), 1);
  EXPECT_EQ(form.IsCameraActive(2), 0) << "only the exact text";
  EXPECT_EQ(form.IsCameraActive(3), 1);
  EXPECT_EQ(form.IsCameraActive(4), 0) << "no row";
  // 16 is one past the last camera. Indexes outside the range answer 0 instead of reading past the
  // flags.
  for (int outside : {16, -1, 1000}) EXPECT_EQ(form.IsCameraActive(outside), 0);
  // An active camera whose stored byte is not 1 keeps its byte.
  auto r = Copy(*stored);
  // The flags collected above differ from the record, camera 0 for one, yet this save changes no
  // byte: it goes by the values shown, not by those flags.
  TrozDisplayValues shown = form.Values();
  ASSERT_TRUE(form.Save(shown, r.get(), 3));
  EXPECT_EQ(r->Get(TrozField::CameraActive, 6), 7u);
  EXPECT_EQ(Diff(*stored, *r), std::vector<int>());

  // Channels sort as numbers. Compared as text, "10" would come before "2".
  EXPECT_LT(TrozDisplayForm::CompareChannels("2", "10"), 0);
  EXPECT_GT(TrozDisplayForm::CompareChannels("16", "9"), 0);
  EXPECT_EQ(TrozDisplayForm::CompareChannels("3", "3"), 0);
  // Eleven entries ending in "10" match the stored values 0 to 10, which is why the selected index
  // can be written as the rotation itself.
  EXPECT_EQ(TrozDisplayForm::RotationTexts().back(), "10");
  EXPECT_EQ(TrozDisplayForm::RotationTexts().size(), 11u);
}

// A type-3 server handled as type 7 has no type-7 record: the pages show
// nothing and write nothing.
TEST(TrozForms, NoRecordOfTheServersType) {
  auto r3 = SimRecord(3);
  // Copies the bytes, so the comparison at the end covers the refused saves as well as the refused
  // load.
  const std::vector<uint8_t> before = r3->Bytes();
  Pages p;
  EXPECT_FALSE(p.Load(r3.get(), 7));
  // After a failed load the values are the empty ones: no rows, -1 for selections, empty texts.
  EXPECT_TRUE(p.dv.rows.empty());
  EXPECT_EQ(p.dv.rotation, -1);
  EXPECT_EQ(p.sv.cameraType, -1);
  EXPECT_EQ(p.sv.remoteId, "");
  // Edits are made on purpose, as an untouched page would have nothing to write anyway.
  p.dv.rotation = 1;
  p.sv.cameraType = 1;
  EXPECT_FALSE(p.Save(r3.get(), 7));
  // The record's own type is not enough. Without a successful Load there is nothing to tell an
  // edit from an untouched value, so the save is refused.
  EXPECT_FALSE(p.Save(r3.get(), 3)) << "the pages loaded nothing";
  EXPECT_EQ(r3->Bytes(), before);
  // A missing record and an unknown server type are refused in the same way and do not crash.
  EXPECT_FALSE(p.Load(nullptr, 3));
  EXPECT_FALSE(p.Load(r3.get(), 1));
}

TEST(TrozForms, Mail) {
  // Switched OFF: the addresses are still shown (disabled); switching ON
  // without touching them writes the switch only.
  for (int type : kTypes) {
    SCOPED_TRACE(type);
    auto stored = SimRecord(type);
    stored->Set(TrozField::EmailOnOff, 0, 0);
    auto r = Copy(*stored);
    Pages p;
    ASSERT_TRUE(p.Load(r.get(), type));
    EXPECT_EQ(p.sv.email, 0);
    EXPECT_FALSE(TrozSystemForm::MailEditsEnabled(p.sv.email));
    // Index 4 is checked because the addresses of a switched-off record are loaded like the
    // others, not left blank.
    EXPECT_EQ(p.sv.mail[4], stored->GetText(TrozField::MailAddress, 4));
    EXPECT_FALSE(p.sv.mail[4].empty());
    p.sv.email = 1;
    ASSERT_TRUE(p.Save(r.get(), type));
    for (int off : Diff(*stored, *r)) EXPECT_TRUE(InElement(type, TrozField::EmailOnOff, 0, off)) << off;
    EXPECT_EQ(r->Get(TrozField::EmailOnOff), 1u);

    // OFF keeps the stored texts, whatever the boxes hold.
    auto r2 = Copy(*stored);
    Pages off;
    ASSERT_TRUE(off.Load(r2.get(), type));
    // The switch still says OFF, so these two edits must be dropped rather than stored.
    off.sv.smtp = "changed";
    off.sv.mail[0] = "changed";
    ASSERT_TRUE(off.Save(r2.get(), type));
    EXPECT_EQ(Diff(*stored, *r2), std::vector<int>());

    // ON: an address typed in lower case is stored in upper case on type 8.
    auto r3 = Copy(*stored);
    Pages on;
    ASSERT_TRUE(on.Load(r3.get(), type));
    on.sv.email = 1;
    on.sv.mail[2] = "new.one@example.com";
    ASSERT_TRUE(on.Save(r3.get(), type));
    EXPECT_EQ(r3->GetText(TrozField::MailAddress, 2), type == 8 ? "NEW.ONE@EXAMPLE.COM" : "new.one@example.com");
    // The neighbouring address keeps its stored text; turning the switch on does not rewrite the
    // addresses nobody touched.
    EXPECT_EQ(r3->GetText(TrozField::MailAddress, 1), stored->GetText(TrozField::MailAddress, 1));
  }

  // Type 8 without the e-mail function: no switch, no SMTP text, and no
  // e-mail byte changes whatever the boxes hold.
  auto stored = SimRecord(8, 8, false);
  auto r = Copy(*stored);
  Pages p;
  ASSERT_TRUE(p.Load(r.get(), 8));
  // -1 stands for "no switch", which is different from 0 for OFF. The addresses are still shown,
  // while the SMTP text is empty.
  EXPECT_FALSE(p.system.EmailAvailable());
  EXPECT_EQ(p.sv.email, -1);
  EXPECT_EQ(p.sv.smtp, "");
  EXPECT_EQ(p.sv.mail[0], stored->GetText(TrozField::MailAddress, 0));
  // Moves the switch from -1 to 0, which looks like an edit. Without the e-mail function it must
  // not reach the record either.
  p.sv.email = 0;
  p.sv.smtp = "OTHER";
  p.sv.mail[3] = "OTHER@EXAMPLE.COM";
  ASSERT_TRUE(p.Save(r.get(), 8));
  EXPECT_EQ(Diff(*stored, *r), std::vector<int>());
  // The option to leave out e-mail has no effect on type 3: the switch byte is still set.
  EXPECT_TRUE(SimRecord(3, 8, false)->Get(TrozField::EmailOnOff) != 0) << "types 3 and 7 always have e-mail";
}

TEST(TrozForms, MotionBeepOnFocusLoss) {
  auto stored = SimRecord(7);
  TrozSystemForm form;
  ASSERT_TRUE(form.Load(stored.get(), 7));
  ASSERT_EQ(form.Values().motionBeep, "2");
  // typed is the box's text when the focus leaves it, shown is what the box holds afterwards.
  // Values above 5 become 5, an empty box becomes 0, and a number too long for 32 bits is treated
  // as a large one, so it also ends at 5.
  struct Case {
    const char* typed;
    const char* shown;
  } cases[] = {{"7", "5"}, {"5", "5"}, {"0", "0"}, {"", "0"}, {"2", "2"}, {"99999999999", "5"}};
  for (const Case& c : cases) EXPECT_EQ(form.MotionBeepOnFocusLoss(c.typed), c.shown) << c.typed;
  // A stored value above 5 stays as it is unless edited.
  stored->Set(TrozField::MotionBeep, 0, 9);
  // Loaded again so that the form knows the stored 9; the next two lines depend on it. "9" equals
  // the loaded value and stays, "8" is an edit and is cut to 5.
  ASSERT_TRUE(form.Load(stored.get(), 7));
  EXPECT_EQ(form.MotionBeepOnFocusLoss("9"), "9");
  EXPECT_EQ(form.MotionBeepOnFocusLoss("8"), "5");
  // An edited value is never written above 5, focus lost or not.
  TrozSystemValues shown = form.Values();
  // Goes straight to Save without the focus step, as when a page is saved while the box still has
  // the focus. The limit of 5 must hold there too.
  shown.motionBeep = "8";
  ASSERT_TRUE(form.Save(shown, stored.get(), 7));
  EXPECT_EQ(stored->Get(TrozField::MotionBeep), 5u);
}

TEST(TrozText, TypingAndNumbers) {
  // Control characters and bytes outside ASCII are dropped, while the space stays. The second
  // argument turns on upper case and the third limits the length.
  EXPECT_EQ(troz::TypedText("ab\x01 c\xE9z", false, 8), "ab cz");
  EXPECT_EQ(troz::TypedText("mixed Case-1", true, 40), "MIXED CASE-1");
  EXPECT_EQ(troz::TypedText("123456789", false, 8), "12345678");
  // Byte E9 is left alone, so the conversion does not depend on a code page or locale.
  EXPECT_EQ(troz::UpperAscii("a\xE9z"), "A\xE9Z") << "only a-z";
  // Reading never fails: an empty text is 0, digits are read up to the first other character, and
  // a number too large stops at 0xFFFFFFFF instead of wrapping round to a small one.
  EXPECT_EQ(troz::ParseUnsigned(""), 0u);
  EXPECT_EQ(troz::ParseUnsigned("42"), 42u);
  EXPECT_EQ(troz::ParseUnsigned("7x"), 7u);
  EXPECT_EQ(troz::ParseUnsigned("99999999999"), 0xFFFFFFFFu);
  EXPECT_TRUE(troz::UpperCaseTexts(8));
  EXPECT_FALSE(troz::UpperCaseTexts(3));
  EXPECT_FALSE(troz::UpperCaseTexts(7));
}
