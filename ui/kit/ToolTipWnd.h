// The client's own tooltip: shown 500 ms after the mouse rests on a tool, 20
// pixels below the cursor, for up to 3 s; hidden by clicks and keys. A text may
// hold two parts split by a carriage return, switched by clicking the tip, and
// lines split by line feeds.
//
// Create() also installs the relay: every mouse and key event of the owner and
// its descendants reaches RelayEvent, in place of the owner's message
// pre-translation. Owners may still call RelayEvent themselves.
#pragma once
#include <QFont>
#include <QFontMetrics>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

// Marks a tool whose text is asked of the owner each time (TTN_NEEDTEXT).
inline const char* const LPSTR_TEXTCALLBACK = reinterpret_cast<const char*>(static_cast<intptr_t>(-1));
constexpr UINT TTN_NEEDTEXT = static_cast<UINT>(-520);
constexpr COLORREF kTipDefaultColour = 0xFF000000;

// Sent to the owner with WM_NOTIFY (wParam: the tool window's control id) when
// a callback tool needs its text; the owner fills szText or points lpszText.
struct ToolTipTextRequest {
  UINT code = TTN_NEEDTEXT;
  plat::HWND hwndFrom = 0;
  UINT idFrom = 0;
  WPARAM toolId = 0;
  const char* lpszText = nullptr;
  char szText[80] = {};
};

// Text rules of the tip, free of any window.
namespace tiptext {
bool IsTwoPart(const std::string& text);
// Part n of a text split at carriage returns (empty when absent).
std::string GetLine(const std::string& text, int n);
// What a tip shows: the first part + two spaces, or two spaces + the second.
std::string Shown(const std::string& text, bool second);
// Size of the tip for a shown text: widest line + two spaces (or maxWidth),
// wrapped, plus margins 2+3 each way.
QSize CalcTipSize(const QFontMetrics& fm, const std::string& shown, int maxWidth);
// Keeps a tip rectangle on the screen; below the screen it moves above the
// tool window.
QRect FitToScreen(QRect tip, const QRect& screen, const QRect& toolWindow);
}  // namespace tiptext

class CToolTipWnd : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CToolTipWnd)
 public:
  struct ToolInfo {
    QPointer<QWidget> window;
    UINT id = 0;
    QRect rect;        // in the owner's client coordinates
    int textMode = 0;  // 0 own text, -1 ask the owner
    std::string text;
    int maxWidth = 0;
    COLORREF textColour = kTipDefaultColour;
    COLORREF backColour = kTipDefaultColour;
  };

  static constexpr UINT kDelayTimer = 1;
  static constexpr UINT kCheckTimer = 2;

  CToolTipWnd();
  ~CToolTipWnd() override;

  BOOL Create(QWidget* owner);
  BOOL AddTool(QWidget* window, const char* text, const QRect* rect = nullptr, UINT id = 0);
  BOOL AddTool(QWidget* window, const std::string& text, const QRect* rect = nullptr, UINT id = 0) {
    return AddTool(window, text.c_str(), rect, id);
  }
  void DelTool(QWidget* window, UINT id = 0);
  void UpdateTipText(QWidget* window, const char* text, UINT id = 0);
  void UpdateTipText(QWidget* window, const std::string& text, UINT id = 0) { UpdateTipText(window, text.c_str(), id); }
  void SetFont(const QFont& font, bool redraw = true);
  QFont GetFont() const { return m_font; }
  // Feeds one message (WM_MOUSEMOVE, button and key messages) at a screen point.
  void RelayEvent(UINT message, const QPoint& screenPt);

  // For tests and special owners: where the cursor is, the screen's area, and
  // which window lies under a screen point.
  void SetCursorSource(std::function<QPoint()> f) { m_cursor = std::move(f); }
  void SetScreenSource(std::function<QRect()> f) { m_screen = std::move(f); }
  void SetHitTest(std::function<QWidget*(const QPoint&)> f) { m_hitTest = std::move(f); }

  const ToolInfo* CurrentTool() const { return m_pCurrent; }
  bool IsTipShown() const { return isVisible(); }
  bool IsMarkedHidden() const { return m_bHidden; }
  bool IsSecondPartShown() const { return m_bSecondShown; }
  std::string ShownText() const;
  size_t ToolCount() const { return m_tools.size(); }
  // The tool of a window and id, or null.
  const ToolInfo* FindTool(const QWidget* window, UINT id = 0) const;
  QImage Render();

  void OnTimer(uintptr_t id) override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  std::string GetToolText(ToolInfo* tool);
  void ShowTip(const QPoint& pt, bool second);
  void HideTip();
  void StartTool(ToolInfo* tool);
  ToolInfo* ToolFromPoint(const QPoint& screenPt);
  QWidget* ChildFromPoint(const QPoint& screenPt);
  bool IsCursorInTool() const;
  bool IsCursorOverTip(const QPoint& screenPt) const;
  QPoint CursorPos() const;
  bool IsOwnerWidget(QObject* o) const;

  QPointer<QWidget> m_owner;
  QPointer<QWidget> m_focusToRestore;
  int m_marginLeft = 2, m_marginTop = 2, m_marginRight = 3, m_marginBottom = 3;
  QPoint m_offset{0, 20};
  int m_nDefaultMaxWidth = 0;
  QFont m_font;
  int m_bUsesStatusFont = 1;
  ToolInfo* m_pCurrent = nullptr;
  UINT m_nCheckPeriod = 500;
  int m_nShowTime = 3000;
  int m_nElapsed = 0;
  UINT m_nInitialDelay = 500;
  bool m_bHidden = false;
  bool m_bTwoPart = false;
  bool m_bSecondShown = false;
  std::string m_strShown;
  COLORREF m_crDefaultText = kTipDefaultColour;
  COLORREF m_crDefaultBack = kTipDefaultColour;
  std::vector<std::unique_ptr<ToolInfo>> m_tools;
  std::function<QPoint()> m_cursor;
  std::function<QRect()> m_screen;
  std::function<QWidget*(const QPoint&)> m_hitTest;
};
