/*
 * Shows one line of text on a picture until OK is clicked, either modeless through Create or modal
 * through DoModal. Both paths go through OnInitDialog, which makes the button if needed and puts
 * the window at its starting place. Painting and Render share Draw, and the three mouse handlers
 * move the frameless window by its title strip.
 */
#include "ui/kit/SkinDialog.h"

#include <QFont>
#include <QMouseEvent>
#include <QPainter>

#include "platform/wnd/MessageBox.h"

CSkinDialog::CSkinDialog(QWidget* parent) : plat::CDialogWnd(parent) {
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setWindowTitle("Message");
  m_face = LoadResourceBitmap(kFaceBitmap);
}

CSkinDialog::~CSkinDialog() = default;

void CSkinDialog::EnsureOkButton() {
  if (m_pOk) return;
  m_pOk = std::make_unique<CRepeatButton>();
  m_pOk->LoadBitmap(kOkBitmap);
  m_pOk->Create("OK", true, SkinRect{174, 213, 276, 240}, this, kOkId);
  QObject::connect(m_pOk.get(), &CRepeatButton::clicked, this, [this](UINT) { OnOK(); });
}

BOOL CSkinDialog::Create(QWidget* parent) {
  // The flags are passed again because setParent with a parent alone would drop the window type
  // and embed the dialog in its parent.
  if (parent) setParent(parent, windowFlags());
  setModal(false);
  EnsureOkButton();
  OnInitDialog();
  hide();
  return TRUE;
}

BOOL CSkinDialog::OnInitDialog() {
  EnsureOkButton();
  m_rcDrag = QRect(0, 0, 450, 53);
  m_rcWindow = QRect(0, 0, kWidth, kHeight);
  setGeometry(287, 259, kWidth, 250);
  return TRUE;
}

int CSkinDialog::DoModal() {
  OnInitDialog();
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

void CSkinDialog::ShowText(const std::string& text) {
  m_strText = text;
  repaint();
}

void CSkinDialog::OnOK() {
  hide();
  // Sets the result that exec returns in DoModal, which becomes IDOK; exec reads it only after
  // this handler has returned.
  done(QDialog::Accepted);
}

void CSkinDialog::Draw(QPainter& p) const {
  if (!m_face.isNull()) p.drawImage(QPoint(0, 0), m_face, QRect(0, 0, kWidth, kHeight));
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(51, 51, 51));
  p.drawRect(kPanel);
  QFont f("DejaVu Sans");
  f.setPixelSize(18);
  f.setWeight(QFont::Normal);
  f.setStyleStrategy(QFont::PreferAntialias);
  p.setFont(f);
  p.setPen(QColor(163, 255, 2));
  p.setClipRect(kTextClip);
  p.drawText(kTextClip, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::fromStdString(m_strText));
  p.setClipping(false);
}

// Holds just what Draw paints, so the OK button, a window of its own, is not in the picture.
QImage CSkinDialog::Render() const {
  QImage img(kWidth, kHeight, QImage::Format_RGB32);
  img.fill(Qt::black);
  QPainter p(&img);
  Draw(p);
  return img;
}

void CSkinDialog::paintEvent(QPaintEvent*) {
  QPainter p(this);
  Draw(p);
}

void CSkinDialog::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && m_rcDrag.contains(e->position().toPoint())) {
    m_bDragging = true;
    m_ptAnchor = e->globalPosition().toPoint();
    m_ptWindowStart = pos();
    grabMouse();
    e->accept();
    return;
  }
  plat::CDialogWnd::mousePressEvent(e);
}

void CSkinDialog::mouseMoveEvent(QMouseEvent* e) {
  if (m_bDragging) {
    // Measured from the start of the drag in screen coordinates, as local ones shift with the
    // window. A press at (300, 20) dragged to (310, 40) moves the window by (10, 20) from
    // m_ptWindowStart.
    const QPoint offset = e->globalPosition().toPoint() - m_ptAnchor;
    setGeometry(QRect(m_ptWindowStart + offset, QSize(kWidth, kHeight)));
    e->accept();
    return;
  }
  plat::CDialogWnd::mouseMoveEvent(e);
}

void CSkinDialog::mouseReleaseEvent(QMouseEvent* e) {
  if (m_bDragging && e->button() == Qt::LeftButton) {
    m_bDragging = false;
    releaseMouse();
    e->accept();
    return;
  }
  plat::CDialogWnd::mouseReleaseEvent(e);
}
