/*
 * Shows buffering progress for the MPEG-4 streams and keeps the main window disabled meanwhile.
 * Start sets the mode and range, StepIt advances the bar, and either Finish or OnCancel has to
 * follow, since these enable the main window again.
 */
#include "ui/video/DlgMp4Buffering.h"

#include <QKeyEvent>

#include "session/DvrClientApp.h"
#include "ui/frame/DlgStyle.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "video/mp4/Mp4Streams.h"

CDlgMp4Buffering::CDlgMp4Buffering(IFrameServices& frame, CMp4Streams& streams)
    : plat::CDialogWnd(nullptr, Qt::Dialog | Qt::FramelessWindowHint), m_frame(frame), m_streams(streams) {
  // A window of its own: disabling the main window leaves CANCEL usable.
  setModal(false);
  framestyle::ApplyDialogLook(this);
  setWindowTitle("Data Buffering");
  setFixedSize(320, 106);
  setStyleSheet(styleSheet() + " CDlgMp4Buffering { border: 1px solid #2F8FE8; }");
  m_pCaption = new QLabel(this);
  m_pCaption->setGeometry(16, 10, 288, 20);
  QFont f = m_pCaption->font();
  f.setBold(true);
  m_pCaption->setFont(f);
  m_progress.Create(true, SkinRect{16, 38, 304, 58}, this, 8625);
  m_progress.SetRange(0, 100);
  m_pCancel = new QPushButton("CANCEL", this);
  m_pCancel->setGeometry(100, 66, 120, 30);
  m_pCancel->setAutoDefault(false);
  QObject::connect(m_pCancel, &QPushButton::clicked, [this] { OnCancel(); });
}

CDlgMp4Buffering::~CDlgMp4Buffering() = default;

std::string CDlgMp4Buffering::Caption() const { return m_pCaption->text().toStdString(); }

void CDlgMp4Buffering::Start(const std::string& caption, int mode, int upper) {
  m_nMode = mode;
  m_pCaption->setText(QString::fromStdString(caption));
  m_progress.SetRange(0, upper);
  m_progress.SetPos(0);
  // Centres on the main window, frame included: over one of 1024 x 768 at 0, 0 the dialog lands at
  // 352, 331.
  const QRect r = m_frame.MainWindow()->frameGeometry();
  move(r.left() + (r.width() - width()) / 2, r.top() + (r.height() - height()) / 2);
  m_frame.MainWindow()->setEnabled(false);
  setEnabled(true);
  show();
  raise();
}

void CDlgMp4Buffering::StepIt() {
  int lower = 0, upper = 0;
  m_progress.GetRange(lower, upper);
  // Stops at the upper bound, so extra steps are harmless.
  if (m_progress.GetPos() < upper) m_progress.SetPos(m_progress.GetPos() + 1);
}

void CDlgMp4Buffering::Finish() {
  hide();
  m_frame.MainWindow()->setEnabled(true);
}

// Search mode only cancels the buffering. Any other mode ends live streaming and asks for the
// channel's ordinary live video again.
void CDlgMp4Buffering::OnCancel() {
  hide();
  if (m_nMode == kModeSearch) {
    m_streams.Search().CancelBuffering();
  } else {
    // Read before the streaming ends, as the channel may not be available afterwards.
    const int channel = m_streams.Live().Channel();
    m_streams.Live().EndLiveStreaming();
    if (channel >= 0 && channel < 16 && m_frame.CameraExists(channel) && m_frame.IsChannelShown(channel) &&
        m_frame.CameraPermitted(channel))
      m_frame.App().RequestLiveVideo(static_cast<uint8_t>(channel));
  }
  m_frame.MainWindow()->activateWindow();
  m_frame.MainWindow()->raise();
  m_frame.MainWindow()->setEnabled(true);
}

// Swallows Enter and Escape. Default dialog handling could close the window without OnCancel,
// leaving the main window disabled.
void CDlgMp4Buffering::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
    e->accept();
    return;
  }
  plat::CDialogWnd::keyPressEvent(e);
}
