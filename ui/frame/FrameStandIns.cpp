/*
 * Fills the main window's places with skinned panels whose buttons are disabled, and supplies a
 * silent audio service and a looping alarm sound. CSkinPanelStandIn does the loading and painting;
 * the constructors of the derived panels pass it a skin name, bitmap elements and button numbers.
 * Two panels do more: the pan/tilt one passes commands on to the session, and the page bar builds
 * a further panel as page host when first shown. OnCreate has to run before the first paint,
 * because it fills the bitmaps that paintEvent reads.
 */
#include "ui/frame/FrameStandIns.h"

#include <QFileInfo>
#include <QPainter>
#include <QSoundEffect>
#include <QUrl>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "protocol/ModelFamily.h"
#include "session/DvrClientApp.h"
#include "ui/frame/MainFrame.h"
#include "ui/kit/VolumeSlider.h"

// ---- skinned panels ----

CSkinPanelStandIn::CSkinPanelStandIn(std::string skin, std::vector<Piece> pieces, std::vector<DWORD> buttons)
    : m_strSkin(std::move(skin)), m_pieces(std::move(pieces)), m_buttonIds(std::move(buttons)) {
  // With this attribute Qt does not clear the background, so paintEvent has to cover the whole
  // rectangle itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CSkinPanelStandIn::~CSkinPanelStandIn() = default;

int CSkinPanelStandIn::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), m_strSkin, this);
  m_bitmaps.resize(m_pieces.size());
  for (size_t i = 0; i < m_pieces.size(); ++i) m_skin.LoadBitmap(m_pieces[i].element, m_bitmaps[i]);
  for (DWORD id : m_buttonIds) {
    // Each button is its own heap object, so its address stays the same when m_buttons grows.
    auto b = std::make_unique<CSkinButton>();
    m_skin.CreateButton("", id, 0, 0, *b, 0);
    b->m_bEnabled = 0;
    b->EnableWindow(false);
    m_buttons.push_back(std::move(b));
  }
  return 0;
}

void CSkinPanelStandIn::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  for (size_t i = 0; i < m_pieces.size(); ++i) {
    const CSkinBitmap& b = m_bitmaps[i];
    // For piece {7, 80} drawing starts at bitmap column 80 and is 80 columns narrower, yet still
    // lands at m_rect.left.
    const int sx = m_pieces[i].sourceX;
    b.DrawPart(p, b.m_rect.left, b.m_rect.top, sx, 0, b.m_nWidth - sx, b.m_nHeight);
  }
}

CPlaybackBarStandIn::CPlaybackBarStandIn()
    : CSkinPanelStandIn("Data09", {{17, 0}, {14, 0}, {19, 0}, {20, 0}, {21, 0}, {22, 0}},
                        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) {}

CSearchCalendarStandIn::CSearchCalendarStandIn()
    : CSkinPanelStandIn("Data15", {{6, 0}, {7, 80}, {9, 0}}, {0, 1, 2, 3, 4, 5, 8}) {}

CCalendarStandIn::CCalendarStandIn() : CSkinPanelStandIn("Data23", {{0, 0}}, {}) {}

CPanTiltStandIn::CPanTiltStandIn(IFrameServices& frame)
    : CSkinPanelStandIn("Data12", {{13, 0}, {14, 80}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), m_frame(frame) {}

int CPanTiltStandIn::GetCurrentCamera() const {
  // The display counts cameras from 0, the pan/tilt commands from 1: camera 4 there is 5 here, and
  // without a display the answer is 1.
  return (m_frame.Display() ? m_frame.Display()->PanTiltCamera() : 0) + 1;
}

void CPanTiltStandIn::SendPTZCommand(int camera, int command, int parameter, int extra) {
  CDvrClientApp* app = CDvrClientApp::Get();
  if (!app || camera < 1 || camera > 16) return;
  // The shared pointer keeps this server info alive while cam is in use.
  const std::shared_ptr<const CServerInfo> info = app->Server().Info();
  const CCameraInfo& cam = info->Camera(camera - 1);
  if (!cam.Present() || cam.PtzModel() == "NONE") return;
  // The camera goes out counted from 1; the other values are cut to their low 8 bits.
  app->SendPtzCommand(static_cast<uint8_t>(camera), static_cast<uint8_t>(command), static_cast<uint8_t>(parameter),
                      static_cast<uint8_t>(extra));
}

CDetailPanTiltStandIn::CDetailPanTiltStandIn()
    : CSkinPanelStandIn("Data11", {{24, 0}, {25, 80}, {26, 0}, {27, 0}, {28, 0}},
                        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {}

CImagePanelStandIn::CImagePanelStandIn()
    : CSkinPanelStandIn("Data13", {{12, 0}, {13, 80}, {14, 0}, {15, 0}}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {}

CPageBarStandIn::CPageBarStandIn(IFrameServices& frame)
    : CSkinPanelStandIn("Data06", {{6, 0}}, {0, 1, 2, 3, 4, 5}), m_frame(frame) {}

void CPageBarStandIn::CreateServerPages(int modelType, bool create) {
  const ModelFamily& f = ModelFamilyOf(modelType);
  // Family kNone leaves the name alone; otherwise create = false clears it, whichever family was
  // set.
  if (f.key != ServerFamily::kNone) family = create ? f.name : "";
}

void CPageBarStandIn::ShowPageHost(bool show) {
  hostShown = show;
  QWidget* frame = window();
  // window() gives the panel itself when it has no parent, and then there is no frame to hold the
  // host.
  if (!frame || frame == this) return;
  if (show && !m_host) {
    // The administrator password page comes first in configuration; its
    // empty face stands for the page host.
    m_host = std::make_unique<CSkinPanelStandIn>("Data19", std::vector<Piece>{{12, 0}},
                                                 std::vector<DWORD>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11});
    const bool wide = TraitsOf(m_frame.VendorCode()).remoteBackup;
    m_host->Create(wide ? SkinRect{14, 31, 899, 694} : SkinRect{16, 24, 869, 664}, frame, 0, false);
  }
  if (m_host) {
    m_host->setVisible(show);
    if (show) m_host->raise();
  }
}

// ---- services ----

namespace {

class NullMasterVolume : public IMasterVolume {
 public:
  bool IsOpen() const override { return true; }
  void SetVolume(int level) override { level_ = level; }
  int level_ = 5;
};

class QtAlarmSound : public IAlarmSound {
 public:
  bool PlayLooped(const std::string& path) override {
    const QString file = QString::fromStdString(plat::NormalizeSeparators(path));
    // A refused file leaves a sound that is already playing untouched.
    if (file.isEmpty() || !QFileInfo(file).isReadable()) return false;
    if (!effect_) effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(file));
    effect_->setLoopCount(QSoundEffect::Infinite);
    effect_->play();
    return true;
  }
  void StopAll() override {
    if (effect_) effect_->stop();
  }

 private:
  std::unique_ptr<QSoundEffect> effect_;
};

}  // namespace

bool CNullAudio::OpenMasterVolume(int* value) {
  // Made once, so a second opening returns the level last set instead of 5; before the first,
  // MasterVolume() is null.
  if (!m_pVolume) m_pVolume = std::make_unique<NullMasterVolume>();
  if (value) *value = static_cast<NullMasterVolume*>(m_pVolume.get())->level_;
  return true;
}

IMasterVolume* CNullAudio::MasterVolume() { return m_pVolume.get(); }

std::unique_ptr<IAlarmSound> MakeAlarmSound() { return std::make_unique<QtAlarmSound>(); }
