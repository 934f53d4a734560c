/*
 * Builds Qt widgets from a dialog template and lets them be used like dialog controls, by number.
 * Create calls CreateControls, which fills m_items and connects the widgets' signals to
 * DispatchCommand or OnMessage; these look up the registered handlers. Key presses pass through
 * PreTranslateMessage first, by way of an event filter on the controls. UpdateData runs the DDX
 * and DDV functions, which move values between variables and controls in either direction.
 * Handlers and key translation raise m_nDispatchDepth while they run, so that a DestroyWindow from
 * inside them is put off until the outermost one has returned.
 */
#include "platform/wnd/FormView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <algorithm>
#include <cstdlib>

#include "platform/wnd/MessageBox.h"

namespace plat {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Whole decimal number with an optional sign; false for anything else.
bool ParseWhole(const std::string& text, int* out) {
  // Only blanks around the number are dropped: " +12 " gives 12, while "", "-" and "1 2" fail.
  // *out is written on success only.
  std::string t = text;
  while (!t.empty() && t.front() == ' ') t.erase(t.begin());
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t.empty()) return false;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  // strtol would stop at the first odd character and accept "12abc" as 12, so the digits are
  // checked beforehand.
  for (size_t k = i; k < t.size(); ++k)
    if (t[k] < '0' || t[k] > '9') return false;
  // strtol reports an overflow through errno but does not clear it on success, so an old error has
  // to be removed first.
  errno = 0;
  const long v = std::strtol(t.c_str(), nullptr, 10);
  if (errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  *out = static_cast<int>(v);
  return true;
}

}  // namespace

// Both axes use the same fixed factor, so the layout does not depend on the font that Create sets.
QRect DialogUnitsToPixels(int x, int y, int cx, int cy) {
  return QRect(x * kDialogUnitPixels, y * kDialogUnitPixels, cx * kDialogUnitPixels, cy * kDialogUnitPixels);
}

// The keypad flag separates the two digit rows: Key_7 becomes VK_NUMPAD0 + 7 with it and VK_0 + 7
// without. Keys not listed here give 0, and PreTranslateMessage is still called for them.
UINT VirtualKeyOf(const QKeyEvent& e) {
  const int k = e.key();
  if (k >= Qt::Key_0 && k <= Qt::Key_9)
    return (e.modifiers() & Qt::KeypadModifier) ? VK_NUMPAD0 + (k - Qt::Key_0) : VK_0 + (k - Qt::Key_0);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    default:
      return 0;
  }
}

// ---- data exchange ---------------------------------------------------------------

void CDataExchange::Fail(const std::string& message) {
  // Only the first failure of an exchange shows a message and moves the focus; the DDX and DDV
  // functions after it return at once. The focus goes to the control named last in
  // m_idLastControl, which is why each DDX function sets it before its work and why a DDV call
  // must directly follow the DDX call of its control.
  if (m_bFailed) return;
  m_bFailed = true;
  if (!message.empty()) MessageBox(m_pDlgWnd, message);
  if (QWidget* w = m_pDlgWnd->GetDlgItem(m_idLastControl)) w->setFocus();
}

void DDX_Text(CDataExchange* pDX, UINT id, std::string& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pDlgWnd->GetDlgItemText(id);
  else
    pDX->m_pDlgWnd->SetDlgItemText(id, value);
}

void DDX_Text(CDataExchange* pDX, UINT id, int& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  if (!pDX->m_bSaveAndValidate) {
    pDX->m_pDlgWnd->SetDlgItemInt(id, value);
    return;
  }
  int v = 0;
  // On a failed parse the variable keeps its old value.
  if (!ParseWhole(pDX->m_pDlgWnd->GetDlgItemText(id), &v)) {
    pDX->Fail("Please enter an integer.");
    return;
  }
  value = v;
}

void DDX_Check(CDataExchange* pDX, UINT id, int& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  if (pDX->m_bSaveAndValidate)
    value = static_cast<int>(pDX->m_pDlgWnd->IsDlgButtonChecked(id));
  else
    pDX->m_pDlgWnd->CheckDlgButton(id, value ? 1 : 0);
}

// The value is the position in the group, not an id: with three buttons and the second one checked
// it is 1, and -1 if none is checked. When loading, a value outside the group, such as -1, clears
// all of its buttons.
void DDX_Radio(CDataExchange* pDX, UINT firstId, int& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = firstId;
  // The group: the radio buttons from firstId in template order up to the
  // next control that starts a group.
  std::vector<UINT> group;
  const auto& controls = pDX->m_pDlgWnd->Template().controls;
  bool in = false;
  for (const DlgControl& c : controls) {
    // Tested before the WS_GROUP check, because the first button normally carries that style
    // itself and must not end its own group.
    if (c.id == firstId && c.kind == DlgItem::kRadio) {
      in = true;
    } else if (in && (c.kind != DlgItem::kRadio || (c.style & WS_GROUP))) {
      break;
    }
    if (in) group.push_back(c.id);
  }
  if (pDX->m_bSaveAndValidate) {
    value = -1;
    for (size_t i = 0; i < group.size(); ++i)
      if (pDX->m_pDlgWnd->IsDlgButtonChecked(group[i])) value = static_cast<int>(i);
  } else {
    for (size_t i = 0; i < group.size(); ++i)
      pDX->m_pDlgWnd->CheckDlgButton(group[i], static_cast<int>(i) == value ? 1 : 0);
  }
}

void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  if (pDX->m_bSaveAndValidate)
    value = pDX->m_pDlgWnd->GetCurSel(id);
  else
    pDX->m_pDlgWnd->SetCurSel(id, value);
}

void DDX_CBString(CDataExchange* pDX, UINT id, std::string& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  auto* combo = pDX->m_pDlgWnd->Item<QComboBox>(id);
  if (!combo) return;
  if (pDX->m_bSaveAndValidate)
    value = combo->currentText().toStdString();
  else
    combo->setCurrentIndex(combo->findText(Q(value)));
}

// GetCurSel and SetCurSel tell combo and list boxes apart themselves, so one function serves both.
void DDX_LBIndex(CDataExchange* pDX, UINT id, int& value) { DDX_CBIndex(pDX, id, value); }

void DDX_Slider(CDataExchange* pDX, UINT id, int& value) {
  if (pDX->Failed()) return;
  pDX->m_idLastControl = id;
  auto* slider = pDX->m_pDlgWnd->Item<QSlider>(id);
  if (!slider) return;
  if (pDX->m_bSaveAndValidate)
    value = slider->value();
  else
    slider->setValue(value);
}

// Checks only while saving. The DDX call before it has already stored the value, so an
// out-of-range number stays in the variable and the caller has to heed the FALSE from UpdateData.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue) {
  if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
  if (value < minValue || value > maxValue)
    pDX->Fail("Please enter an integer between " + std::to_string(minValue) + " and " + std::to_string(maxValue) + ".");
}

void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int maxChars) {
  if (pDX->Failed() || !pDX->m_bSaveAndValidate) return;
  if (static_cast<int>(value.size()) > maxChars)
    pDX->Fail("Please enter no more than " + std::to_string(maxChars) + " characters.");
}

// ---- the view --------------------------------------------------------------------

CFormView::CFormView(DlgTemplate tmpl) : m_template(std::move(tmpl)) {}

CFormView::~CFormView() = default;

BOOL CFormView::Create(const char*, const char*, DWORD style, const QRect& rect, QWidget* parent, UINT id, void*) {
  // Works once per view; a second call fails without adding the controls again.
  if (!parent || m_bCreated) return FALSE;
  setParent(parent);
  setGeometry(rect);
  m_nCtrlId = id;
  QFont f("DejaVu Sans");
  // Points to pixels at 96 dpi, a factor of 4/3, rounded and held to 8 to 24: 8 points give (32 +
  // 2) / 3 = 11 pixels.
  f.setPixelSize(std::clamp((m_template.pointSize * 4 + 2) / 3, 8, 24));
  setFont(f);
  setFocusPolicy(Qt::StrongFocus);
  CreateControls();
  // Shown only after the controls exist, so the view does not appear empty first.
  m_bCreated = true;
  setVisible((style & WS_VISIBLE) != 0);
  return TRUE;
}

void CFormView::CreateControls() {
  int group = 0;
  QButtonGroup* radios = nullptr;
  for (const DlgControl& c : m_template.controls) {
    const QRect r = DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
    const UINT id = c.id;
    // The style on any kind of control ends the current radio group. The next radio button then
    // gets a new QButtonGroup, so checking it leaves the earlier buttons alone.
    if (c.style & WS_GROUP) {
      ++group;
      radios = nullptr;
    }
    QWidget* w = nullptr;
    switch (c.kind) {
      case DlgItem::kStatic: {
        auto* l = new QLabel(Q(c.text), this);
        Qt::Alignment a = Qt::AlignTop;
        a |= (c.style & SS_CENTER) ? Qt::AlignHCenter : (c.style & SS_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
        l->setAlignment(a);
        l->setWordWrap(true);
        w = l;
        break;
      }
      case DlgItem::kPicture:
        w = new QLabel(this);
        break;
      case DlgItem::kEdit:
        if (c.style & ES_MULTILINE) {
          auto* e = new QPlainTextEdit(Q(c.text), this);
          e->setReadOnly((c.style & ES_READONLY) != 0);
          // textChanged also fires when the program sets the text, so SetDlgItemText and a loading
          // UpdateData can run the EN_CHANGE handler too. The initial text does not, as it is set
          // before the connection.
          connect(e, &QPlainTextEdit::textChanged, this, [this, id] { DispatchCommand(id, EN_CHANGE); });
          w = e;
        } else {
          auto* e = new QLineEdit(Q(c.text), this);
          if (c.style & ES_PASSWORD) e->setEchoMode(QLineEdit::Password);
          e->setReadOnly((c.style & ES_READONLY) != 0);
          // The validator limits what can be typed, so a sign is refused as well; setText does not
          // consult it.
          if (c.style & ES_NUMBER) e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
          connect(e, &QLineEdit::textChanged, this, [this, id] { DispatchCommand(id, EN_CHANGE); });
          w = e;
        }
        break;
      case DlgItem::kButton: {
        auto* b = new QPushButton(Q(c.text), this);
        // The button takes the focus on a click but is left out of the Tab order.
        b->setFocusPolicy(Qt::ClickFocus);
        connect(b, &QPushButton::clicked, this, [this, id] { DispatchCommand(id, BN_CLICKED); });
        w = b;
        break;
      }
      case DlgItem::kCheckBox: {
        QAbstractButton* b = nullptr;
        if (c.style & BS_PUSHLIKE) {
          auto* p = new QPushButton(Q(c.text), this);
          p->setCheckable(true);
          p->setFocusPolicy(Qt::ClickFocus);
          b = p;
        } else {
          b = new QCheckBox(Q(c.text), this);
        }
        connect(b, &QAbstractButton::clicked, this, [this, id] { DispatchCommand(id, BN_CLICKED); });
        w = b;
        break;
      }
      case DlgItem::kRadio: {
        QAbstractButton* b = nullptr;
        if (c.style & BS_PUSHLIKE) {
          b = new QPushButton(Q(c.text), this);
          b->setCheckable(true);
        } else {
          b = new QRadioButton(Q(c.text), this);
        }
        if (!radios) {
          radios = new QButtonGroup(this);
          radios->setExclusive(true);
        }
        radios->addButton(b);
        m_radioGroup[id] = group;
        connect(b, &QAbstractButton::clicked, this, [this, id] { DispatchCommand(id, BN_CLICKED); });
        w = b;
        break;
      }
      case DlgItem::kGroupBox:
        w = new QGroupBox(Q(c.text), this);
        break;
      case DlgItem::kComboBox: {
        auto* b = new QComboBox(this);
        // activated comes from the user's choice only, so SetCurSel or filling the list does not
        // send CBN_SELCHANGE.
        connect(b, QOverload<int>::of(&QComboBox::activated), this,
                [this, id](int) { DispatchCommand(id, CBN_SELCHANGE); });
        w = b;
        break;
      }
      case DlgItem::kListBox: {
        auto* b = new QListWidget(this);
        connect(b, &QListWidget::itemClicked, this, [this, id] { DispatchCommand(id, LBN_SELCHANGE); });
        w = b;
        break;
      }
      case DlgItem::kSlider: {
        auto* s = new QSlider(Qt::Horizontal, this);
        connect(s, &QSlider::valueChanged, this, [this, id](int pos) {
          // Goes to the handler registered for WM_HSCROLL, with the position packed next to the
          // scroll code and the control's id in lParam where Win32 passes a window handle.
          // valueChanged also fires for a setValue that alters the position, as in DDX_Slider.
          OnMessage(WM_HSCROLL, MakeCommand(TB_THUMBTRACK, static_cast<UINT>(pos)), static_cast<LPARAM>(id));
        });
        w = s;
        break;
      }
      case DlgItem::kCustom:
        w = new QWidget(this);
        break;
    }
    w->setObjectName(QString::number(id));
    // A combo box's template height includes its drop-down list.
    QRect place = r;
    // Without the cut the closed box would cover the controls below it: a template height of 100
    // pixels becomes 26.
    if (c.kind == DlgItem::kComboBox) place.setHeight(std::min(r.height(), 26));
    w->setGeometry(place);
    w->setEnabled((c.style & WS_DISABLED) == 0);
    w->setVisible((c.style & WS_VISIBLE) != 0);
    // Puts the frame behind its siblings, so it does not cover controls created before it and take
    // their clicks.
    if (c.kind == DlgItem::kGroupBox) w->lower();
    // Id 0 cannot be looked up, and if an id occurs twice the first control keeps it; later ones
    // are shown but not reachable by number.
    if (id != 0 && m_items.count(id) == 0) m_items[id] = w;
    Watch(w);
  }
}

// An event filter sees only the events of the object it is installed on, so the inner widgets of
// compound controls need it as well. Installing it again on the same widget does not make it run
// twice, which matters because childEvent and CreateControls may both get here.
void CFormView::Watch(QWidget* w) {
  w->installEventFilter(this);
  for (QWidget* child : w->findChildren<QWidget*>()) child->installEventFilter(this);
}

void CFormView::childEvent(QChildEvent* e) {
  // Windows the view gets later (skin buttons, grids) pass their keys
  // through the view first, as its own controls do.
  if (e->type() == QEvent::ChildAdded && e->child()->isWidgetType()) Watch(static_cast<QWidget*>(e->child()));
  CWnd::childEvent(e);
}

void CFormView::DestroyWindow() {
  if (m_nDispatchDepth > 0) {
    // A handler of this view is running: hide now, go when it has returned.
    hide();
    m_bDestroyPending = true;
    return;
  }
  // Requires a view made with new; the caller must not touch it afterwards. The controls go with
  // it as its Qt children.
  delete this;
}

// ---- controls --------------------------------------------------------------------

QWidget* CFormView::GetDlgItem(UINT id) const {
  auto it = m_items.find(id);
  return it == m_items.end() ? nullptr : it->second;
}

// Tries the widget types in turn. An unknown id gives null, every cast of null fails and nothing
// happens. A combo box that cannot be edited changes only if one of its items has this text.
void CFormView::SetDlgItemText(UINT id, const std::string& text) {
  QWidget* w = GetDlgItem(id);
  if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(Q(text));
  else if (auto* e = qobject_cast<QLineEdit*>(w))
    e->setText(Q(text));
  else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
    m->setPlainText(Q(text));
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(Q(text));
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(Q(text));
  else if (auto* c = qobject_cast<QComboBox*>(w))
    c->setCurrentText(Q(text));
}

std::string CFormView::GetDlgItemText(UINT id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text().toStdString();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().toStdString();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText().toStdString();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text().toStdString();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title().toStdString();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText().toStdString();
  return std::string();
}

void CFormView::SetDlgItemInt(UINT id, int value) { SetDlgItemText(id, std::to_string(value)); }

// Returns 0 for text that is not a whole number; only *ok tells that apart from a real 0.
int CFormView::GetDlgItemInt(UINT id, BOOL* ok) const {
  int v = 0;
  const bool good = ParseWhole(GetDlgItemText(id), &v);
  if (ok) *ok = good ? TRUE : FALSE;
  return good ? v : 0;
}

void CFormView::CheckDlgButton(UINT id, UINT check) {
  auto* b = Item<QAbstractButton>(id);
  if (!b) return;
  // The group is made non-exclusive for just this one change, which leaves it with no button
  // checked, as DDX_Radio needs for -1.
  if (check == 0 && b->group() && b->group()->exclusive() && b->isChecked()) {
    // An exclusive group refuses to clear its checked button.
    b->group()->setExclusive(false);
    b->setChecked(false);
    b->group()->setExclusive(true);
    return;
  }
  b->setChecked(check != 0);
}

UINT CFormView::IsDlgButtonChecked(UINT id) const {
  auto* b = Item<QAbstractButton>(id);
  return b && b->isChecked() ? 1 : 0;
}

// Walks the ids from first to last, both included, so the buttons need consecutive numbers. Ids
// without a button are skipped, and a checkId outside the range clears them all.
void CFormView::CheckRadioButton(UINT firstId, UINT lastId, UINT checkId) {
  for (UINT id = firstId; id <= lastId; ++id) CheckDlgButton(id, id == checkId ? 1 : 0);
}

void CFormView::SetDlgItemImage(UINT id, const QImage& image) {
  auto* l = Item<QLabel>(id);
  if (!l) return;
  l->setPixmap(QPixmap::fromImage(image));
  // A null image clears the picture but keeps the label's size, so a later layout query still
  // finds its place.
  if (!image.isNull()) l->resize(image.size());
}

void CFormView::ShowDlgItem(UINT id, bool show) {
  if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

void CFormView::EnableDlgItem(UINT id, bool enable) {
  if (QWidget* w = GetDlgItem(id)) w->setEnabled(enable);
}

// The rectangle is in pixels of the view, not in dialog units as in the template.
void CFormView::MoveDlgItem(UINT id, const QRect& rect) {
  if (QWidget* w = GetDlgItem(id)) {
    w->setGeometry(rect);
    w->update();
  }
}

// Returns the index of the new item, so the fourth one gives 3, or -1 if the id is neither a combo
// nor a list box.
int CFormView::AddItemString(UINT id, const std::string& text) {
  QWidget* w = GetDlgItem(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    c->addItem(Q(text));
    return c->count() - 1;
  }
  if (auto* l = qobject_cast<QListWidget*>(w)) {
    l->addItem(Q(text));
    return l->count() - 1;
  }
  return -1;
}

void CFormView::ResetItems(UINT id) {
  QWidget* w = GetDlgItem(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->clear();
  if (auto* l = qobject_cast<QListWidget*>(w)) l->clear();
}

// An index outside the list, not just -1, removes the selection.
void CFormView::SetCurSel(UINT id, int index) {
  QWidget* w = GetDlgItem(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
  if (auto* l = qobject_cast<QListWidget*>(w)) l->setCurrentRow(index >= 0 && index < l->count() ? index : -1);
}

int CFormView::GetCurSel(UINT id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->currentRow();
  return -1;
}

int CFormView::GetItemCount(UINT id) const {
  QWidget* w = GetDlgItem(id);
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->count();
  if (auto* l = qobject_cast<QListWidget*>(w)) return l->count();
  return 0;
}

// Puts another widget in a control's place and under its id, for instance to swap a placeholder
// for a special window. The old control is deleted at once, so pointers to it become invalid, and
// its signal connections go with it; none are made here for the new one. With an unknown id the
// window is simply added and keeps its own geometry.
QWidget* CFormView::ReplaceDlgItem(UINT id, QWidget* window) {
  if (!window) return nullptr;
  QWidget* old = GetDlgItem(id);
  QRect place;
  bool visible = true, enabled = true;
  if (old) {
    place = old->geometry();
    // isHidden looks at the control's own state; isVisible would be false for every control while
    // the view itself is hidden.
    visible = !old->isHidden();
    enabled = old->isEnabled();
  }
  window->setParent(this);
  window->setObjectName(QString::number(id));
  if (old) {
    window->setGeometry(place);
    window->setEnabled(enabled);
    // Takes over the old control's place in the stacking order, which has to happen before the old
    // one is deleted.
    window->stackUnder(old);
    delete old;
  }
  // setParent hides a widget, so it has to be shown again explicitly.
  window->setVisible(visible);
  m_items[id] = window;
  Watch(window);
  return window;
}

// ---- data exchange and messages ------------------------------------------------

BOOL CFormView::UpdateData(BOOL saveAndValidate) {
  // The same DoDataExchange serves both directions, chosen by the flag. Values stored before a
  // failure are not taken back.
  CDataExchange dx(this, saveAndValidate);
  DoDataExchange(&dx);
  return dx.Failed() ? FALSE : TRUE;
}

void CFormView::OnCommand(UINT id, std::function<void()> handler) { OnNotify(id, BN_CLICKED, std::move(handler)); }

void CFormView::OnCommandRange(UINT firstId, UINT lastId, std::function<void(UINT)> handler) {
  m_ranges.push_back({firstId, lastId, std::move(handler)});
}

// One handler per pair of id and code: registering again replaces the former one. OnCommand uses
// the same table with BN_CLICKED.
void CFormView::OnNotify(UINT id, UINT code, std::function<void()> handler) {
  m_notify[{id, code}] = std::move(handler);
}

void CFormView::OnMessageNumber(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler) {
  m_messages[msg] = std::move(handler);
}

BOOL CFormView::SendCommand(UINT id, UINT code) { return DispatchCommand(id, code) ? TRUE : FALSE; }

// An entry for exactly this id and code wins over the ranges, which are tried for clicks only and
// in the order of registration. Returns whether a handler ran.
bool CFormView::DispatchCommand(UINT id, UINT code) {
  std::function<void()> one;
  std::function<void(UINT)> ranged;
  auto it = m_notify.find({id, code});
  if (it != m_notify.end()) {
    // Called through a copy, since the handler may register others and so replace or move the
    // stored function while it is running.
    one = it->second;
  } else if (code == BN_CLICKED) {
    for (const Range& r : m_ranges)
      if (id >= r.first && id <= r.last) {
        ranged = r.fn;
        break;
      }
  }
  if (!one && !ranged) return false;
  ++m_nDispatchDepth;
  if (one)
    one();
  else
    ranged(id);
  // With nested handlers only the outermost one gets the depth back to 0. deleteLater rather than
  // delete, because the signal of one of the view's own controls may still be on the call stack.
  if (--m_nDispatchDepth == 0 && m_bDestroyPending) {
    // The handler destroyed the view: it goes now that the handler is done.
    deleteLater();
  }
  return true;
}

LRESULT CFormView::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND) {
    // The id is in the low word and the code in the high word: 0x000003E9 is id 1001 with code 0.
    // The result is 0 whether or not a handler was found.
    DispatchCommand(static_cast<UINT>(wParam & 0xFFFF), static_cast<UINT>((wParam >> 16) & 0xFFFF));
    return 0;
  }
  auto it = m_messages.find(msg);
  if (it == m_messages.end()) return 0;
  auto handler = it->second;
  ++m_nDispatchDepth;
  const LRESULT r = handler(wParam, lParam);
  if (--m_nDispatchDepth == 0 && m_bDestroyPending) deleteLater();
  return r;
}

// FALSE lets the key go on to the control; TRUE makes eventFilter and keyPressEvent stop it.
BOOL CFormView::PreTranslateMessage(UINT, WPARAM, LPARAM) { return FALSE; }

bool CFormView::eventFilter(QObject* watched, QEvent* event) {
  // The pointer is only ever compared, not followed. It is dropped here because a later key event
  // could lie at the same address and would then be taken for one already translated.
  if (event->type() == QEvent::KeyRelease) m_pTranslatedKey = nullptr;
  if (event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    // A key the control leaves goes on to the view: it is not translated twice.
    m_pTranslatedKey = event;
    ++m_nDispatchDepth;
    const BOOL taken = PreTranslateMessage(WM_KEYDOWN, VirtualKeyOf(*k), 0);
    if (--m_nDispatchDepth == 0 && m_bDestroyPending) deleteLater();
    // The control does not see the key at all.
    if (taken) return true;
  }
  return CWnd::eventFilter(watched, event);
}

void CFormView::keyPressEvent(QKeyEvent* e) {
  // Qt hands the same event object from a control that ignored it up to the view, so equal
  // addresses mean that eventFilter has already offered this key to PreTranslateMessage. Keys sent
  // to the view directly take the path below.
  if (e == m_pTranslatedKey) {
    m_pTranslatedKey = nullptr;
    CWnd::keyPressEvent(e);
    return;
  }
  ++m_nDispatchDepth;
  const BOOL taken = PreTranslateMessage(WM_KEYDOWN, VirtualKeyOf(*e), 0);
  if (--m_nDispatchDepth == 0 && m_bDestroyPending) deleteLater();
  if (!taken) CWnd::keyPressEvent(e);
}

}  // namespace plat
