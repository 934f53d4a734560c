// The TROZ display and system pages in the page bar, offscreen, over the
// simulator's records: what they show (screenshots of both pages per type),
// which cells of the camera list open an editor, what the boxes take as
// typed, the e-mail switch and the beep box, and saves through the bar that
// change only the bytes of what was edited.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/ConfigPagesTestUtil.h"
#include "config/wnd/troz/FrmTROZDisplay.h"
#include "config/wnd/troz/FrmTROZRecord.h"
#include "config/wnd/troz/FrmTROZSystem.h"
#include "config/wnd/troz/TrozListTestUtil.h"
#include "config/wnd/troz/TrozPagesFixture.h"
#include "config/wnd/troz/TrozPages.h"
#include "protocol/OptionNames.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"
#include "tools/simfiles/SimFileSet.h"

namespace {

using frametest::FrameEnv;
using Sys = CFrmTROZSystem;

class TrozPages : public troztest::TrozPagesFixture {
 protected:
  void Start(int t, simfiles::TrozRecordOptions o = {}, const std::function<void(TROZConfigRecord&)>& tweak = {}) {
    StartUnlocked(t, o, tweak);
    if (HasFatalFailure()) return;
    ASSERT_EQ(bar().CurrentPage(), 0);
    ASSERT_NE(dynamic_cast<CFrmTROZDisplay*>(bar().Page(0)), nullptr);
    ASSERT_NE(dynamic_cast<CFrmTROZSystem*>(bar().Page(2)), nullptr);
  }
  CFrmTROZDisplay& display() { return *dynamic_cast<CFrmTROZDisplay*>(bar().Page(0)); }
  CFrmTROZSystem& system() { return *dynamic_cast<CFrmTROZSystem*>(bar().Page(2)); }
  CEditListCtrl& list() { return *display().List(); }
  QLineEdit* box(UINT id) { return system().Item<QLineEdit>(id); }
  QComboBox* combo(CConfigPage& page, UINT id) { return page.Item<QComboBox>(id); }

  // The pages save as on leaving; the offsets at which the stored record
  // then differs from the served one.
  std::vector<int> SaveAndDiff() {
    EXPECT_TRUE(bar().SaveAllPages());
    const std::unique_ptr<TROZConfigRecord> now = env->app->Transfer().CopyTrozRecord(type);
    std::vector<int> out;
    for (size_t i = 0; i < now->Size(); ++i)
      if (now->Data()[i] != served->Data()[i]) out.push_back(static_cast<int>(i));
    return out;
  }
  std::vector<int> Offsets(TrozField field, int index) const {
    const TrozFieldSpec s = TROZConfigRecord::Spec(type, field);
    std::vector<int> out;
    for (int i = 0; i < s.width; ++i) out.push_back(s.offset + index * s.width + i);
    return out;
  }
  bool Within(const std::vector<int>& diff, TrozField field, int index) const {
    const std::vector<int> allowed = Offsets(field, index);
    for (int d : diff)
      if (std::find(allowed.begin(), allowed.end(), d) == allowed.end()) return false;
    return !diff.empty();
  }
};

struct ShownCase {
  int type;
  bool email;
  const char* shot;
};

// Both pages show the record's values; screenshots of each.
TEST_F(TrozPages, BothPagesShowTheRecord) {
  for (const ShownCase& c : {ShownCase{3, true, "troz3"}, ShownCase{7, true, "troz7"}, ShownCase{8, true, "troz8"},
                             ShownCase{8, false, "troz8_no_email"}}) {
    SCOPED_TRACE(c.shot);
    simfiles::TrozRecordOptions o;
    o.cameras = 8;
    o.disabledCamera = 2;
    o.email = c.email;
    Start(c.type, o);
    const TROZConfigRecord& r = *served;

    ASSERT_EQ(list().GetItemCount(), 8);
    for (int row = 0; row < 8; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(list().GetItemText(row, 0), std::to_string(row + 1));
      const bool active = r.Get(TrozField::CameraActive, row) != 0;
      EXPECT_EQ(list().GetItemText(row, 1), active ? "ON" : "OFF");
      const bool none = c.type == 7 && !active;
      EXPECT_EQ(list().GetItemText(row, 2), none ? "--" : r.CameraName(row));
      EXPECT_EQ(list().GetItemText(row, 3), none ? "--" : PtzModelNames[r.Get(TrozField::PtzModel, row)]);
      EXPECT_EQ(bar().DisplayCameraActive(row), active ? 1 : 0);
    }
    EXPECT_EQ(bar().DisplayCameraActive(16), 0);
    EXPECT_EQ(display().GetCurSel(CFrmTROZDisplay::kRotationId), static_cast<int>(r.Get(TrozField::Rotation)));
    EXPECT_EQ(display().GetCurSel(CFrmTROZDisplay::kBorderId), static_cast<int>(r.Get(TrozField::BorderLine)));
    env->Shot(std::string("config_") + c.shot + "_display");

    bar().ShowPage(2);
    ASSERT_TRUE(system().isVisible());
    EXPECT_EQ(system().GetDlgItemText(Sys::kRemoteIdId), std::to_string(r.Get(TrozField::RemoteControlId)));
    EXPECT_EQ(system().GetDlgItemText(Sys::kBeepId), std::to_string(r.Get(TrozField::MotionBeep)));
    EXPECT_EQ(system().GetDlgItemText(Sys::kDvrNameId), r.GetText(TrozField::DvrName));
    EXPECT_EQ(system().GetCurSel(Sys::kHddId), static_cast<int>(r.Get(TrozField::RemovableHddType)));
    EXPECT_FALSE(combo(system(), Sys::kCameraTypeId)->isEnabled());
    for (int n = 0; n < 5; ++n)
      EXPECT_EQ(system().GetDlgItemText(Sys::kFirstMailId + static_cast<UINT>(n)),
                r.GetText(TrozField::MailAddress, n));
    EXPECT_EQ(combo(system(), Sys::kSpotId)->isVisibleTo(&system()), c.type != 3);
    if (c.email) {
      EXPECT_EQ(system().GetCurSel(Sys::kEmailId), 1);
      EXPECT_EQ(system().GetDlgItemText(Sys::kSmtpId), r.GetText(TrozField::SmtpServer));
      EXPECT_TRUE(box(Sys::kSmtpId)->isEnabled());
      EXPECT_TRUE(box(Sys::kFirstMailId)->isEnabled());
    } else {
      // No e-mail function: the switch and every mail box are disabled.
      EXPECT_EQ(system().GetCurSel(Sys::kEmailId), -1);
      EXPECT_FALSE(combo(system(), Sys::kEmailId)->isEnabled());
      EXPECT_FALSE(box(Sys::kSmtpId)->isEnabled());
      EXPECT_FALSE(box(Sys::kFirstMailId + 4)->isEnabled());
    }
    env->Shot(std::string("config_") + c.shot + "_system");
    // Nothing edited: a save gives the record back as served, the rates
    // above their camera's ceiling too (the record page shows the ceiling).
    const auto* record = dynamic_cast<CFrmTROZRecord*>(bar().Page(1));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(SaveAndDiff(), std::vector<int>{});
    EXPECT_LT(record->Form().Ceiling(4), static_cast<int>(r.Get(TrozField::RecordRate, 4)));
    env.reset();
  }
}

// Only the name cell opens an editor; it takes 8 printable characters,
// upper-cased on type 8; the save writes that one slot.
TEST_F(TrozPages, CameraNamesAreEditedInTheListOnly) {
  struct Case {
    int type;
    std::string typed, stored;
  };
  for (const Case& c : {Case{3, "Yard gate 2", "Yard gat"}, Case{7, "yard", "yard"}, Case{8, "yard-1", "YARD-1"}}) {
    SCOPED_TRACE(c.type);
    Start(c.type);
    EXPECT_EQ(troztest::OpenEditor(list(), 1, 1), nullptr) << "Act";
    EXPECT_EQ(troztest::OpenEditor(list(), 1, 3), nullptr) << "Ptz";
    EXPECT_EQ(troztest::OpenEditor(list(), 1, 0), nullptr) << "Channel";
    ASSERT_TRUE(troztest::TypeName(display(), 1, c.typed));
    EXPECT_EQ(list().GetItemText(1, 2), c.stored) << "the list shows what is stored";
    const std::vector<int> diff = SaveAndDiff();
    EXPECT_TRUE(Within(diff, TrozField::CameraName, 1));
    EXPECT_EQ(Stored()->CameraName(1), c.stored);
    if (c.type == 7) {
      // The inactive camera shows "--" and opens no editor.
      EXPECT_EQ(list().GetItemText(2, 2), "--");
      EXPECT_EQ(troztest::OpenEditor(list(), 2, 2), nullptr);
    }
    env.reset();
  }
}

// Rotation and border line: a changed selection writes its field only.
TEST_F(TrozPages, RotationAndBorderLine) {
  Start(7);
  auto* rotation = combo(display(), CFrmTROZDisplay::kRotationId);
  ASSERT_EQ(rotation->count(), 11);
  EXPECT_EQ(rotation->itemText(10), "10") << "not sorted";
  rotation->setCurrentIndex(10);
  std::vector<int> diff = SaveAndDiff();
  EXPECT_TRUE(Within(diff, TrozField::Rotation, 0));
  EXPECT_EQ(Stored()->Get(TrozField::Rotation), 10u);
  const uint32_t border = 1 - served->Get(TrozField::BorderLine);
  combo(display(), CFrmTROZDisplay::kBorderId)->setCurrentIndex(static_cast<int>(border));
  bar().SaveAllPages();
  EXPECT_EQ(Stored()->Get(TrozField::BorderLine), border);
  EXPECT_EQ(Stored()->Get(TrozField::Rotation), 10u);
}

// Values outside their lists are shown as none and saved as read; so is a
// standard other than 1 and 3, shown as NTSC.
TEST_F(TrozPages, ValuesOutsideTheirListsSurviveASave) {
  Start(8, {}, [](TROZConfigRecord& r) {
    r.Set(TrozField::Rotation, 0, 15);
    r.Set(TrozField::BorderLine, 0, 7);
    r.Set(TrozField::RemovableHddType, 0, 2);
    r.Set(TrozField::SpotOutput, 0, 9);
    r.Set(TrozField::EmailOnOff, 0, 2);
    r.Set(TrozField::PtzModel, 0, 40);
    r.Set(TrozField::RemoteControlId, 0, 300);
    r.Set(TrozField::MotionBeep, 0, 9);
    r.Set(TrozField::VideoStandard, 0, 2);
  });
  EXPECT_EQ(display().GetCurSel(CFrmTROZDisplay::kRotationId), -1);
  EXPECT_EQ(display().GetCurSel(CFrmTROZDisplay::kBorderId), -1);
  EXPECT_EQ(list().GetItemText(0, 3), "40");
  EXPECT_EQ(system().GetCurSel(Sys::kHddId), -1);
  EXPECT_EQ(system().GetCurSel(Sys::kSpotId), -1);
  EXPECT_EQ(system().GetCurSel(Sys::kEmailId), -1);
  EXPECT_EQ(system().GetCurSel(Sys::kCameraTypeId), 0);
  EXPECT_EQ(system().GetDlgItemText(Sys::kRemoteIdId), "300");
  EXPECT_EQ(system().GetDlgItemText(Sys::kBeepId), "9");
  EXPECT_EQ(SaveAndDiff(), std::vector<int>{});
  EXPECT_EQ(Stored()->Get(TrozField::VideoStandard), 2u);
}

// The mail boxes are filled whatever the switch says, usable while it reads
// ON; type 8 upper-cases what is typed; the save writes the edited box.
TEST_F(TrozPages, MailSettings) {
  for (int t : {3, 8}) {
    SCOPED_TRACE(t);
    Start(t, {}, [](TROZConfigRecord& r) { r.Set(TrozField::EmailOnOff, 0, 0); });
    bar().ShowPage(2);
    EXPECT_EQ(system().GetCurSel(Sys::kEmailId), 0);
    EXPECT_FALSE(box(Sys::kFirstMailId + 2)->isEnabled());
    EXPECT_FALSE(box(Sys::kSmtpId)->isEnabled());
    EXPECT_EQ(system().GetDlgItemText(Sys::kFirstMailId + 2), served->GetText(TrozField::MailAddress, 2));
    // Switched ON: the stored addresses are there to edit.
    QComboBox* email = combo(system(), Sys::kEmailId);
    QTest::keyClick(email, Qt::Key_Down);
    ASSERT_EQ(system().GetCurSel(Sys::kEmailId), 1);
    EXPECT_TRUE(box(Sys::kFirstMailId + 2)->isEnabled());
    EXPECT_TRUE(box(Sys::kSmtpId)->isEnabled());
    EXPECT_EQ(system().GetDlgItemText(Sys::kFirstMailId + 2), served->GetText(TrozField::MailAddress, 2));
    troztest::Retype(box(Sys::kSmtpId), "mx.example.net");
    const std::string smtp = t == 8 ? "MX.EXAMPLE.NET" : "mx.example.net";
    EXPECT_EQ(system().GetDlgItemText(Sys::kSmtpId), smtp);
    std::vector<int> diff = SaveAndDiff();
    // The switch and the SMTP server changed; no address did.
    const std::vector<int> sw = Offsets(TrozField::EmailOnOff, 0);
    diff.erase(
        std::remove_if(diff.begin(), diff.end(), [&](int o) { return std::find(sw.begin(), sw.end(), o) != sw.end(); }),
        diff.end());
    EXPECT_TRUE(Within(diff, TrozField::SmtpServer, 0));
    EXPECT_EQ(Stored()->GetText(TrozField::SmtpServer), smtp);
    for (int n = 0; n < 5; ++n)
      EXPECT_EQ(Stored()->GetText(TrozField::MailAddress, n), served->GetText(TrozField::MailAddress, n));
    env.reset();
  }
  // Type 8 without the e-mail function: nothing of e-mail is written.
  simfiles::TrozRecordOptions o;
  o.email = false;
  Start(8, o);
  EXPECT_EQ(SaveAndDiff(), std::vector<int>{});
}

// The beep box takes one digit; an edited value above 5 becomes 5 when the
// box loses the focus, and is saved so.
TEST_F(TrozPages, MotionBeep) {
  Start(3);
  bar().ShowPage(2);
  QLineEdit* beep = box(Sys::kBeepId);
  troztest::Retype(beep, "78");
  EXPECT_EQ(beep->text(), "7");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(beep, &out);
  EXPECT_EQ(beep->text(), "5");
  troztest::Retype(box(Sys::kRemoteIdId), "4x21");
  EXPECT_EQ(system().GetDlgItemText(Sys::kRemoteIdId), "42");
  bar().SaveAllPages();
  EXPECT_EQ(Stored()->Get(TrozField::MotionBeep), 5u);
  EXPECT_EQ(Stored()->Get(TrozField::RemoteControlId), 42u);
}

// A type-3 server handled as type 7 has no record of its type: the pages
// are empty and write nothing.
TEST_F(TrozPages, NoRecordOfTheServersType) {
  RegisterTrozPages(factory);
  type = 7;
  env = std::make_unique<FrameEnv>(0, configtest::PartsWithPageBar(factory));
  env->Connect(4, 7);
  std::unique_ptr<TROZConfigRecord> record = simfiles::BuildTrozRecord(3, 4);
  const std::vector<uint8_t> bytes = record->Bytes();
  env->app->Transfer().StoreTrozRecord(std::move(record), 1);
  env->frame->RightPanel().MainMenu().OnConfig();
  bar().OnPasswordAccepted();
  EXPECT_EQ(list().GetItemCount(), 0);
  bar().ShowPage(2);
  EXPECT_EQ(system().GetDlgItemText(Sys::kSmtpId), "");
  EXPECT_TRUE(bar().SaveAllPages());
  EXPECT_EQ(env->app->Transfer().CopyTrozRecord(3)->Bytes(), bytes);
  EXPECT_EQ(env->app->Transfer().CopyTrozRecord(7), nullptr);
}

}  // namespace
