/*
 * Shows a tip for the registered tool under the mouse and decides when it goes away. Input enters
 * through eventFilter or a direct RelayEvent call; a move onto a new tool runs StartTool, whose
 * delay timer leads to ShowTip, after which a periodic check in OnTimer hides the tip. The steps
 * share m_pCurrent, a plain pointer into m_tools, and m_bHidden, which records that the tip was
 * dismissed. Create must come before AddTool, because tool rectangles are stored and tested in the
 * owner's coordinates.
 */
#include "ui/kit/ToolTipWnd.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QScreen>

#include "ui/kit/KitTheme.h"
#include "ui/kit/KitWnd.h"

namespace {

constexpr UINT WM_KEYFIRST = 0x100, WM_KEYLAST = 0x109;
constexpr UINT WM_MOUSEMOVE = 0x200, WM_LBUTTONDOWN = 0x201, WM_LBUTTONDBLCLK = 0x203, WM_RBUTTONDOWN = 0x204,
               WM_RBUTTONDBLCLK = 0x206, WM_MBUTTONDOWN = 0x207, WM_MBUTTONDBLCLK = 0x209;
constexpr UINT WM_NCLBUTTONDOWN = 0xA1, WM_NCLBUTTONDBLCLK = 0xA3, WM_NCRBUTTONDOWN = 0xA4, WM_NCRBUTTONDBLCLK = 0xA6,
               WM_NCMBUTTONDOWN = 0xA7, WM_NCMBUTTONDBLCLK = 0xA9;

QFont StatusFont() {
  QFont f("DejaVu Sans");
  f.setPixelSize(12);
  return f;
}

// Shared by CalcTipSize and Render, so text wraps when drawn just as it did when measured.
const int kDrawFlags = Qt::TextWordWrap | Qt::TextExpandTabs;

}  // namespace

namespace tiptext {

bool IsTwoPart(const std::string& text) { return text.find('\r') != std::string::npos; }

// Skips n carriage returns and takes what follows up to the next one: "A\rB" gives "B" for 1 and
// an empty string for 2.
std::string GetLine(const std::string& text, int n) {
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    const size_t cr = text.find('\r', start);
    if (cr == std::string::npos) return std::string();
    start = cr + 1;
  }
  const size_t end = text.find('\r', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The padding leaves room for the triangle Render draws: "A\rB" shows as "A  " first and "  B"
// second. A text without a carriage return gets no padding.
std::string Shown(const std::string& text, bool second) {
  if (!IsTwoPart(text)) return text;
  return second ? "  " + GetLine(text, 1) : GetLine(text, 0) + "  ";
}

QSize CalcTipSize(const QFontMetrics& fm, const std::string& shown, int maxWidth) {
  const QString text = QString::fromStdString(shown);
  int width = maxWidth;
  // Without a maximum width the widest line sets it, so nothing needs to wrap; otherwise the given
  // width is where wrapping starts.
  if (width <= 0) {
    for (const QString& line : text.split('\n')) width = qMax(width, fm.horizontalAdvance(line + "  "));
  }
  // The very tall rectangle leaves the height free to grow with the wrapped lines. A word too long
  // to wrap can make the result wider than asked, hence the qMax below.
  const QRect r = fm.boundingRect(QRect(0, 0, qMax(1, width), 1 << 20), kDrawFlags, text);
  return QSize(qMax(width, r.width()) + 5, r.height() + 5);
}

QRect FitToScreen(QRect tip, const QRect& screen, const QRect& toolWindow) {
  // Edges are computed as exclusive, since QRect::right() is one less than left plus width. On a
  // screen 1024 wide, a tip of width 100 at 1000 moves to 924.
  const int screenRight = screen.left() + screen.width();
  const int screenBottom = screen.top() + screen.height();
  if (tip.left() + tip.width() > screenRight) tip.moveLeft(screenRight - tip.width());
  // Tested after the right edge, so a tip wider than the screen keeps its beginning visible.
  if (tip.left() < screen.left()) tip.moveLeft(screen.left());
  if (tip.top() + tip.height() > screenBottom) tip.moveTop(toolWindow.top() - tip.height());
  return tip;
}

}  // namespace tiptext

CToolTipWnd::CToolTipWnd() : plat::CWnd(nullptr), m_font(StatusFont()) {}

CToolTipWnd::~CToolTipWnd() {
  // The filter sits on the application object, which may already be gone when the tip is
  // destroyed.
  if (qApp) qApp->removeEventFilter(this);
  KillTimer(kDelayTimer);
  KillTimer(kCheckTimer);
}

BOOL CToolTipWnd::Create(QWidget* owner) {
  m_owner = owner;
  setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  // The tip must not take activation from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setCursor(Qt::ArrowCursor);
  setGeometry(0, 0, 10, 10);
  m_font = StatusFont();
  m_bUsesStatusFont = 1;
  // Without tracking, Qt sends move events only while a button is held, and hovering would go
  // unnoticed. AddTool does the same for each tool window.
  if (owner) owner->setMouseTracking(true);
  // An application-wide filter sees events of every widget; eventFilter narrows them to the
  // owner's.
  qApp->installEventFilter(this);
  return TRUE;
}

BOOL CToolTipWnd::AddTool(QWidget* window, const char* text, const QRect* rect, UINT id) {
  if (!window) return FALSE;
  auto tool = std::make_unique<ToolInfo>();
  tool->window = window;
  tool->id = id;
  // The callback mark is an address, not a string, so it has to be compared before the text is
  // read.
  if (text == LPSTR_TEXTCALLBACK) {
    tool->textMode = -1;
  } else if (text) {
    tool->text = text;
  }
  tool->textColour = m_crDefaultText;
  tool->backColour = m_crDefaultBack;
  tool->maxWidth = m_nDefaultMaxWidth;
  const QRect local = rect ? *rect : QRect(QPoint(0, 0), window->size());
  // Converted once, here: a tool at (50, 30) in the owner with size 20 by 10 is stored as that
  // rectangle, and a later move or resize of the window does not update it. The window must be a
  // descendant of the owner for mapTo to work.
  if (m_owner && window != m_owner)
    tool->rect = QRect(window->mapTo(m_owner, local.topLeft()), local.size());
  else
    tool->rect = local;
  window->setMouseTracking(true);
  // Each tool is allocated separately, so m_pCurrent stays valid when the vector grows.
  m_tools.push_back(std::move(tool));
  return TRUE;
}

void CToolTipWnd::DelTool(QWidget* window, UINT id) {
  for (auto it = m_tools.begin(); it != m_tools.end();) {
    if ((*it)->window == window && (*it)->id == id) {
      // The current tool must be let go before it is erased, or m_pCurrent would point at freed
      // memory. The loop runs on because a window and id may have been added more than once.
      if (it->get() == m_pCurrent) {
        HideTip();
        m_pCurrent = nullptr;
      }
      it = m_tools.erase(it);
    } else {
      ++it;
    }
  }
}

const CToolTipWnd::ToolInfo* CToolTipWnd::FindTool(const QWidget* window, UINT id) const {
  for (const auto& t : m_tools)
    if (t->window == window && t->id == id) return t.get();
  return nullptr;
}

// Changes each tool with this window and id. A tip already on screen keeps its text until ShowTip
// next asks for it.
void CToolTipWnd::UpdateTipText(QWidget* window, const char* text, UINT id) {
  for (auto& t : m_tools) {
    if (t->window != window || t->id != id) continue;
    if (text == LPSTR_TEXTCALLBACK) {
      t->textMode = -1;
      t->text.clear();
    } else {
      t->textMode = 0;
      t->text = text ? text : "";
    }
  }
}

void CToolTipWnd::SetFont(const QFont& font, bool redraw) {
  m_font = font;
  const QFont s = StatusFont();
  m_bUsesStatusFont = (font.pixelSize() == s.pixelSize() && font.weight() == s.weight() &&
                       font.italic() == s.italic() && font.family() == s.family())
                          ? 1
                          : 0;
  if (redraw) update();
}

QPoint CToolTipWnd::CursorPos() const { return m_cursor ? m_cursor() : QCursor::pos(); }

std::string CToolTipWnd::GetToolText(ToolInfo* tool) {
  std::string text;
  if (tool->textMode == 0) {
    text = tool->text;
  } else {
    // The request lives on this stack frame and is read right after the send, so the owner has to
    // fill it before returning, and a string behind lpszText must outlive the handler.
    ToolTipTextRequest req;
    req.hwndFrom = Hwnd();
    req.toolId = tool->id;
    if (plat::HWND owner = kit::HwndOf(m_owner)) {
      plat::SendMessage(owner, kit::WM_NOTIFY, tool->id, reinterpret_cast<LPARAM>(&req));
      // Ends the buffer even if the owner filled all 80 characters.
      req.szText[sizeof req.szText - 1] = 0;
      text = req.lpszText ? std::string(req.lpszText) : std::string(req.szText);
    }
  }
  m_bTwoPart = tiptext::IsTwoPart(text);
  return text;
}

std::string CToolTipWnd::ShownText() const { return m_strShown; }

void CToolTipWnd::ShowTip(const QPoint& pt, bool second) {
  if (!m_pCurrent) return;
  m_bSecondShown = second;
  const std::string text = GetToolText(m_pCurrent);
  // An empty text leaves the window as it is, which for a new tool means no tip appears.
  if (text.empty()) return;
  m_strShown = tiptext::Shown(text, second);
  const QSize size = tiptext::CalcTipSize(QFontMetrics(m_font), m_strShown, m_pCurrent->maxWidth);
  QRect screen;
  // A supplied screen source wins, then the screen holding the point, then the primary one; the
  // fixed size is the last resort when there is no screen.
  if (m_screen) {
    screen = m_screen();
  } else if (QScreen* s = QGuiApplication::screenAt(pt)) {
    screen = s->geometry();
  } else if (QGuiApplication::primaryScreen()) {
    screen = QGuiApplication::primaryScreen()->geometry();
  } else {
    screen = QRect(0, 0, 1024, 768);
  }
  QRect toolWindow;
  if (m_pCurrent->window) toolWindow = QRect(m_pCurrent->window->mapToGlobal(QPoint(0, 0)), m_pCurrent->window->size());
  const QRect r = tiptext::FitToScreen(QRect(pt, size), screen, toolWindow);
  hide();
  setGeometry(r);
  show();
  update();
}

void CToolTipWnd::HideTip() { hide(); }

// Stops both timers first, so a delay or check begun for the previous tool cannot act on the new
// one, then clears the dismissed mark and starts the wait.
void CToolTipWnd::StartTool(ToolInfo* tool) {
  KillTimer(kDelayTimer);
  KillTimer(kCheckTimer);
  HideTip();
  m_bHidden = false;
  m_pCurrent = tool;
  SetTimer(kDelayTimer, m_nInitialDelay);
}

bool CToolTipWnd::IsOwnerWidget(QObject* o) const {
  if (!m_owner || !o || !o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  // isAncestorOf stops at window borders, so separate windows parented to the owner, such as this
  // tip, do not count.
  return w == m_owner || m_owner->isAncestorOf(w);
}

QWidget* CToolTipWnd::ChildFromPoint(const QPoint& screenPt) {
  if (!m_owner) return nullptr;
  QWidget* w = m_hitTest ? m_hitTest(screenPt) : QApplication::widgetAt(screenPt);
  // When the hit is the owner itself, its own child lookup gets a second try. Null means the point
  // is over the bare owner or outside it.
  if (w == m_owner) w = m_owner->childAt(m_owner->mapFromGlobal(screenPt));
  if (!w || w == m_owner || !m_owner->isAncestorOf(w)) return nullptr;
  return w;
}

CToolTipWnd::ToolInfo* CToolTipWnd::ToolFromPoint(const QPoint& screenPt) {
  QWidget* child = ChildFromPoint(screenPt);
  if (!child) return nullptr;
  const QPoint local = m_owner->mapFromGlobal(screenPt);
  for (auto& t : m_tools) {
    QWidget* tw = t->window;
    // The child found may lie deep inside a tool window, so ancestors match too. The first match
    // in adding order decides, and outside its rectangle the answer is null.
    if (!tw || (tw != child && !tw->isAncestorOf(child))) continue;
    if (!t->rect.contains(local)) return nullptr;
    for (auto& same : m_tools)
      if (same->window == tw && same->id == t->id) return same.get();
  }
  return nullptr;
}

// Tests only the stored rectangle, not which window is on top at that point.
bool CToolTipWnd::IsCursorInTool() const {
  if (!m_pCurrent || !m_owner) return false;
  return m_pCurrent->rect.contains(m_owner->mapFromGlobal(CursorPos()));
}

bool CToolTipWnd::IsCursorOverTip(const QPoint& screenPt) const { return isVisible() && geometry().contains(screenPt); }

void CToolTipWnd::OnTimer(uintptr_t id) {
  // A click or key may have come while a timer was pending; the timer then ends itself without
  // showing anything.
  if (!m_pCurrent || m_bHidden) {
    KillTimer(id);
    HideTip();
    m_bHidden = true;
    return;
  }
  if (id == kDelayTimer) {
    // The delay fires once per start. The tip appears only if the cursor is still inside the tool,
    // placed at the cursor plus m_offset.
    KillTimer(kDelayTimer);
    if (IsCursorInTool()) {
      ShowTip(CursorPos() + m_offset, false);
      m_nElapsed = 0;
      SetTimer(kCheckTimer, m_nCheckPeriod);
    }
  } else if (id == kCheckTimer) {
    // Time is counted in check periods: at 500 ms each, the sixth check reaches 3000 and the tip
    // goes, unless the cursor is over it.
    m_nElapsed += static_cast<int>(m_nCheckPeriod);
    const QPoint cur = CursorPos();
    ToolInfo* under = ToolFromPoint(cur);
    if (under && under != m_pCurrent) {
      KillTimer(kCheckTimer);
      HideTip();
      return;
    }
    if (IsCursorInTool() && m_nElapsed < m_nShowTime) return;
    // Keeps the tip up so it can be read or clicked; the timer runs on and checks again.
    if (IsCursorOverTip(cur)) return;
    KillTimer(kCheckTimer);
    HideTip();
  }
}

void CToolTipWnd::RelayEvent(UINT message, const QPoint& screenPt) {
  switch (message) {
    case WM_MOUSEMOVE: {
      ToolInfo* tool = ToolFromPoint(screenPt);
      if (tool) {
        if (tool != m_pCurrent && tool->window && tool->window->isVisible()) {
          // While the cursor is over the tip, a tool lying beneath it does not take over.
          if (!m_pCurrent || !IsCursorOverTip(screenPt)) StartTool(tool);
        }
      } else if (m_bHidden) {
        // After a dismissal, leaving the tool forgets it, so coming back counts as a new tool and
        // starts the delay again.
        m_pCurrent = nullptr;
      }
      break;
    }
    case WM_LBUTTONDOWN:
      // A left press over the tip leaves it up, because mousePressEvent uses that press to switch
      // parts.
      if (!IsCursorOverTip(screenPt)) {
        HideTip();
        m_bHidden = true;
      }
      break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK:
      HideTip();
      m_bHidden = true;
      break;
    default:
      if (message >= WM_KEYFIRST && message <= WM_KEYLAST) {
        HideTip();
        m_bHidden = true;
      }
  }
}

bool CToolTipWnd::eventFilter(QObject* watched, QEvent* e) {
  const QEvent::Type t = e->type();
  if ((t == QEvent::MouseMove || t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick ||
       t == QEvent::KeyPress) &&
      IsOwnerWidget(watched)) {
    if (t == QEvent::KeyPress) {
      // RelayEvent treats the whole key range alike, so one message stands for any key.
      RelayEvent(WM_KEYFIRST, CursorPos());
    } else {
      auto* me = static_cast<QMouseEvent*>(e);
      const QPoint g = me->globalPosition().toPoint();
      if (t == QEvent::MouseMove) {
        RelayEvent(WM_MOUSEMOVE, g);
      } else {
        const bool dbl = t == QEvent::MouseButtonDblClick;
        switch (me->button()) {
          case Qt::LeftButton:
            RelayEvent(dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, g);
            break;
          case Qt::RightButton:
            RelayEvent(dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN, g);
            break;
          case Qt::MiddleButton:
            RelayEvent(dbl ? WM_MBUTTONDBLCLK : WM_MBUTTONDOWN, g);
            break;
          default:
            break;
        }
      }
    }
  }
  // Only watches: returning false lets the event go on to its receiver.
  return false;
}

void CToolTipWnd::mousePressEvent(QMouseEvent*) {
  if (m_pCurrent && !m_bHidden) {
    // Passes the tip's present position, so the other part opens in the same place, though ShowTip
    // fits its new size to the screen again.
    if (m_bTwoPart) ShowTip(pos(), !m_bSecondShown);
    if (m_focusToRestore) m_focusToRestore->setFocus();
  }
}

QImage CToolTipWnd::Render() {
  QImage img(qMax(1, width()), qMax(1, height()), QImage::Format_RGB32);
  img.fill(Qt::transparent);
  if (!m_pCurrent || m_strShown.empty()) return img;
  QPainter p(&img);
  // The default mark has its top byte set, which no 0x00BBGGRR colour has, so black can still be
  // chosen explicitly.
  const COLORREF back = m_pCurrent->backColour == kTipDefaultColour ? kit::theme::kTipBack : m_pCurrent->backColour;
  const COLORREF fore = m_pCurrent->textColour == kTipDefaultColour ? kit::theme::kTipText : m_pCurrent->textColour;
  p.fillRect(img.rect(), ColorFromRef(back));
  p.setPen(ColorFromRef(kit::theme::kTipBorder));
  // A one-pixel outline covers one pixel more than the given size, hence the minus one.
  p.drawRect(0, 0, img.width() - 1, img.height() - 1);
  p.setRenderHint(QPainter::TextAntialiasing);
  p.setFont(m_font);
  p.setPen(ColorFromRef(fore));
  const QRect text(m_marginLeft, m_marginTop, img.width() - m_marginLeft - m_marginRight,
                   img.height() - m_marginTop - m_marginBottom);
  p.drawText(text, kDrawFlags, QString::fromStdString(m_strShown));
  if (m_bTwoPart) {
    // The part marker: a small triangle in the two-space padding.
    const QFontMetrics fm(m_font);
    const int h = fm.height() - 2;
    // Points right at the right edge for the first part and left at the left edge for the second.
    // With an average character width of 7, w is 4; in a tip 100 wide the first triangle runs from
    // x = 100 - 3 - 4 - 2 = 91 to 95.
    const int w = qMax(3, fm.averageCharWidth() / 2 + 1);
    const int top = m_marginTop + 1;
    QPolygon tri;
    if (!m_bSecondShown) {
      const int x = img.width() - m_marginRight - w - 2;
      tri << QPoint(x, top) << QPoint(x + w, top + h / 2) << QPoint(x, top + h) << QPoint(x, top);
    } else {
      const int x = m_marginLeft + 2;
      tri << QPoint(x + w, top) << QPoint(x, top + h / 2) << QPoint(x + w, top + h) << QPoint(x + w, top);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(ColorFromRef(fore));
    p.drawPolygon(tri);
  }
  return img;
}

void CToolTipWnd::paintEvent(QPaintEvent*) {
  if (!m_pCurrent || m_strShown.empty()) return;
  QPainter p(this);
  p.drawImage(0, 0, Render());
}
