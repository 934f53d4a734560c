// The windows Qt draws for the client (popup lists, context menus, message
// boxes) are dark with light text: every row must read at a glance, not only
// the one under the mouse. Measured on screenshots of the real dialogs.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "platform/wnd/MessageBox.h"
#include "protocol/ServerAddressBook.h"
#include "session/ConfigLoaders.h"
#include "support/TestUtil.h"
#include "tools/simfiles/SimFileSet.h"
#include "ui/session/DlgServerList.h"
#include "ui/session/DlgUserConfirm.h"

namespace {

// Undoes the sRGB curve, giving linear light from 0 to 1. Near black the curve is a straight line:
// 10 / 255 = 0.0392 is still divided by 12.92, while 11 already takes the power branch.
double Channel(int v) {
  const double c = v / 255.0;
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha plays no part.
double Luminance(QRgb p) {
  return 0.2126 * Channel(qRed(p)) + 0.7152 * Channel(qGreen(p)) + 0.0722 * Channel(qBlue(p));
}

// What a reader sees in a band of the picture: its commonest colour is the
// background, the pixel farthest from it in luminance the text.
struct Band {
  double background = 0;
  // A ratio once measured: 1 for a band of a single colour, up to 21 for black against white.
  double contrast = 0;
};

// The band must be in the image's own coordinates. One wholly outside it counts no pixels and
// comes back with contrast 1, so a readability check on it fails instead of passing unseen.
Band Measure(const QImage& image, const QRect& band) {
  std::map<QRgb, int> counts;
  const QRect r = band.intersected(image.rect());
  // QRect's right and bottom are the last pixels inside it, hence <=. Alpha is forced to opaque so
  // that pixels differing only in alpha count as one colour.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
  QRgb back = 0;
  int most = -1;
  // On a tie the lower colour value wins, since the map runs in ascending order and only a larger
  // count replaces the choice.
  for (const auto& [colour, n] : counts)
    if (n > most) most = n, back = colour;
  Band b;
  b.background = Luminance(back);
  double far = b.background;
  for (const auto& [colour, n] : counts)
    if (std::fabs(Luminance(colour) - b.background) > std::fabs(far - b.background)) far = Luminance(colour);
  const double hi = std::max(far, b.background), lo = std::min(far, b.background);
  // On a background of luminance 0.08, for example, text needs at least 4.5 * 0.13 - 0.05 = 0.535
  // to reach kReadable.
  b.contrast = (hi + 0.05) / (lo + 0.05);
  return b;
}

constexpr double kReadable = 4.5;  // the usual contrast for body text
constexpr double kDark = 0.08;     // luminance of the skins' dark faces

// The window and its open popup as the user sees them, saved as a PNG.
void SaveShot(QWidget* window, QWidget* popup, const std::string& name) {
  // The popup is a window of its own and may reach outside its owner, so both are placed by global
  // position. With the window at (100, 100) and the popup at (90, 300), they are drawn at (10, 0)
  // and (0, 200).
  const QPoint wo = window->mapToGlobal(QPoint(0, 0));
  const QPoint po = popup->mapToGlobal(QPoint(0, 0));
  const QRect all = QRect(wo, window->size()).united(QRect(po, popup->size()));
  QImage shot(all.size(), QImage::Format_RGB32);
  shot.fill(Qt::black);
  QPainter p(&shot);
  p.drawPixmap(wo - all.topLeft(), window->grab());
  p.drawPixmap(po - all.topLeft(), popup->grab());
  p.end();
  shot.save(QString::fromStdString(testutil::OutputDir() + "/" + name));
}

// Opens the combo's list and checks every row.
void ExpectReadableRows(QComboBox* combo, QWidget* window, const std::string& shot) {
  // With a single row, the current one, the dark face check below would never run. A failed ASSERT
  // leaves only this helper, not the calling test.
  ASSERT_GT(combo->count(), 1);
  combo->showPopup();
  QAbstractItemView* view = combo->view();
  ASSERT_TRUE(testutil::WaitFor([view] { return view->isVisible(); }));
  QTest::qWait(50);
  SaveShot(window, view->window(), shot);
  // visualRect answers in viewport coordinates, so the viewport is grabbed and not the popup's
  // frame. A row scrolled out of view would measure as contrast 1, so the list must show all its
  // rows at once.
  const QImage image = view->viewport()->grab().toImage();
  for (int row = 0; row < combo->count(); ++row) {
    SCOPED_TRACE(combo->itemText(row).toStdString());
    const QRect rect = view->visualRect(combo->model()->index(row, 0));
    ASSERT_FALSE(rect.isEmpty());
    const Band b = Measure(image, rect);
    EXPECT_GE(b.contrast, kReadable);
    // The current row may be drawn highlighted, so only its contrast is checked.
    if (row != combo->currentIndex()) {
      EXPECT_LT(b.background, kDark) << "rows lie on the dark face";
    }
  }
  combo->hidePopup();
}

class PopupLook : public ::testing::Test {
 protected:
  // Set before a test body builds its dialog, and pointing into the test's own temporary folder.
  void SetUp() override { setenv("DVR_REGISTRY_FILE", dir.file("reg.ini").c_str(), 1); }
  void TearDown() override { unsetenv("DVR_REGISTRY_FILE"); }
  testutil::TempDir dir;
};

}  // namespace

TEST_F(PopupLook, LoginUserListReadsOnEveryRow) {
  simfiles::FileSetOptions o;
  o.serverType = 1;
  // The files must be on disk before LoadServerConfig reads the same folder below.
  for (const auto& f : simfiles::BuildFileSet(o)) testutil::WriteBytes(dir.file(f.name), f.bytes);
  LoginTarget t;
  t.serverType = 1;
  t.dataFolder = dir.path();
  t.serverInfo = LoadServerConfig(CServerInfo(), 1, dir.path(), nullptr);
  t.setRights = [](bool, bool) {};
  t.defaults = [](uint32_t, std::vector<uint32_t>*) { return false; };
  CDlgUserConfirm dlg(t);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  ExpectReadableRows(dlg.UserList(), &dlg, "popup_login_users.png");
}

TEST_F(PopupLook, AddressBookListReadsOnEveryRow) {
  CIpServerBook book;
  book.Append(IpServerEntry{"Head office", {10, 0, 0, 7}, 6073});
  book.Append(IpServerEntry{"Warehouse gate", {192, 168, 1, 20}, 0});
  book.Append(IpServerEntry{"Night shift", {172, 16, 4, 2}, 6080});
  ASSERT_TRUE(book.Write(dir.file(CIpServerBook::kFileName)));
  ServerListContext ctx;
  ctx.folder = dir.path();
  CDlgServerList dlg(ctx);
  dlg.OnInitDialog();
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // Leaves rows 0 and 1 to be checked against the dark face.
  dlg.Combo()->setCurrentIndex(2);
  ExpectReadableRows(dlg.Combo(), &dlg, "popup_address_book.png");
}

TEST_F(PopupLook, ContextMenuAndMessageBoxRead) {
  QWidget host;
  host.resize(300, 200);
  host.show();
  QMenu menu(&host);
  menu.addAction("Full screen");
  menu.addAction("Snapshot");
  menu.addAction("Zoom")->setEnabled(false);
  menu.popup(host.mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
  // Makes one enabled entry the highlighted one, which the loop then excuses from the dark face
  // check.
  menu.setActiveAction(menu.actions().at(1));
  QTest::qWait(50);
  SaveShot(&host, &menu, "popup_context_menu.png");
  const QImage image = menu.grab().toImage();
  for (QAction* a : menu.actions()) {
    SCOPED_TRACE(a->text().toStdString());
    const Band b = Measure(image, menu.actionGeometry(a));
    // A disabled entry is meant to recede, yet stays legible.
    EXPECT_GE(b.contrast, a->isEnabled() ? kReadable : 3.0);
    if (a != menu.activeAction()) {
      EXPECT_LT(b.background, kDark);
    }
  }
  menu.close();

  plat::MessageBoxRequest req{"The connection to the server was lost.", "", plat::MB_YESNO};
  std::unique_ptr<QMessageBox> box = plat::MakeMessageBox(nullptr, req);
  box->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
  // Labels and buttons are all measured on this one picture, so their rectangles are first mapped
  // to the box's coordinates.
  const QImage shot = box->grab().toImage();
  shot.save(QString::fromStdString(testutil::OutputDir() + "/popup_message_box.png"));
  EXPECT_LT(Measure(shot, shot.rect()).background, kDark);
  const auto labels = box->findChildren<QLabel*>();
  bool sawText = false;
  for (QLabel* l : labels) {
    // An empty or hidden label has no text to measure and would fail on contrast. sawText keeps
    // the test from passing when every label is skipped.
    if (l->text().isEmpty() || !l->isVisible()) continue;
    sawText = true;
    EXPECT_GE(Measure(shot, QRect(l->mapTo(box.get(), QPoint(0, 0)), l->size())).contrast, kReadable);
  }
  EXPECT_TRUE(sawText);
  for (QAbstractButton* b : box->buttons())
    EXPECT_GE(Measure(shot, QRect(b->mapTo(box.get(), QPoint(0, 0)), b->size())).contrast, kReadable)
        << b->text().toStdString();
}
