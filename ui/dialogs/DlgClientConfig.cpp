/*
 * Shows the client's settings in a modal dialog, and on OK writes them to the settings file and
 * applies most of them to the running client. The constructor builds the controls at fixed places
 * and files them under their ids, and the other methods reach them through that map. DoModal fills
 * them by OnInitDialog before the event loop starts, since the loop blocks until the dialog
 * closes. While it is open, the handlers adjust the layout and the dialog's copies of the values.
 * OnOK stores one group after another and leaves the dialog open if the interval is refused.
 */
#include "ui/dialogs/DlgClientConfig.h"

#include <QEvent>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/wnd/FileDialog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Registry.h"
#include "protocol/DirectoryRecords.h"
#include "protocol/DvrTypes.h"
#include "session/DvrClientApp.h"
#include "ui/frame/ClientConfig.h"
#include "ui/frame/DlgStyle.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/Language.h"

namespace {

constexpr const char* kSection = "FORM_CLIENTCONFIG";
constexpr const char* kRegistryKey = "HKLM\\SOFTWARE\\Morrow\\Client";

// The number typed into a field; false when it holds none.
bool ParseNumber(const QString& text, long* value) {
  // Blanks around the number are accepted, a blank field is not.
  const std::string s = text.trimmed().toStdString();
  if (s.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an old value would make a
  // good number fail.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // The number must reach the end of the text: "120" passes, "12a" does not. On failure the
  // caller's value stays untouched.
  if (errno != 0 || !end || *end != '\0') return false;
  *value = v;
  return true;
}

}  // namespace

// Places a new control and records it under its id, which is how Control finds it later. The
// widget already has the dialog as its parent, and Qt deletes it with the dialog. Returning the
// concrete type lets the caller go on setting it up.
template <class T>
T* CDlgClientConfig::Add(UINT id, T* widget, int x, int y, int w, int h) {
  widget->setGeometry(x, y, w, h);
  widget->setObjectName(QString("ctl%1").arg(id));
  m_controls[id] = widget;
  return widget;
}

CDlgClientConfig::CDlgClientConfig(IFrameServices& frame, QWidget* parent)
    : plat::CDialogWnd(parent ? parent : frame.MainWindow()), m_frame(frame) {
  setWindowFlags(Qt::Dialog);
  setWindowTitle("Client Configuration");
  framestyle::ApplyDialogLook(this);
  // Group boxes first, so that the controls lie above them.
  Add(kDigitalOutGroup, new QGroupBox(this), 12, 8, 456, 96);
  Add(kMotionGroup, new QGroupBox(this), 12, 110, 456, 56);
  Add(kScaleGroup, new QGroupBox(this), 12, 172, 456, 60);
  Add(kQualityGroup, new QGroupBox(this), 12, 238, 456, 76);
  // Covers the same area as the scale and quality groups together: 172 + 142 = 314, where the
  // quality group also ends (238 + 76). OnInitDialog shows one set and hides the other.
  Add(kProgramGroup, new QGroupBox(this), 12, 172, 456, 142);
  Add(kSearchGroup, new QGroupBox(this), 12, 320, 456, 56);

  Add(kBeepCheck, new QCheckBox("Beep on Digital Out (D/O)", this), 28, 32, 420, 24);
  Add(kSoundLabel, new QLabel("D/O Sound File", this), 28, 66, 110, 26);
  Add(kSoundEdit, new QLineEdit(this), 140, 64, 252, 28);
  auto* browse = Add(kSoundBrowse, new QPushButton("...", this), 398, 64, 56, 28);
  Add(kMotionCheck, new QCheckBox("Beep on Motion PopUp", this), 28, 132, 420, 24);

  auto* original = Add(kScaleOriginal, new QRadioButton("Original", this), 28, 196, 136, 26);
  auto* medium = Add(kScaleMedium, new QRadioButton("Medium", this), 170, 196, 136, 26);
  auto* small = Add(kScaleSmall, new QRadioButton("Small", this), 312, 196, 136, 26);
  // The button ids are the live scale values themselves: OnInitDialog selects a button by the
  // setting, and OnOK stores the checked id.
  m_scaleGroup.addButton(original, 0);
  m_scaleGroup.addButton(medium, 1);
  m_scaleGroup.addButton(small, 2);
  auto* slider = Add(kQualitySlider, new QSlider(Qt::Horizontal, this), 28, 260, 424, 26);
  slider->setRange(1, 15);
  slider->setTickPosition(QSlider::TicksBelow);
  Add(kQualityLow, new QLabel(this), 28, 288, 150, 20);
  auto* high = Add(kQualityHigh, new QLabel(this), 302, 288, 150, 20);
  high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

  for (int k = 0; k < 3; ++k) {
    // The rows start at 194, 232 and 270, inside the program group that ends at 314.
    const int y = 194 + 38 * k;
    Add(kProgramLabel[k], new QLabel(QString("Program %1").arg(k + 1), this), 28, y + 2, 80, 26);
    Add(kProgramName[k], new QLineEdit(this), 108, y, 96, 28);
    Add(kProgramPath[k], new QLineEdit(this), 210, y, 186, 28);
    auto* b = Add(kProgramBrowse[k], new QPushButton("...", this), 402, y, 52, 28);
    // A push button in a QDialog is auto-default unless told otherwise and would take Enter while
    // it has the focus. Turning that off here, and for the other buttons below, leaves Enter to
    // OK.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, k] { OnBrowseProgram(k); });
  }

  Add(kIntervalLabel, new QLabel(this), 28, 342, 200, 26);
  auto* interval = Add(kIntervalEdit, new QLineEdit(this), 230, 340, 98, 28);
  interval->setMaxLength(6);
  // Lets eventFilter see the edit lose the focus; the destructor takes the filter off again.
  interval->installEventFilter(this);
  Add(kIntervalUnit, new QLabel(this), 336, 342, 60, 26);

  Add(kIpServerCheck, new QCheckBox("Support", this), 28, 388, 420, 24);
  Add(kIpAddressLabel, new QLabel("Address", this), 28, 420, 70, 26);
  Add(kIpAddressEdit, new QLineEdit(this), 100, 418, 200, 28)->setMaxLength(255);
  Add(kIpPortLabel, new QLabel("Port", this), 312, 420, 40, 26);
  Add(kIpPortEdit, new QLineEdit(this), 356, 418, 98, 28)->setMaxLength(6);
  Add(kVersionText, new QLabel(this), 12, 460, 456, 22);

  auto* ok = Add(kOk, new QPushButton("OK", this), 268, 496, 96, 32);
  ok->setDefault(true);
  auto* cancel = Add(kCancel, new QPushButton("Cancel", this), 372, 496, 96, 32);
  cancel->setAutoDefault(false);
  browse->setAutoDefault(false);
  setFixedSize(480, 540);

  connect(Get<QCheckBox>(kBeepCheck), &QCheckBox::clicked, this, [this] { OnBeepClicked(); });
  connect(browse, &QPushButton::clicked, this, [this] { OnBrowseSound(); });
  connect(Get<QCheckBox>(kIpServerCheck), &QCheckBox::clicked, this, [this] { OnIpServerClicked(); });
  connect(slider, &QSlider::sliderReleased, this, [this] { OnQualityChanged(); });
  connect(slider, &QSlider::valueChanged, this, [this] { OnQualityChanged(); });
  connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
  connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The child widgets are deleted by the base class after this body, so the edit still exists here.
CDlgClientConfig::~CDlgClientConfig() { Control(kIntervalEdit)->removeEventFilter(this); }

// Gives null for an id that was never added. Most callers use the result unchecked, so an id they
// name must have been added in the constructor.
QWidget* CDlgClientConfig::Control(UINT id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Check boxes, radio buttons and push buttons share the first branch through their common base. A
// control of another type, or an unknown id, is left as it is.
void CDlgClientConfig::SetCaption(UINT id, const char* key, const char* def) {
  const QString text = QString::fromStdString(m_frame.Text(kSection, key, def));
  QWidget* w = Control(id);
  if (auto* b = qobject_cast<QAbstractButton*>(w))
    b->setText(text);
  else if (auto* l = qobject_cast<QLabel*>(w))
    l->setText(text);
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    g->setTitle(text);
}

BOOL CDlgClientConfig::OnInitDialog() {
  const CClientSettings& settings = m_frame.App().Settings();
  // 1. The running values into the dialog's data and its controls.
  m_nTimerInterval = settings.SearchTimerInterval();
  // Must come out as 0, 1 or 2, because the button group returns null for an id it does not hold
  // and the result is used directly below.
  m_nLiveScale = clientconfig::ClampLiveScale(settings.LiveScale());
  m_nLiveQuality = clientconfig::ClampLiveQuality(settings.LiveQuality());
  // If this moves the slider, valueChanged runs OnQualityChanged, which copies the same quality
  // back.
  Get<QSlider>(kQualitySlider)->setValue(m_nLiveQuality);
  Get<QLineEdit>(kIntervalEdit)->setText(QString::number(m_nTimerInterval));
  m_scaleGroup.button(m_nLiveScale)->setChecked(true);

  // 2. The alarm sound.
  const std::string wave = m_frame.AlarmBeep().WavePath();
  // An empty path is shown as the default sound's name; OnOK turns that name back into an empty
  // path.
  Get<QLineEdit>(kSoundEdit)->setText(QString::fromStdString(wave.empty() ? kDefaultSound : wave));
  Get<QCheckBox>(kBeepCheck)->setChecked(m_frame.AlarmBeep().enabled != 0);
  Get<QCheckBox>(kMotionCheck)->setChecked(m_frame.AlarmBeep().onMotion != 0);
  // setChecked does not emit clicked, so the handler is called by hand to bring the sound row and
  // the frame in line with the box. The directory server's box below needs the same.
  OnBeepClicked();

  // 3. The directory server, from the file.
  clientconfig::Defaults defaults;
  defaults.ipServerAddress = ipserver::DefaultAddress();
  const ClientSettings file = clientconfig::Read(clientconfig::PathIn(m_frame.DataFolder()), defaults);
  Get<QCheckBox>(kIpServerCheck)->setChecked(file.ipServerEnable != 0);
  Get<QLineEdit>(kIpAddressEdit)->setText(QString::fromStdString(file.ipServerAddress));
  Get<QLineEdit>(kIpPortEdit)->setText(QString::number(file.ipServerPort));
  OnIpServerClicked();

  // 4. The version line.
  std::string version;
  if (!plat::Registry::ReadString(kRegistryKey, "Version", &version)) version = "Unkown";
  // With the version cut to 255 characters, the longest line stays near 320, well within the
  // buffer.
  if (version.size() > 255) version.resize(255);
  char line[600];
  CDvrClientApp& app = m_frame.App();
  // The server's version is asked for only while the link is up, and shown only if that server's
  // traits want it.
  if (app.Link().IsUp() && app.Server().Traits().showsServerVersion)
    std::snprintf(line, sizeof line, "[Server Version : %d.%d]  [Client Version : %s]", app.Server().VersionHi(),
                  app.Server().VersionLo(), version.c_str());
  else
    std::snprintf(line, sizeof line, "[Client Version : %s]", version.c_str());
  Get<QLabel>(kVersionText)->setText(line);

  // 5. The edition: external programs (5, 6) or live scale and quality.
  const bool programs = TraitsOf(m_frame.VendorCode()).alarmPrograms;
  for (UINT id : {kProgramGroup, kProgramLabel[0], kProgramLabel[1], kProgramLabel[2], kProgramName[0], kProgramName[1],
                  kProgramName[2], kProgramPath[0], kProgramPath[1], kProgramPath[2], kProgramBrowse[0],
                  kProgramBrowse[1], kProgramBrowse[2]})
    Control(id)->setVisible(programs);
  for (UINT id : {kScaleGroup, kScaleOriginal, kScaleMedium, kScaleSmall, kQualityGroup, kQualitySlider, kQualityLow,
                  kQualityHigh})
    Control(id)->setVisible(!programs);
  // In the other editions these fields stay hidden and empty, and OnOK skips them under the same
  // condition.
  if (programs) {
    for (int k = 0; k < 3; ++k) {
      Get<QLineEdit>(kProgramName[k])->setText(QString::fromStdString(settings.ProgramName(k)));
      Get<QLineEdit>(kProgramPath[k])->setText(QString::fromStdString(settings.ProgramPath(k)));
    }
  }

  // 6. Captions.
  SetCaption(kBeepCheck, "Beep");
  // Controls without a call in this list, such as the program labels and the directory server's
  // box and labels, keep the constructor's text.
  SetCaption(kMotionCheck, "BeepMotion");
  SetCaption(kDigitalOutGroup, "DigitalOut");
  SetCaption(kSoundLabel, "StaticBeep");
  SetCaption(kMotionGroup, "MotionPopup");
  SetCaption(kSearchGroup, "SearchSpeed");
  SetCaption(kIntervalLabel, "Interval");
  SetCaption(kIntervalUnit, "msec");
  SetCaption(kOk, "Ok");
  SetCaption(kCancel, "Cancel");
  SetCaption(kScaleGroup, "LiveScale", "Live Scale");
  SetCaption(kScaleOriginal, "ORIGINAL", "Original");
  SetCaption(kScaleMedium, "MEDIUM", "Medium");
  SetCaption(kScaleSmall, "SMALL", "Small");
  SetCaption(kQualityGroup, "LIVEQ", "Live Quality");
  SetCaption(kQualityLow, "LOW");
  SetCaption(kQualityHigh, "HIGH");

  // 7. The longer Portuguese texts of the edition with vendor code 3.
  if (TraitsOf(m_frame.VendorCode()).remoteBackup && GetLanguageIndex() == kLangPortuguese) {
    // The label grows from 200 to 250 pixels, so the edit and the unit have to move right with it.
    // It now ends at 295, the edit runs from 300 to 398, and the unit from 405 to 455, still
    // inside the group that ends at 468.
    Control(kIntervalLabel)->setGeometry(45, 337, 250, 28);
    Control(kIntervalEdit)->setGeometry(300, 335, 98, 28);
    Control(kIntervalUnit)->setGeometry(405, 337, 50, 28);
  }
  return TRUE;
}

int CDlgClientConfig::DoModal() {
  OnInitDialog();
  // Closing the window without OK counts as Cancel too.
  return exec() == QDialog::Accepted ? plat::IDOK : plat::IDCANCEL;
}

void CDlgClientConfig::OnBeepClicked() {
  const bool on = Get<QCheckBox>(kBeepCheck)->isChecked();
  for (UINT id : {kSoundLabel, kSoundEdit, kSoundBrowse}) Control(id)->setVisible(on);
  // Without the sound file row the group's frame closes under the check box.
  QWidget* group = Control(kDigitalOutGroup);
  // bottom() is the last row inside the rectangle, hence the + 1 before the margin of 12. With the
  // row shown: 91 + 1 + 12 - 8 = 96, the height the constructor gave. Without it: 55 + 1 + 12 - 8
  // = 60.
  const QRect below = Control(on ? kSoundEdit : kBeepCheck)->geometry();
  group->resize(group->width(), below.bottom() + 1 + 12 - group->y());
}

void CDlgClientConfig::OnBrowseSound() {
  plat::OpenFileRequest req;
  req.filter = "WAV Files (*.wav)|";
  req.defaultExt = "wav";
  req.initialName = "*.wav";
  const std::string path = plat::GetOpenFileName(this, req);
  // An empty path means no file was chosen, and the field keeps its text. The choice takes effect
  // in OnOK.
  if (!path.empty()) Get<QLineEdit>(kSoundEdit)->setText(QString::fromStdString(path));
}

void CDlgClientConfig::OnBrowseProgram(int k) {
  // k indexes the three-element control arrays.
  if (k < 0 || k >= 3) return;
  plat::OpenFileRequest req;
  req.filter = "EXE Files (*.exe)|";
  req.defaultExt = "exe";
  req.initialName = "*.exe";
  const std::string path = plat::GetOpenFileName(this, req);
  if (!path.empty()) Get<QLineEdit>(kProgramPath[k])->setText(QString::fromStdString(path));
}

// Corrects the typed interval when the edit loses the focus and shows the result. It goes into the
// running settings at once, while the file waits for OnOK.
void CDlgClientConfig::OnIntervalKillFocus() {
  long v = 0;
  if (!ParseNumber(Get<QLineEdit>(kIntervalEdit)->text(), &v)) v = 0;
  // Text that is no number counts as 0. The first clamp brings the long into int range before the
  // cast: -500 becomes -1, and 999999, the largest the six characters allow, passes on to
  // ClampTypedInterval.
  const int ms = clientconfig::ClampTypedInterval(static_cast<int>(std::clamp<long>(v, -1, 1000000)));
  m_nTimerInterval = ms;
  Get<QLineEdit>(kIntervalEdit)->setText(QString::number(ms));
  m_frame.App().Settings().SetSearchTimerInterval(ms);
}

void CDlgClientConfig::OnIpServerClicked() {
  const bool on = Get<QCheckBox>(kIpServerCheck)->isChecked();
  // Disabled fields keep their text, and OnOK reads and stores them even with the box off.
  for (UINT id : {kIpAddressLabel, kIpAddressEdit, kIpPortLabel, kIpPortEdit}) Control(id)->setEnabled(on);
}

// Changes only the dialog's copy, so running for both slider signals does no harm.
void CDlgClientConfig::OnQualityChanged() { m_nLiveQuality = Get<QSlider>(kQualitySlider)->value(); }

// Checks the interval without correcting it. OnOK needs this because Enter can press OK while the
// focus is still in the edit, before OnIntervalKillFocus has run. The range is tested on the long,
// ahead of the cast, and a refused number leaves m_nTimerInterval as it was.
bool CDlgClientConfig::TakeInterval() {
  long v = 0;
  if (!ParseNumber(Get<QLineEdit>(kIntervalEdit)->text(), &v) || v < clientconfig::kMinInterval ||
      v > clientconfig::kMaxInterval)
    return false;
  m_nTimerInterval = static_cast<int>(v);
  return true;
}

// Saves the groups in order, each to the file and, apart from the directory server, to the running
// client. When step 2 refuses the interval, step 1 is already stored and the later steps have not
// run.
void CDlgClientConfig::OnOK() {
  const std::string file = clientconfig::PathIn(m_frame.DataFolder());
  CDvrClientApp& app = m_frame.App();
  CClientSettings& settings = app.Settings();

  // 1. The alarm beep and its sound ("Default Sound" stands for none).
  ClientSettings s;
  // s is filled in stages: the beep here, the programs in step 5, the directory server in step 7.
  // Each write call has to follow the fields it stores.
  s.doBeepEnable = Get<QCheckBox>(kBeepCheck)->isChecked() ? 1 : 0;
  s.doBeepMotion = Get<QCheckBox>(kMotionCheck)->isChecked() ? 1 : 0;
  s.wavePath = Get<QLineEdit>(kSoundEdit)->text().toStdString();
  if (s.wavePath == kDefaultSound) s.wavePath.clear();
  // Clamped before both uses, so that the file and the running beep get the same values.
  s = clientconfig::Clamped(s);
  clientconfig::WriteDoBeep(file, s);
  m_frame.AlarmBeep().enabled = s.doBeepEnable;
  m_frame.AlarmBeep().onMotion = s.doBeepMotion;
  m_frame.AlarmBeep().SetWavePath(s.wavePath);

  // 2. The interval: a number outside 30-10000 keeps the dialog open.
  if (!TakeInterval()) {
    plat::MessageBox(this, "Enter a number from 30 to 10000.", "Client Configuration", plat::MB_ICONEXCLAMATION);
    Get<QLineEdit>(kIntervalEdit)->setFocus();
    Get<QLineEdit>(kIntervalEdit)->selectAll();
    return;
  }
  clientconfig::WriteTimerInterval(file, m_nTimerInterval);
  settings.SetSearchTimerInterval(m_nTimerInterval);

  // 3. Live scale: only a server that scales takes another size than the original.
  m_nLiveScale = m_scaleGroup.checkedId() < 0 ? 0 : m_scaleGroup.checkedId();
  int scale = m_nLiveScale;
  // Only the local value falls back; m_nLiveScale keeps the choice. Medium on a server without
  // scaling leaves m_nLiveScale at 1 and stores 0.
  if (scale != 0 && !app.Server().ScaleSupport()) {
    scale = 0;
    plat::MessageBox(this, kNoScaleMessage);
  }
  clientconfig::WriteLiveScale(file, scale);
  settings.SetLiveScale(scale);

  // 4. Live quality.
  m_nLiveQuality = clientconfig::ClampLiveQuality(Get<QSlider>(kQualitySlider)->value());
  clientconfig::WriteLiveQuality(file, m_nLiveQuality);
  settings.SetLiveQuality(m_nLiveQuality);

  // 5. The external programs (editions 5 and 6).
  if (TraitsOf(m_frame.VendorCode()).alarmPrograms) {
    for (int k = 0; k < 3; ++k) {
      s.extAppName[k] = Get<QLineEdit>(kProgramName[k])->text().toStdString();
      s.extAppPath[k] = Get<QLineEdit>(kProgramPath[k])->text().toStdString();
    }
    // The names and paths were filled in after the first clamp, so s goes through it again before
    // the settings and the file take it.
    s = clientconfig::Clamped(s);
    for (int k = 0; k < 3; ++k) settings.SetProgram(k, s.extAppName[k], s.extAppPath[k]);
    clientconfig::WriteExtApps(file, s);
  }

  // 6. A beep turned off silences the alarm sound at once.
  if ((!m_frame.AlarmBeep().enabled || !m_frame.AlarmBeep().onMotion) && m_frame.AlarmBeep().playing) {
    // One box turned off is enough: with the beep on and motion off, a playing sound still stops.
    // The test reads the flags set in step 1, so it has to come after it.
    m_frame.AlarmSound().StopAll();
    m_frame.AlarmBeep().playing = 0;
  }

  // 7. The directory server.
  s.ipServerEnable = Get<QCheckBox>(kIpServerCheck)->isChecked() ? 1 : 0;
  s.ipServerAddress = Get<QLineEdit>(kIpAddressEdit)->text().toStdString();
  long port = 0;
  // An empty field or text such as "80a" gives the default port. A number is held to 0 or more, so
  // -5 becomes 0, while 70000 is stored as typed.
  s.ipServerPort = ParseNumber(Get<QLineEdit>(kIpPortEdit)->text(), &port)
                       ? static_cast<int>(std::clamp<long>(port, 0, 1000000))
                       : static_cast<int>(ipserver::kDefaultPort);
  // These values go to the file alone; nothing here passes them to the running settings.
  clientconfig::WriteIpServer(file, s);

  // 8.
  done(QDialog::Accepted);
}

// Writes nothing and puts nothing back: an interval already applied by OnIntervalKillFocus stays
// in the running settings.
void CDlgClientConfig::OnCancel() { done(QDialog::Rejected); }

// Runs before the edit handles the event itself. Passing the event on to the base class, and not
// returning true, lets the edit still do its own focus handling.
bool CDlgClientConfig::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut && watched == Control(kIntervalEdit)) OnIntervalKillFocus();
  return plat::CDialogWnd::eventFilter(watched, event);
}
