/*
 * Serves as the base of the configuration pages: it colours a page and its controls, builds the
 * common template without controls, and reaches files, messages and the server type through the
 * host. A page reports the camera it shows through SetLiveCamera, which tells the host of each
 * change so that live pictures can be matched to the page.
 */
#include "config/wnd/ConfigPage.h"

#include <QLabel>
#include <QPalette>
#include <cstdio>

#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "session/DvrClientApp.h"

CConfigPage::CConfigPage(IConfigPageHost& host, plat::DlgTemplate tmpl)
    : plat::CFormView(std::move(tmpl)), m_host(host) {}

CConfigPage::~CConfigPage() = default;

BOOL CConfigPage::Create(const char* className, const char* windowName, DWORD style, const QRect& rect, QWidget* parent,
                         UINT id, void* context) {
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x1A, 0x1F, 0x26));
  pal.setColor(QPalette::WindowText, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Text, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Base, QColor(0x10, 0x14, 0x19));
  pal.setColor(QPalette::Button, QColor(0x2C, 0x34, 0x40));
  pal.setColor(QPalette::ButtonText, QColor(0xE6, 0xEA, 0xEF));
  pal.setColor(QPalette::Highlight, QColor(0x2F, 0x8F, 0xE8));
  setPalette(pal);
  // The loop below needs the controls, which exist only once the base class has built the
  // template; on failure nothing further is styled.
  if (!plat::CFormView::Create(className, windowName, style, rect, parent, id, context)) return FALSE;
  // Under the application's style sheet children do not inherit the page's
  // palette: the template's controls get it themselves.
  for (QWidget* w : findChildren<QWidget*>()) w->setPalette(pal);
  // The style sheet's own text colour wins over a palette: texts of the page's
  // controls are set light here once for every page.
  setStyleSheet(QStringLiteral("QLabel, QCheckBox, QRadioButton, QGroupBox { color: #E6EAEF; }"));
  return TRUE;
}

plat::DlgTemplate CConfigPage::PageTemplate(UINT id, int pointSize) {
  plat::DlgTemplate t;
  t.id = id;
  t.cx = 426;
  t.cy = 320;
  t.font = "System";
  t.pointSize = pointSize;
  return t;
}

// The precision pads with a zero and never cuts: 5 gives 05, 12 gives 12 and 100 gives 100.
std::string CConfigPage::TwoDigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof(buf), "%.2d", n);
  return buf;
}

void CConfigPage::SetAxisLabelPixelSize(int pixelSize) {
  // Only direct children with the object name 0 are touched; labels inside nested widgets are not
  // searched.
  for (QLabel* l : findChildren<QLabel*>(QStringLiteral("0"), Qt::FindDirectChildrenOnly)) {
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    l->setFont(f);
  }
}

void CConfigPage::SetLiveCamera(int camera) {
  // Cameras 0 to 15 pass and -1 means none; 16 or -2 turns into -1.
  if (camera < -1 || camera > 15) camera = -1;
  // exchange returns the old value, so setting the same camera again does not call the host.
  if (m_nLiveCamera.exchange(camera) == camera) return;
  m_host.OnLiveCameraChanged(*this);
}

int CConfigPage::ServerType() const { return m_host.App().Server().Type(); }

std::string CConfigPage::DataFile(const std::string& name) const {
  return plat::ResolveCaseInsensitive(plat::JoinPath(m_host.DataFolder(), name));
}

int CConfigPage::Message(const std::string& text, const std::string& caption, UINT flags) {
  return plat::MessageBox(m_host.MainWindow(), text, caption, flags);
}
