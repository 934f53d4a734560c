/*
 * Fills a camera list and two combo boxes from a TROZ configuration record and writes the user's
 * edits back to it. Create builds the controls, OnInitialUpdate decides which cells can be edited,
 * LoadConfig passes a copy of the record through m_form into the list, and SaveConfig gathers the
 * list into new values that m_form.Save puts into the record. A row's item data holds its camera
 * number, which ties the row to its loaded values however the list is sorted. The list must exist
 * before loading or saving does anything.
 */
#include "config/wnd/troz/FrmTROZDisplay.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <map>
#include <memory>
#include <string>

#include "config/core/troz/TrozText.h"
#include "config/wnd/troz/TrozTextValidator.h"
#include "protocol/DvrTypes.h"
#include "session/ConfigTransfer.h"
#include "session/DvrClientApp.h"

namespace {

// Labels greyed with their field.
constexpr const char* kGreyedLabelLook = " QLabel:disabled { color: #7d8793; }";

// Our layout of template 351 (dialog units): title, camera list, and the two
// settings in a frame below it.
plat::DlgTemplate DisplayTemplate() {
  using plat::DlgItem;
  plat::DlgTemplate t = CConfigPage::PageTemplate(CFrmTROZDisplay::kTemplateId);
  t.controls = {
      {CFrmTROZDisplay::kTitleId, DlgItem::kStatic, "DISPLAY", 8, 6, 410, 14, plat::WS_VISIBLE | plat::SS_CENTER},
      {CFrmTROZDisplay::kListId, DlgItem::kCustom, "", 8, 26, 410, 214, plat::WS_VISIBLE},
      {0xFFFF, DlgItem::kGroupBox, "", 8, 246, 410, 44, plat::WS_VISIBLE},
      {CFrmTROZDisplay::kRotationLabelId, DlgItem::kStatic, "ROTATION", 24, 264, 70, 10, plat::WS_VISIBLE},
      {CFrmTROZDisplay::kRotationId, DlgItem::kComboBox, "", 96, 260, 60, 100, plat::WS_VISIBLE},
      {CFrmTROZDisplay::kBorderLabelId, DlgItem::kStatic, "BORDER LINE", 214, 264, 80, 10, plat::WS_VISIBLE},
      {CFrmTROZDisplay::kBorderId, DlgItem::kComboBox, "", 296, 260, 60, 100, plat::WS_VISIBLE},
  };
  return t;
}

// Record texts are bytes of the server's code page, shown as Latin-1.
std::string Shown(const std::string& bytes) {
  // One byte becomes one character and then UTF-8: byte 0xE9 turns into U+00E9, which is the two
  // bytes C3 A9 in the returned string.
  return QString::fromLatin1(bytes.data(), static_cast<int>(bytes.size())).toStdString();
}
// The inverse of Shown: C3 A9 goes back to the single byte 0xE9. Characters outside Latin-1 have
// no byte of their own and are lost here.
std::string Stored(const std::string& shown) { return QString::fromStdString(shown).toLatin1().toStdString(); }

}  // namespace

void CTrozCameraList::mouseDoubleClickEvent(QMouseEvent* e) {
  // The base class has to run first, because the editor looked up below is opened by the double
  // click. The validator is set once per editor, which becomes its parent and so deletes it, and
  // it keeps the upper-case setting of that moment.
  CEditListCtrl::mouseDoubleClickEvent(e);
  if (auto* edit = qobject_cast<QLineEdit*>(Editor()))
    if (!edit->validator())
      edit->setValidator(new CTrozTextValidator(static_cast<int>(troz::kNameChars), m_bUpper, false, edit));
}

CFrmTROZDisplay::CFrmTROZDisplay(IConfigPageHost& host) : CConfigPage(host, DisplayTemplate()) {}

BOOL CFrmTROZDisplay::Create(const char* className, const char* windowName, DWORD style, const QRect& rect,
                             QWidget* parent, UINT id, void* context) {
  if (!CConfigPage::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  if (auto* title = Item<QLabel>(kTitleId)) title->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setStyleSheet(styleSheet() + kGreyedLabelLook);
  // The template holds just a placeholder at this id; the real list takes its place and geometry.
  // A failed replacement fails the whole Create.
  m_pList = static_cast<CTrozCameraList*>(ReplaceDlgItem(kListId, new CTrozCameraList));
  if (!m_pList) return FALSE;
  m_pList->Create(SkinRect{m_pList->x(), m_pList->y(), m_pList->width(), m_pList->height()}, this, kListId);

  // The frame is subtracted only once the viewport has a width; before that the plain width is
  // used.
  const int w = m_pList->viewport()->width() > 0 ? m_pList->width() - 2 * m_pList->frameWidth() : m_pList->width();
  const int scroll = m_pList->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Room for a vertical scroll bar is kept free, so the columns still fit when one appears. The
  // shares add up to 7/7: a W of 700 gives 100, 100, 300 and 200.
  const int W = w - scroll;
  m_pList->InsertColumn(0, "Channel", LVCFMT_LEFT, W / 7);
  m_pList->InsertColumn(1, "Act", LVCFMT_LEFT, W / 7);
  m_pList->InsertColumn(2, "Camera name", LVCFMT_LEFT, W * 3 / 7);
  m_pList->InsertColumn(3, "Ptz", LVCFMT_LEFT, W * 2 / 7);

  // Texts are added in the form's order, so a selection index means the same here as in the
  // rotation and borderLine values.
  for (const std::string& t : TrozDisplayForm::RotationTexts()) AddItemString(kRotationId, t);
  for (const std::string& t : TrozDisplayForm::BorderLineTexts()) AddItemString(kBorderId, t);
  return TRUE;
}

void CFrmTROZDisplay::OnInitialUpdate() {
  CConfigPage::OnInitialUpdate();
  // One kind per column, in the order of the InsertColumn calls; column 2, the name, is the one
  // with an editor.
  if (m_pList) m_pList->m_lstColumnKinds = {kListNoEditor, kListNoEditor, kListEditBox, kListNoEditor};
}

void CFrmTROZDisplay::LoadConfig() {
  if (!m_pList) return;
  // Old rows go first, since the loop below inserts from row 0 and a reload would otherwise double
  // the list.
  m_pList->DeleteAllItems();
  const int type = ServerType();
  const std::unique_ptr<TROZConfigRecord> record = App().Transfer().CopyTrozRecord(type);
  m_form.Load(record.get(), type);
  // Set before any editing, because the name validator takes this flag when it is created.
  m_pList->SetUpperCase(troz::UpperCaseTexts(type));
  const TrozDisplayValues& v = m_form.Values();
  for (size_t i = 0; i < v.rows.size(); ++i) {
    const TrozDisplayRow& row = v.rows[i];
    const int r = m_pList->InsertItem(static_cast<int>(i), row.channel);
    // The camera number has to travel with the row: after the sort below, row index and camera may
    // differ.
    m_pList->SetItemData(r, static_cast<uintptr_t>(row.camera));
    m_pList->SetItemText(r, 1, row.active);
    m_pList->SetItemText(r, 2, Shown(row.name));
    m_pList->SetItemText(r, 3, row.ptz);
  }
  // Sorting waits until the rows are complete, as it reads both their item data and their channel
  // text.
  SortByChannel(*m_pList);
  SetCurSel(kRotationId, v.rotation);
  SetCurSel(kBorderId, v.borderLine);
}

bool CFrmTROZDisplay::SaveConfig() {
  if (!m_pList) return true;
  const int type = ServerType();
  // Starts from empty values and takes everything from the controls, so the loaded values in
  // m_form stay available for the comparison below.
  TrozDisplayValues shown;
  shown.rotation = GetCurSel(kRotationId);
  shown.borderLine = GetCurSel(kBorderId);
  const TrozDisplayValues& loaded = m_form.Values();
  for (int r = 0; r < m_pList->GetItemCount(); ++r) {
    TrozDisplayRow row;
    // Item data, not the row index, names the camera, which is also how the loaded row is found
    // again.
    row.camera = static_cast<int>(m_pList->GetItemData(r));
    row.channel = m_pList->GetItemText(r, 0);
    row.active = m_pList->GetItemText(r, 1);
    row.ptz = m_pList->GetItemText(r, 3);
    const std::string name = m_pList->GetItemText(r, 2);
    row.name = Stored(name);
    // An unedited cell gives back the very bytes it was loaded from.
    for (const TrozDisplayRow& l : loaded.rows)
      if (l.camera == row.camera && Shown(l.name) == name) row.name = l.name;
    shown.rows.push_back(row);
  }
  // The record is edited in place through the callback, so fields that m_form.Save leaves alone
  // keep their current content.
  App().Transfer().EditTrozRecord(type, [&](TROZConfigRecord& record) { m_form.Save(shown, &record, type); });
  return true;
}

// Passes the texts of the Act column in row order, at most kMaxCameras of them; with no list the
// form gets an empty vector. IsCameraActive then answers from the form, not from the list.
void CFrmTROZDisplay::CollectActiveFlags() {
  std::vector<std::string> active;
  if (m_pList)
    for (int r = 0; r < m_pList->GetItemCount() && r < TROZConfigRecord::kMaxCameras; ++r)
      active.push_back(m_pList->GetItemText(r, 1));
  m_form.CollectActiveFlags(active);
}

int CFrmTROZDisplay::IsCameraActive(int camera) const { return m_form.IsCameraActive(camera); }

void CFrmTROZDisplay::SortByChannel(CEditListCtrl& list) {
  // Keyed by item data, so rows must carry distinct values; with duplicates the later row's text
  // would stand for both.
  std::map<uintptr_t, std::string> channels;
  for (int r = 0; r < list.GetItemCount(); ++r) channels[list.GetItemData(r)] = list.GetItemText(r, 0);
  // The context points to a local map and is valid only for the length of this call.
  list.SortItems(&CFrmTROZDisplay::CompareChannels, reinterpret_cast<uintptr_t>(&channels));
}

int CFrmTROZDisplay::CompareChannels(uintptr_t first, uintptr_t second, uintptr_t context) {
  const auto* channels = reinterpret_cast<const std::map<uintptr_t, std::string>*>(context);
  // Without a context the item data themselves are compared: 2 and 5 give -1, equal values give 0.
  if (!channels) return first < second ? -1 : first > second ? 1 : 0;
  auto text = [channels](uintptr_t data) {
    // Looked up with find, as the map is const; item data that is not in it compares as an empty
    // text.
    auto it = channels->find(data);
    return it != channels->end() ? it->second : std::string();
  };
  return TrozDisplayForm::CompareChannels(text(first), text(second));
}
