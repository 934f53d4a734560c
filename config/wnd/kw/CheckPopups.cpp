/*
 * Runs a modal grid of numbered check boxes whose state lives in m_choice; the buttons are
 * repainted from it after each change and are not read back. CPopChoice builds the window from a
 * Layout; the two derived dialogs supply theirs, and CPopCamera also limits which boxes can be
 * used. DoModal opens the choice from m_nMask and then runs the dialog or hands it to the
 * installed handler, and OnOK fills m_strResult.
 */
#include "config/wnd/kw/CheckPopups.h"

#include <QCursor>
#include <QDialog>
#include <cstdio>

#include "config/wnd/kw/KwNameEdit.h"
#include "config/core/kw/KwProfileHelpers.h"
#include "platform/wnd/FormView.h"
#include "platform/wnd/MessageBox.h"
#include "ui/frame/DlgStyle.h"

namespace {

// The static inside the function is built on first use, and one handler serves the pop-ups of both
// kinds.
std::function<int(CPopChoice&)>& ModalHandler() {
  static std::function<int(CPopChoice&)> handler;
  return handler;
}

QRect Units(int x, int y, int cx, int cy) { return plat::DialogUnitsToPixels(x, y, cx, cy); }

}  // namespace

void CPopChoice::SetModalHandler(std::function<int(CPopChoice&)> handler) { ModalHandler() = std::move(handler); }

CPopChoice::CPopChoice(const Layout& layout, QWidget* parent) : plat::CDialogWnd(parent), m_choice(layout.boxes) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  framestyle::ApplyDialogLook(this);
  setStyleSheet("CPopChoice { border: 2px solid #5A6878; }");
  QFont f("DejaVu Sans");
  f.setPointSize(8);
  setFont(f);

  m_pLabel = new QLabel(QString::fromStdString(layout.label), this);
  m_pLabel->setObjectName(QString::number(layout.labelId));
  m_pLabel->setGeometry(Units(10, 4, layout.cx - 20, 9));
  for (int i = 0; i < m_choice.Boxes(); ++i) {
    char text[32];
    // The number is one-based: with "cam%2d" box 0 reads "cam 1" and box 15 reads "cam16", so the
    // captions keep one width.
    std::snprintf(text, sizeof text, layout.boxFormat.c_str(), i + 1);
    auto* b = new QPushButton(text, this);
    b->setObjectName(QString::number(layout.firstBox + static_cast<UINT>(i)));
    b->setCheckable(true);
    b->setAutoDefault(false);
    b->setStyleSheet(kw::kPressedLook);
    // Column and row come from the box index: camera box 9 with 8 per row is column 1 of row 1, so
    // x is 6 + 26 = 32 and y is 17 + 18 = 35.
    b->setGeometry(
        Units(layout.boxX + layout.boxStep * (i % layout.perRow), 17 + 18 * (i / layout.perRow), layout.boxWidth, 16));
    connect(b, &QPushButton::clicked, this, [this, i] { OnBox(i); });
    m_boxes.push_back(b);
  }
  // Rounds up so that a partly filled last row still counts: 16 boxes at 8 per row give 23 / 8 = 2
  // rows, and the buttons below start at y = 19 + 36 = 55.
  const int rows = (m_choice.Boxes() + layout.perRow - 1) / layout.perRow;
  const int y = 19 + 18 * rows;
  auto button = [&](UINT id, const std::string& text, int x, int top, int h) {
    auto* b = new QPushButton(QString::fromStdString(text), this);
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    b->setGeometry(Units(x, top, layout.buttonWidth, h));
    return b;
  };
  m_pAll = button(kAll, layout.allText, 9, y, 15);
  m_pReset = button(kReset, "Reset", 9 + layout.buttonStep, y, 15);
  m_pOK = button(kOK, layout.okText, 9, y + 16, 14);
  m_pCancel = button(kCancel, "Cancel", 9 + layout.buttonStep, y + 16, 14);
  connect(m_pAll, &QPushButton::clicked, this, [this] { OnAll(); });
  connect(m_pReset, &QPushButton::clicked, this, [this] { OnReset(); });
  connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(m_pCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
  setFixedSize(Units(0, 0, layout.cx, layout.cy).size());
}

CPopChoice::~CPopChoice() = default;

QPushButton* CPopChoice::Button(UINT id) const {
  switch (id) {
    case kAll:
      return m_pAll;
    case kReset:
      return m_pReset;
    case kOK:
      return m_pOK;
    case kCancel:
      return m_pCancel;
    default:
      return nullptr;
  }
}

BOOL CPopChoice::OnInitDialog() {
  move(QCursor::pos());
  // The mask and the enabled boxes are taken at each opening, not in the constructor: the caller
  // sets m_nMask after construction, and a virtual call from the base constructor would not reach
  // the derived EnabledBoxes.
  m_choice.Open(m_nMask, EnabledBoxes());
  for (int i = 0; i < m_choice.Boxes(); ++i) m_boxes[static_cast<size_t>(i)]->setEnabled(m_choice.Enabled(i));
  ShowChecks();
  return TRUE;
}

int CPopChoice::DoModal() {
  OnInitDialog();
  // The handler comes after OnInitDialog, so it finds the boxes already set. exec is skipped, and
  // the handler's own return value is the result, whatever was passed to done.
  if (ModalHandler()) return ModalHandler()(*this);
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

void CPopChoice::ShowChecks() {
  for (int i = 0; i < m_choice.Boxes(); ++i) m_boxes[static_cast<size_t>(i)]->setChecked(m_choice.Checked(i));
}

void CPopChoice::OnBox(int box) {
  // The checkable button has already flipped itself when clicked arrives; ShowChecks then sets it
  // to what m_choice holds. setChecked does not emit clicked, so this does not call itself again.
  m_choice.Toggle(box);
  ShowChecks();
}

void CPopChoice::OnAll() {
  m_choice.CheckAll();
  ShowChecks();
}

void CPopChoice::OnReset() {
  m_choice.UncheckAll();
  ShowChecks();
}

void CPopChoice::OnOK() {
  // Written only on OK, so after Cancel the string keeps what it held before.
  m_strResult = m_choice.Result();
  done(QDialog::Accepted);
}

void CPopChoice::OnCancel() { done(QDialog::Rejected); }

// ---- CPopAlarm ---------------------------------------------------------------

namespace {

CPopChoice::Layout AlarmLayout() {
  CPopChoice::Layout l;
  l.labelId = CPopAlarm::kLabel;
  l.label = "Select Linked Alarm from Camera";
  l.firstBox = CPopAlarm::kFirstBox;
  l.boxes = kw::kAlarms;
  l.boxFormat = "Alarm %d";
  l.allText = "All Alarm";
  l.okText = "Ok";
  return l;
}

CPopChoice::Layout CameraLayout() {
  CPopChoice::Layout l;
  l.labelId = CPopCamera::kLabel;
  l.label = "Select Linked Camera from Spot";
  l.firstBox = CPopCamera::kFirstBox;
  l.boxes = kw::kCameras;
  l.boxFormat = "cam%2d";
  l.perRow = 8;
  l.boxX = 6;
  l.boxStep = 26;
  l.boxWidth = 24;
  l.buttonWidth = 102;
  l.buttonStep = 106;
  l.cx = 220;
  l.cy = 94;
  l.allText = "All Camera";
  l.okText = "OK";
  return l;
}

}  // namespace

CPopAlarm::CPopAlarm(QWidget* parent) : CPopChoice(AlarmLayout(), parent) {}

CPopCamera::CPopCamera(std::string dataFolder, QWidget* parent)
    : CPopChoice(CameraLayout(), parent), m_strFolder(std::move(dataFolder)) {}

std::vector<bool> CPopCamera::EnabledBoxes() const {
  const std::array<bool, kw::kCameras> on = kw::ReadCameraEnables(m_strFolder);
  return std::vector<bool>(on.begin(), on.end());
}
