// A form view: a child window whose controls come from a dialog template,
// with data exchange between members and controls and commands by control id,
// on Qt Widgets.
//
// Templates place controls in dialog units; one unit is two pixels on both
// axes. Template fonts are drawn with DejaVu Sans at the template's size.
// Controls tell the view what happened the way Windows controls tell their
// parent: WM_COMMAND with the control id in the low word and a notification
// code in the high word (sliders: WM_HSCROLL). Handlers are entered in the
// view's map by id (OnCommand, OnCommandRange, OnNotify, OnMessageNumber).
//
// Every operation runs on the GUI thread.
#pragma once
#include <QImage>
#include <QRect>
#include <QWidget>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "platform/wnd/Wnd.h"

class QKeyEvent;

namespace plat {

// Window and control styles a template uses.
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD SS_CENTER = 0x0001;
constexpr DWORD SS_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_READONLY = 0x0800;
constexpr DWORD ES_NUMBER = 0x2000;
constexpr DWORD BS_PUSHLIKE = 0x1000;

// Notification codes (high word of WM_COMMAND's wParam) and messages.
constexpr UINT BN_CLICKED = 0;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT TB_THUMBTRACK = 5;  // WM_HSCROLL low word while a slider moves

// Virtual key codes of WM_KEYDOWN.
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_0 = 0x30;        // main keyboard digits 0x30-0x39
constexpr UINT VK_NUMPAD0 = 0x60;  // numeric pad digits 0x60-0x69
// The virtual key of a Qt key event (0 when it has none of ours).
UINT VirtualKeyOf(const QKeyEvent& e);

inline WPARAM MakeCommand(UINT id, UINT code) { return static_cast<WPARAM>((id & 0xFFFF) | ((code & 0xFFFF) << 16)); }

enum class DlgItem {
  kStatic,    // text (SS_CENTER, SS_RIGHT)
  kPicture,   // a bitmap set by the view (SetDlgItemImage); sized by the picture
  kEdit,      // ES_PASSWORD, ES_READONLY, ES_NUMBER, ES_MULTILINE
  kButton,    // push button: BN_CLICKED
  kCheckBox,  // BN_CLICKED; BS_PUSHLIKE: a button that stays in while checked
  kRadio,     // BN_CLICKED; one group from a WS_GROUP control to the next
  kGroupBox,  // a framed caption behind other controls
  kComboBox,  // drop-down list: CBN_SELCHANGE when the user picks
  kListBox,   // LBN_SELCHANGE when the user picks
  kSlider,    // horizontal: WM_HSCROLL (TB_THUMBTRACK, position) with lParam = id
  kCustom,    // an empty place for a window of the view's own (ReplaceDlgItem)
};

struct DlgControl {
  UINT id = 0;
  DlgItem kind = DlgItem::kStatic;
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  DWORD style = WS_VISIBLE;
};

struct DlgTemplate {
  UINT id = 0;
  int cx = 0, cy = 0;  // dialog units
  std::string font = "System";
  int pointSize = 8;
  std::vector<DlgControl> controls;

  void Add(UINT itemId, DlgItem kind, const std::string& text, int x, int y, int width, int height, DWORD style) {
    controls.push_back({itemId, kind, text, x, y, width, height, style});
  }
};

constexpr int kDialogUnitPixels = 2;
QRect DialogUnitsToPixels(int x, int y, int cx, int cy);

class CFormView;

// One run of data exchange (UpdateData): the direction, the view, and
// whether a check has failed (the rest of the run is then skipped).
class CDataExchange {
 public:
  CDataExchange(CFormView* view, BOOL saveAndValidate) : m_pDlgWnd(view), m_bSaveAndValidate(saveAndValidate) {}
  // A value did not pass: the message is shown, the control gets the focus.
  void Fail(const std::string& message);
  bool Failed() const { return m_bFailed; }

  CFormView* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
  UINT m_idLastControl = 0;

 private:
  bool m_bFailed = false;
};

// Members to controls (saveAndValidate FALSE) and back.
void DDX_Text(CDataExchange* pDX, UINT id, std::string& value);
// Whole decimal numbers; anything else fails the run on save.
void DDX_Text(CDataExchange* pDX, UINT id, int& value);
void DDX_Check(CDataExchange* pDX, UINT id, int& value);  // 0, 1
// The index in the radio group that starts at firstId, -1 for none.
void DDX_Radio(CDataExchange* pDX, UINT firstId, int& value);
void DDX_CBIndex(CDataExchange* pDX, UINT id, int& value);  // -1 for none
void DDX_CBString(CDataExchange* pDX, UINT id, std::string& value);
void DDX_LBIndex(CDataExchange* pDX, UINT id, int& value);
void DDX_Slider(CDataExchange* pDX, UINT id, int& value);
// Checks on save: a value out of range or a text too long fails the run.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minValue, int maxValue);
void DDV_MaxChars(CDataExchange* pDX, const std::string& value, int maxChars);

class CFormView : public CWnd {
 public:
  explicit CFormView(DlgTemplate tmpl);
  ~CFormView() override;
  CFormView(const CFormView&) = delete;
  CFormView& operator=(const CFormView&) = delete;

  // Creates the window (a child of parent at rect, in pixels) and the
  // template's controls; WS_VISIBLE shows it. The class and window names and
  // the context are taken for the call's shape and not used. FALSE without a
  // parent.
  virtual BOOL Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                      UINT id, void* context = nullptr);
  // The view's first update: members into the controls.
  virtual void OnInitialUpdate() { UpdateData(FALSE); }
  // Destroys the window, which also frees the object. Inside one of the
  // view's own handlers the object goes once the handler has returned.
  void DestroyWindow();
  bool IsCreated() const { return m_bCreated; }
  const DlgTemplate& Template() const { return m_template; }
  UINT GetDlgCtrlID() const { return m_nCtrlId; }

  // ---- controls by id ----
  QWidget* GetDlgItem(UINT id) const;
  template <class T>
  T* Item(UINT id) const {
    return qobject_cast<T*>(GetDlgItem(id));
  }
  void SetDlgItemText(UINT id, const std::string& text);
  std::string GetDlgItemText(UINT id) const;
  void SetDlgItemInt(UINT id, int value);
  // ok (when given): whether the text was a whole decimal number.
  int GetDlgItemInt(UINT id, BOOL* ok = nullptr) const;
  void CheckDlgButton(UINT id, UINT check);
  UINT IsDlgButtonChecked(UINT id) const;
  // Checks one radio button of first..last and clears the others.
  void CheckRadioButton(UINT firstId, UINT lastId, UINT checkId);
  void SetDlgItemImage(UINT id, const QImage& image);
  void ShowDlgItem(UINT id, bool show);
  void EnableDlgItem(UINT id, bool enable);
  // New place of a control, in pixels.
  void MoveDlgItem(UINT id, const QRect& rect);
  // Combo and list boxes.
  int AddItemString(UINT id, const std::string& text);
  void ResetItems(UINT id);
  void SetCurSel(UINT id, int index);
  int GetCurSel(UINT id) const;
  int GetItemCount(UINT id) const;
  // A window of the view's own takes the place of control id: its
  // rectangle, visibility and id; the template's control goes. The view
  // owns the window from then on.
  QWidget* ReplaceDlgItem(UINT id, QWidget* window);

  // ---- data exchange ----
  // TRUE: controls into members (checked); FALSE: members into controls.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange*) {}

  // ---- message map ----
  void OnCommand(UINT id, std::function<void()> handler);                             // BN_CLICKED
  void OnCommandRange(UINT firstId, UINT lastId, std::function<void(UINT)> handler);  // BN_CLICKED
  void OnNotify(UINT id, UINT code, std::function<void()> handler);
  void OnMessageNumber(UINT msg, std::function<LRESULT(WPARAM, LPARAM)> handler);
  // WM_COMMAND as a control would send it; TRUE when a handler took it.
  BOOL SendCommand(UINT id, UINT code = BN_CLICKED);

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Keys reach this before the control that has the focus; TRUE stops them.
  virtual BOOL PreTranslateMessage(UINT msg, WPARAM wParam, LPARAM lParam);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* e) override;
  void childEvent(QChildEvent* e) override;

 private:
  void CreateControls();
  void Watch(QWidget* w);
  bool DispatchCommand(UINT id, UINT code);

  DlgTemplate m_template;
  UINT m_nCtrlId = 0;
  bool m_bCreated = false;
  int m_nDispatchDepth = 0;
  bool m_bDestroyPending = false;
  const QEvent* m_pTranslatedKey = nullptr;
  std::map<UINT, QWidget*> m_items;
  std::map<UINT, int> m_radioGroup;  // radio id -> group number
  std::map<std::pair<UINT, UINT>, std::function<void()>> m_notify;
  struct Range {
    UINT first, last;
    std::function<void(UINT)> fn;
  };
  std::vector<Range> m_ranges;
  std::map<UINT, std::function<LRESULT(WPARAM, LPARAM)>> m_messages;
};

}  // namespace plat
