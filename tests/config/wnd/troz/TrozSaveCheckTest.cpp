// Every TROZ page over the simulator's record of types 3, 7 and 8 (8 of 16
// cameras, camera 2 inactive, rates above the ceilings, values the lists
// cannot show, slots past the count): shown and left untouched (the record
// page's rows clicked too), the save gives the record back byte for byte;
// one edit per page changes exactly its own field, and an edit undone on a
// later visit none.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLineEdit>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/wnd/troz/FrmTROZDisplay.h"
#include "config/wnd/troz/FrmTROZRecord.h"
#include "config/wnd/troz/FrmTROZSystem.h"
#include "config/wnd/troz/TrozListTestUtil.h"
#include "config/wnd/troz/TrozPagesFixture.h"
#include "protocol/TrozConfigRecord.h"

namespace {

void Settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

uint64_t Area(const TROZConfigRecord& r, int camera) {
  const uint8_t* p = r.Element(TrozField::MotionArea, camera);
  uint64_t word = 0;
  for (int b = 7; p && b >= 0; --b) word = (word << 8) | p[b];
  return word;
}

class TrozSaveCheck : public troztest::TrozPagesFixture {
 public:
  void Start(int t) {
    simfiles::TrozRecordOptions o;
    o.cameras = 8;
    o.disabledCamera = 2;
    StartUnlocked(t, o, {});
  }
  // The page button, as the user clicks it.
  void Visit(int index) {
    plat::SendMessage(bar().Hwnd(), plat::WM_COMMAND, plat::MakeCommand(CConfigMenuPanel::kFirstCommand + index, 0));
    ASSERT_EQ(bar().CurrentPage(), index);
  }
  CFrmTROZDisplay& display() { return *dynamic_cast<CFrmTROZDisplay*>(bar().Page(0)); }
  CFrmTROZRecord& record() { return *dynamic_cast<CFrmTROZRecord*>(bar().Page(1)); }
  CFrmTROZSystem& system() { return *dynamic_cast<CFrmTROZSystem*>(bar().Page(2)); }
  void ClickRow(int camera) {
    CEditListCtrl& list = *record().List();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, troztest::CellCentre(list, record().RowOf(camera), 0));
    Settle();
  }
  // A drop-down cell of the camera's row set to a text as the user picks it.
  void Choose(int camera, int column, const std::string& text) {
    CEditListCtrl& list = *record().List();
    const QPoint p = troztest::CellCentre(list, record().RowOf(camera), column);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, p);
    Settle();
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, p);
    auto* combo = qobject_cast<QComboBox*>(list.Editor());
    ASSERT_NE(combo, nullptr);
    const int index = combo->findText(QString::fromStdString(text));
    ASSERT_GE(index, 0) << text;
    combo->setCurrentIndex(index);
    QTest::keyClick(combo, Qt::Key_Return);
    Settle();
  }
  // The pages save as on leaving; the record must be the one expected.
  void ExpectSaved(const TROZConfigRecord& want) {
    ASSERT_TRUE(bar().SaveAllPages());
    const std::unique_ptr<TROZConfigRecord> now = Stored();
    ASSERT_EQ(now->Size(), want.Size());
    for (size_t i = 0; i < now->Size(); ++i) EXPECT_EQ(now->Data()[i], want.Data()[i]) << "offset " << i;
  }
  std::unique_ptr<TROZConfigRecord> Served() const {
    return TROZConfigRecord::FromBytes(type, served->Data(), served->Size());
  }
};

class TrozSaveCheckTypes : public TrozSaveCheck, public testing::WithParamInterface<int> {};

TEST_P(TrozSaveCheckTypes, EveryPageUnedited) {
  Start(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  // What the record holds that the pages cannot show as it is.
  ASSERT_GT(served->Get(TrozField::RecordRate, 0), static_cast<uint32_t>(0));
  for (int shown : {0, 1, 2, 1, 0}) {
    SCOPED_TRACE(shown);
    Visit(shown);
    // The record page's rows clicked, one after the other: details shown,
    // nothing chosen.
    if (shown == 1)
      for (int camera = 0; camera < 8; ++camera) ClickRow(camera);
    ExpectSaved(*served);
  }
  // The rates are shown within their ceilings, and kept.
  const int ceiling = record().Form().Ceiling(4);
  ASSERT_LT(ceiling, 15);
  EXPECT_EQ(record().List()->GetItemText(record().RowOf(4), 1), std::to_string(ceiling));
}

INSTANTIATE_TEST_SUITE_P(Types, TrozSaveCheckTypes, testing::Values(3, 7, 8),
                         [](const testing::TestParamInfo<int>& p) { return "Type" + std::to_string(p.param); });

struct EditCase {
  const char* name;
  int page;
  std::function<void(TrozSaveCheck&)> edit;
  std::function<void(TROZConfigRecord&)> change;
};

class TrozSaveCheckEdit : public TrozSaveCheck, public testing::WithParamInterface<std::tuple<int, EditCase>> {};

TEST_P(TrozSaveCheckEdit, ChangesItsFieldOnly) {
  const int t = std::get<0>(GetParam());
  const EditCase& c = std::get<1>(GetParam());
  Start(t);
  ASSERT_FALSE(HasFatalFailure());
  Visit(c.page);
  c.edit(*this);
  ASSERT_FALSE(HasFatalFailure());
  std::unique_ptr<TROZConfigRecord> want = Served();
  c.change(*want);
  ExpectSaved(*want);
}

const EditCase kEdits[] = {
    {"Channel2Renamed", 0, [](TrozSaveCheck& s) { ASSERT_TRUE(troztest::TypeName(s.display(), 1, "Yard")); },
     [](TROZConfigRecord& r) { r.SetCameraName(1, r.Type() == 8 ? "YARD" : "Yard"); }},
    // A rate picked below the ceiling; the other cameras keep their 15.
    {"Channel1Rate", 1, [](TrozSaveCheck& s) { s.Choose(0, 1, "2"); },
     [](TROZConfigRecord& r) { r.Set(TrozField::RecordRate, 0, 2); }},
    // One more motion cell over channel 1's picture: the bit past the grid
    // stays.
    {"Channel1Cell", 1,
     [](TrozSaveCheck& s) {
       s.ClickRow(0);
       CFrmTROZRecord& page = s.record();
       ASSERT_FALSE(page.AreaWnd()->FullMode());
       QImage picture(352, 240, QImage::Format_RGB888);
       picture.fill(Qt::darkBlue);
       page.DrawLiveImage(picture);
       ASSERT_TRUE(page.AreaWnd()->isEnabled());
       QTest::mouseClick(page.AreaWnd(), Qt::LeftButton, {}, QPoint(100, 100));
     },
     [](TROZConfigRecord& r) {
       // The cell under (100, 100): column 3, row 2 of 29 x 46 cells; column
       // 2, row 1 of type 8's 36 x 76.
       const int bit = r.Type() == 8 ? 2 + 8 * 1 : 3 + 10 * 2;
       const uint64_t word = Area(r, 0) | uint64_t{1} << bit;
       uint8_t* p = r.Element(TrozField::MotionArea, 0);
       for (int b = 0; b < 8; ++b) p[b] = static_cast<uint8_t>(word >> (8 * b));
     }},
    // Edit, leave, return, undo, leave: the record as served. The display
    // page is saved at the end, the record page each time it is left.
    {"Channel2RenamedThenBackOnALaterVisit", 0,
     [](TrozSaveCheck& s) {
       const std::string was = s.display().List()->GetItemText(1, 2);
       ASSERT_FALSE(was.empty());
       ASSERT_TRUE(troztest::TypeName(s.display(), 1, "Yard"));
       s.Visit(1);
       s.Visit(0);
       ASSERT_NE(s.display().List()->GetItemText(1, 2), was);
       ASSERT_TRUE(troztest::TypeName(s.display(), 1, was));
       s.Visit(2);
     },
     [](TROZConfigRecord&) {}},
    {"Channel1AudioThenBackOnALaterVisit", 1,
     [](TrozSaveCheck& s) {
       const std::string was = s.record().List()->GetItemText(s.record().RowOf(0), 3);
       ASSERT_TRUE(was == "ON" || was == "OFF") << was;
       s.Choose(0, 3, was == "ON" ? "OFF" : "ON");
       s.Visit(0);
       s.Visit(1);
       ASSERT_NE(s.record().List()->GetItemText(s.record().RowOf(0), 3), was);
       s.Choose(0, 3, was);
       s.Visit(0);
     },
     [](TROZConfigRecord&) {}},
    {"SmtpServer", 2,
     [](TrozSaveCheck& s) { troztest::Retype(s.system().Item<QLineEdit>(CFrmTROZSystem::kSmtpId), "mx.example.net"); },
     [](TROZConfigRecord& r) {
       r.SetText(TrozField::SmtpServer, 0, r.Type() == 8 ? "MX.EXAMPLE.NET" : "mx.example.net");
     }},
};

INSTANTIATE_TEST_SUITE_P(Pages, TrozSaveCheckEdit,
                         testing::Combine(testing::Values(3, 7, 8), testing::ValuesIn(kEdits)),
                         [](const testing::TestParamInfo<std::tuple<int, EditCase>>& p) {
                           return "Type" + std::to_string(std::get<0>(p.param)) + "_" + std::get<1>(p.param).name;
                         });

}  // namespace
