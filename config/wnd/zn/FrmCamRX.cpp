/*
 * Shows sixteen camera rows from a ZnCameraModel and lets the names of active cameras be edited.
 * Create builds the controls and picks one of two skins by vendor code, LoadConfig reads the model
 * and passes each camera to SetCameraRow, and SaveConfig collects the sixteen name boxes and
 * leaves the writing to the model. The name boxes filter their own input, so the page adds no
 * check when saving. Create must run before LoadConfig, because it puts the real name boxes in
 * place of the template's placeholders.
 */
#include "config/wnd/zn/FrmCamRX.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/kit/RepeatButton.h"

namespace {

using plat::DlgItem;
constexpr DWORD kShown = plat::WS_VISIBLE;
const char* const kSection = "FORM_CAMERA";
// Indexed by camera, 0 to 15. The ids follow no single formula (camera 1 has 1007, camera 9 has
// 1004), hence the tables.
const UINT kNameIds[16] = {1007, 1011, 1015, 1019, 1023, 1027, 1031, 1035,
                           1004, 1013, 1017, 1021, 1025, 1029, 1033, 1037};
const UINT kModelIds[16] = {1005, 1012, 1016, 1020, 1024, 1028, 1032, 1036,
                            1009, 1014, 1018, 1022, 1026, 1030, 1034, 1038};
// Top of each row's upper line, shared by both columns. The step is 32 except for 33 between 189
// and 222.
const int kLine1[8] = {61, 93, 125, 157, 189, 222, 254, 286};

bool Printable(QChar ch) { return ch.unicode() >= 0x20 && ch.unicode() < 0x7F; }

plat::DlgTemplate CameraTemplate() {
  using C = CFrmCamRX;
  plat::DlgTemplate t = CConfigPage::PageTemplate(C::kTemplate);
  // The RX port label and both COM buttons lack the visible style, so they start hidden.
  t.controls = {
      {C::kTitle, DlgItem::kPicture, "", 146, 10, 135, 21, kShown},
      {C::kCamTypeLabel, DlgItem::kStatic, "CAMERA TYPE", 28, 42, 66, 10, kShown},
      {C::kStandard, DlgItem::kComboBox, "", 97, 40, 47, 13, kShown},
      {C::kRxPortLabel, DlgItem::kStatic, "RX PORT", 160, 42, 40, 10, 0},
      {1002, DlgItem::kRadio, "COM 1", 200, 41, 36, 11, plat::WS_GROUP},
      {1003, DlgItem::kRadio, "COM 2", 238, 41, 36, 11, 0},
  };
  for (int c = 0; c < 16; ++c) {
    // Cameras 9 to 16 form the right column beside 1 to 8. For c = 10 the number is "11", y1 is
    // kLine1[2] = 125 and y2 is 139.
    const bool right = c >= 8;
    const int y1 = kLine1[c % 8], y2 = y1 + 14;
    const std::string number = (c < 9 ? "0" : "") + std::to_string(c + 1);
    t.controls.push_back({C::kNumberFirst + static_cast<UINT>(c), DlgItem::kStatic, number, right ? 218 : 7, y1, 16, 12,
                          kShown | plat::SS_CENTER});
    t.controls.push_back({C::EnableButton(c), DlgItem::kCheckBox, "Disabled", right ? (c >= 9 ? 234 : 237) : 26, y1, 49,
                          12, kShown | plat::BS_PUSHLIKE});
    // Only reserves the id and the place; Create swaps in a CNameEdit.
    t.controls.push_back({C::NameEdit(c), DlgItem::kCustom, "", right ? 218 : 7, y2, 69, 12, kShown});
    t.controls.push_back({C::ModelList(c), DlgItem::kComboBox, "", right ? 289 : 78, y2, 82, 12, kShown});
    t.controls.push_back({C::kPanTiltHeadingFirst + static_cast<UINT>(c), DlgItem::kStatic, "PAN/TILT",
                          right ? 288 : 78, y1, 82, 12, kShown | plat::SS_CENTER});
    t.controls.push_back(
        {C::kResolutionFirst + static_cast<UINT>(c), DlgItem::kComboBox, "", right ? 373 : 163, y2, 45, 12, kShown});
    t.controls.push_back({C::kResolutionHeadingFirst + static_cast<UINT>(c), DlgItem::kStatic, "RESOLUTION",
                          right ? 361 : 155, y1, 65, 12, kShown | plat::SS_CENTER});
  }
  return t;
}

}  // namespace

// Qt's own menu paste and drops would bring in text without passing InsertTyped, so both are
// turned off.
CNameEdit::CNameEdit(QWidget* parent) : QLineEdit(parent) {
  setContextMenuPolicy(Qt::NoContextMenu);
  setAcceptDrops(false);
}

// Selected characters count as free room because insert replaces them: 19 characters with 4
// selected leave room for 4. A stored name of 25 gives -6, so nothing is taken until it has been
// shortened. If no character qualifies, the selection stays.
void CNameEdit::InsertTyped(const QString& text) {
  const int room = kMaxTyped - (static_cast<int>(this->text().size()) - static_cast<int>(selectedText().size()));
  QString taken;
  for (QChar ch : text)
    if (Printable(ch) && taken.size() < room) taken += ch;
  if (!taken.isEmpty()) insert(taken);
}

void CNameEdit::keyPressEvent(QKeyEvent* e) {
  // Tested first, since a paste shortcut would otherwise fall through to QLineEdit, which inserts
  // without the filter.
  if (e->matches(QKeySequence::Paste)) {
    InsertTyped(QApplication::clipboard()->text());
    return;
  }
  const QString t = e->text();
  // Backspace carries a control character and arrow keys carry no text, so they reach QLineEdit,
  // as do Ctrl and Alt combinations such as copy.
  if (!t.isEmpty() && t.at(0).unicode() >= 0x20 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    InsertTyped(t);
    return;
  }
  QLineEdit::keyPressEvent(e);
}

// The index is not checked here or in ModelList; callers must keep it within 0 to 15.
UINT CFrmCamRX::NameEdit(int c) { return kNameIds[c]; }
UINT CFrmCamRX::ModelList(int c) { return kModelIds[c]; }

CFrmCamRX::CFrmCamRX(IConfigPageHost& host) : CConfigPage(host, CameraTemplate()) {}

CFrmCamRX::~CFrmCamRX() = default;

BOOL CFrmCamRX::Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                       UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  for (int c = 0; c < 16; ++c) ReplaceDlgItem(NameEdit(c), new CNameEdit);
  // A button that is pushed in shows it plainly.
  setStyleSheet(styleSheet() + "QPushButton:checked { background: #2F8FE8; color: white; }");
  // The order matters: m_model.standard is used as the position in this list.
  AddItemString(kStandard, "NTSC");
  AddItemString(kStandard, "PAL");
  SetDlgItemImage(kTitle, LoadResourceBitmap(138));
  // The backup edition has its own skin with drawn buttons. In the others m_skinButtons stays
  // empty, which SetCameraRow has to allow for.
  if (VendorCode() == kEditionBackup) {
    m_skin.Open(plat::ProgramFolder(), "Data24", this);
    m_skin.LoadBitmap(0, m_background);
    CreateSkinControls();
  } else {
    m_skin.Open(plat::ProgramFolder(), "Data06", this);
    m_skin.LoadBitmap(11, m_background);
  }
  return TRUE;
}

void CFrmCamRX::CreateSkinControls() {
  ShowDlgItem(kTitle, false);
  for (int c = 0; c < 16; ++c) {
    ShowDlgItem(EnableButton(c), false);
    ShowDlgItem(kNumberFirst + static_cast<UINT>(c), false);
    m_skinButtons[static_cast<size_t>(c)] = std::make_unique<CSkinButton>();
    // Picture 0 is the background, so camera c uses number 1 + c. The button gets the id of the
    // check box it covers for.
    m_skin.CreateButton("", static_cast<DWORD>(1 + c), 0, 0, *m_skinButtons[static_cast<size_t>(c)], EnableButton(c));
    m_skinButtons[static_cast<size_t>(c)]->m_bEnabled = 0;
    const int i = c % 8;
    // The right column is the left one shifted by 434, with rows 64 apart: for c = 10 the name box
    // lands at 454, 280.
    const int x = c < 8 ? 0 : 434;
    MoveDlgItem(NameEdit(c), QRect(20 + x, 152 + 64 * i, 138, 24));
    MoveDlgItem(ModelList(c), QRect(162 + x, 152 + 64 * i, 164, 24));
    MoveDlgItem(kResolutionFirst + static_cast<UINT>(c), QRect(332 + x, 152 + 64 * i, 90, 24));
    MoveDlgItem(kPanTiltHeadingFirst + static_cast<UINT>(c), QRect(172 + x, 125 + 64 * i, 164, 24));
    MoveDlgItem(kResolutionHeadingFirst + static_cast<UINT>(c), QRect(332 + x, 125 + 64 * i, 90, 24));
  }
}

// The model is loaded first because the resolution texts depend on its video standard.
void CFrmCamRX::LoadConfig() {
  m_model.Load(Host().DataFolder());
  SetDlgItemText(kCamTypeLabel, Text(kSection, "CamType"));
  SetDlgItemText(kRxPortLabel, Text(kSection, "RxPort"));
  for (UINT c = 0; c < 16; ++c) {
    SetDlgItemText(kPanTiltHeadingFirst + c, Text(kSection, "Pan/Tilt"));
    SetDlgItemText(kResolutionHeadingFirst + c, Text(kSection, "Resolution"));
  }
  SetCurSel(kStandard, m_model.standard);
  for (int c = 0; c < 16; ++c) {
    const UINT list = kResolutionFirst + static_cast<UINT>(c);
    // Emptied before filling, or a second load would append five more items.
    ResetItems(list);
    for (int item = 0; item < 5; ++item) AddItemString(list, zn::ResolutionText(m_model.standard, item));
  }
  for (int c = 0; c < 16; ++c) {
    const auto& cam = m_model.cameras[static_cast<size_t>(c)];
    SetCameraRow(c, cam.enabled, cam.absent);
  }
  EnableDlgItem(EnableButton(0), false);
}

// Fills one row from the model; a camera counts as on only when enabled and not absent. One that
// is off shows an empty name, "NONE" and the first resolution, while the model keeps its values.
void CFrmCamRX::SetCameraRow(int camera, bool enabled, bool absent) {
  const auto& cam = m_model.cameras[static_cast<size_t>(camera)];
  const bool on = enabled && !absent;
  const UINT button = EnableButton(camera);
  const UINT resolution = kResolutionFirst + static_cast<UINT>(camera);
  EnableDlgItem(button, on || !absent);
  CheckDlgButton(button, on ? 1 : 0);
  SetDlgItemText(button, on ? "Enabled" : "Disabled");
  // Names go through Latin-1 so that every byte of the file comes back.
  if (auto* edit = Item<QLineEdit>(NameEdit(camera)))
    edit->setText(on ? QString::fromLatin1(cam.name.data(), static_cast<int>(cam.name.size())) : QString());
  EnableDlgItem(NameEdit(camera), on);
  ResetItems(ModelList(camera));
  // The list holds just the current receiver, as it serves for display and is greyed below.
  AddItemString(ModelList(camera), on ? cam.model : "NONE");
  SetCurSel(ModelList(camera), 0);
  EnableDlgItem(ModelList(camera), false);
  SetCurSel(resolution, on ? cam.sizeItem : 0);
  if (CSkinButton* b = m_skinButtons[static_cast<size_t>(camera)].get()) {
    b->m_bPressed = on ? 1 : 0;
    b->Redraw();
  }
  // Comes last so that it overrides the enabling above: for all cameras the buttons and resolution
  // lists end up greyed, leaving the names as the editable part.
  for (int c = 0; c < 16; ++c) {
    EnableDlgItem(EnableButton(c), false);
    EnableDlgItem(kResolutionFirst + static_cast<UINT>(c), false);
  }
  EnableDlgItem(kStandard, false);
}

bool CFrmCamRX::SaveConfig() {
  std::array<std::string, 16> names;
  for (int c = 0; c < 16; ++c) {
    const auto* edit = Item<QLineEdit>(NameEdit(c));
    // Latin-1 reverses the conversion made in SetCameraRow, so an untouched character returns as
    // the same byte. A missing box yields an empty name.
    const std::string typed = edit ? edit->text().toLatin1().toStdString() : std::string();
    names[static_cast<size_t>(c)] = typed;
  }
  return m_model.Save(Host().DataFolder(), names);
}

void CFrmCamRX::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Painted first so that any area the bitmap leaves open still has the window colour.
  p.fillRect(rect(), palette().color(QPalette::Window));
  m_background.Draw(p);
}
