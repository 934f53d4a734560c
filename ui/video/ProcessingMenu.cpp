/*
 * Turns the image panel's buttons into operations on the display window and keeps the brightness
 * and contrast numbers shown beside them. Commands arrive through OnMessage and are dispatched by
 * OnCommand, which looks the display window up afresh and passes the work on to it. Picture
 * operations do nothing until playback is stopped. Saving runs through the marked thumbnails one
 * by one and records the written paths, which also supply the number in the closing message.
 */
#include "ui/video/ProcessingMenu.h"

#include <QPainter>
#include <cstdio>

#include "platform/wnd/FileDialog.h"
#include "platform/wnd/MessageBox.h"
#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/frame/DlgSendProgress.h"
#include "ui/frame/FrameParts.h"
#include "ui/frame/FrameServices.h"
#include "ui/kit/Language.h"
#include "video/image/PictureAdjust.h"
#include "video/image/SnapshotNaming.h"
#include "ui/video/DetailLogic.h"
#include "ui/video/DisplayWnd.h"
#include "ui/video/DlgPreview.h"

namespace {
// In the order of the Command ids, because OnCreate pairs tips and buttons by index.
const char* const kTips[12] = {"BrightnessUp", "BrightnessDown", "ContrastUp", "ContrastDown", "Zoom",      "Pan",
                               "Filter",       "Preview",        "Print",      "Thumbnail",    "ShareLock", "Save"};
}  // namespace

CProcessingMenu::CProcessingMenu(IFrameServices& frame) : m_frame(frame) {}
CProcessingMenu::~CProcessingMenu() = default;

int CProcessingMenu::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data13", this);
  for (int i = 0; i < 12; ++i) {
    // The lit states of Zoom, Pan, Thumbnail and ShareLock are the panel's own.
    const bool repeat = i < 4;
    // The index i is at once the skin item, the place in m_buttons and the offset from
    // kBrightnessUp. Button() relies on this, so a new command must keep all three in step. Only
    // the four brightness and contrast buttons get the repeat flag.
    m_skin.CreateButton("", static_cast<DWORD>(i), 0, repeat ? 1 : 0, m_buttons[i],
                        kBrightnessUp + static_cast<UINT>(i));
  }
  // Hidden but still created, so the indices of the buttons stay unbroken.
  Button(kShareLock).hide();
  m_skin.LoadBitmap(12, m_bitmapA);
  m_skin.LoadBitmap(13, m_bitmapB);
  m_skin.CreateLabel(14, m_brightLabel);
  m_skin.CreateLabel(15, m_contrastLabel);
  m_tips.Create(this);
  for (int i = 0; i < 12; ++i) m_tips.AddTool(&m_buttons[i], Text(std::string("TT_Search|") + kTips[i]));
  Button(kThumbnail).m_bPressed = 1;
  Button(kThumbnail).Redraw();
  ShowValues();
  return 0;
}

// Splits at the first bar: "TT_Search|Zoom" looks up Zoom in TT_Search, while "ProcessingMenu_1"
// has no bar and is looked up in MESSAGE.
std::string CProcessingMenu::Text(const std::string& key) const {
  // "SECTION|key", or a [MESSAGE] key.
  std::string section = "MESSAGE", k = key;
  const size_t bar = key.find('|');
  if (bar != std::string::npos) section = key.substr(0, bar), k = key.substr(bar + 1);
  return m_frame.Text(section, k);
}

void CProcessingMenu::Message(const std::string& key) { plat::MessageBox(this, Text(key)); }

// Null when the frame's display is missing or of another class, so every caller has to test the
// result.
CDisplayWnd* CProcessingMenu::Display() const { return dynamic_cast<CDisplayWnd*>(m_frame.Display()); }

bool CProcessingMenu::Stopped() const {
  IPlaybackBar* bar = m_frame.PlaybackBarInUse();
  return !bar || bar->PlayState() == IPlaybackBar::kStopped;
}

LRESULT CProcessingMenu::OnMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == plat::WM_COMMAND) OnCommand(static_cast<UINT>(wParam & 0xFFFF));
  return 0;
}

void CProcessingMenu::ShowValues() {
  if (m_frame.Edition().remoteBackup) return;
  char b[16], c[16];
  std::snprintf(b, sizeof b, "%.3d", m_nBrightness);
  std::snprintf(c, sizeof c, "%.3d", m_nContrast);
  // A label the skin did not create is skipped here; paintEvent draws its number instead, which is
  // why the repaint is requested below.
  if (m_brightLabel.m_bCreated) m_brightLabel.SetText(b);
  if (m_contrastLabel.m_bCreated) m_contrastLabel.SetText(c);
  update();
}

// Changes only the numbers and their display; the picture is not adjusted again.
void CProcessingMenu::ResetAdjustment() {
  m_nBrightness = 128;
  m_nContrast = 128;
  ShowValues();
}

// Sends both values each time, whichever one changed. During playback the numbers still move, but
// the picture keeps its look until an adjustment is made while stopped. The values must stay
// within 0 to 255, or the casts would wrap them.
void CProcessingMenu::Adjust() {
  if (!Stopped()) return;
  if (CDisplayWnd* d = Display())
    d->AdjustPicture(static_cast<uint8_t>(m_nBrightness), static_cast<uint8_t>(m_nContrast));
}

void CProcessingMenu::OnCommand(UINT id) {
  CDisplayWnd* d = Display();
  switch (id) {
    case kBrightnessUp:
      m_nBrightness = picture::BrightnessUp(m_nBrightness);
      ShowValues();
      Adjust();
      break;
    case kBrightnessDown:
      m_nBrightness = picture::BrightnessDown(m_nBrightness);
      ShowValues();
      Adjust();
      break;
    case kContrastUp:
      m_nContrast = picture::ContrastUp(m_nContrast);
      ShowValues();
      Adjust();
      break;
    case kContrastDown:
      m_nContrast = picture::ContrastDown(m_nContrast);
      ShowValues();
      Adjust();
      break;
    case kZoom:
    // Zoom and Pan exclude each other, and pressing the lit one turns it off. With Pan lit,
    // pressing Zoom lights Zoom, clears Pan and selects tool 2; pressing Zoom again selects tool
    // 1, neither mode.
    case kPan: {
      CSkinButton& self = Button(static_cast<Command>(id));
      CSkinButton& other = Button(id == kZoom ? kPan : kZoom);
      const bool on = !self.m_bPressed;
      self.m_bPressed = on ? 1 : 0;
      other.m_bPressed = 0;
      if (d) d->SetDetailTool(on ? (id == kZoom ? 2 : 3) : 1);
      self.Redraw();
      other.Redraw();
      break;
    }
    case kFilter:
      if (Stopped() && d) d->FilterDetailPicture();
      break;
    case kPreview:
    case kPrint: {
      if (!Stopped() || !d) break;
      // Checked before the dialog is built, so it never opens without a marked picture.
      if (detail::MarkedCount(d->ThumbnailMask()) == 0) {
        Message("ProcessingMenu_1");
        break;
      }
      CDlgPreview dlg(*d, this);
      if (id == kPreview)
        dlg.exec();
      else
        dlg.Print(1, nullptr);
      break;
    }
    case kThumbnail: {
      if (!d) break;
      CSkinButton& b = Button(kThumbnail);
      // Taken from the display window rather than from the button, so the light follows the real
      // state even if the view was switched elsewhere.
      const bool on = !d->ThumbnailsOn();
      d->ShowThumbnails(on);
      b.m_bPressed = on ? 1 : 0;
      b.Redraw();
      break;
    }
    case kShareLock: {
      CSkinButton& b = Button(kShareLock);
      b.m_bPressed = b.m_bPressed ? 0 : 1;
      b.Redraw();
      break;
    }
    case kSave:
      OnSave();
      break;
    default:
      break;
  }
}

void CProcessingMenu::OnSave() {
  // Cleared before any early return, so a refused or cancelled save leaves an empty list and not
  // that of the save before.
  m_saved.clear();
  CDisplayWnd* d = Display();
  if (!Stopped() || !d) return;
  const uint32_t mask = d->ThumbnailMask();
  const int count = detail::MarkedCount(mask);
  if (count == 0) {
    Message("ProcessingMenu_1");
    return;
  }
  plat::SaveFileRequest req;
  req.filter = kSaveFilter;
  req.initialName = kInitialName;
  const std::string chosen = plat::GetSaveFileName(this, req);
  if (chosen.empty()) return;

  CDlgSendProgress progress;
  progress.Create(nullptr, window());
  progress.SetRange(count + 1, 1, 0);
  progress.SetTitle("Save image to media ...");
  progress.show();
  for (int i = 0; i < detail::kThumbnails; ++i) {
    if (!((mask >> i) & 1)) continue;
    progress.StepIt();
    const snapshot::SavePlan plan = snapshot::PlanSave(chosen);
    // A refusal leaves the loop, not the method: the progress window must still be closed below,
    // and files already written are still reported.
    if (plan.refusal == snapshot::SaveRefusal::Extension) {
      Message("ProcessingMenu_6");
      break;
    }
    if (plan.refusal == snapshot::SaveRefusal::Name) {
      Message("ProcessingMenu_7");
      break;
    }
    const bool bmp = plan.format == snapshot::SaveFormat::Bmp;
    std::string target = plan.target;
    if (plan.placeholder) {
      // The writer names the file; never over one that exists.
      const std::string named = d->SnapshotFileFor(i, target, !bmp);
      // The target is replaced only if the proposed name is taken. Otherwise it keeps the
      // placeholder, and the writer forms the name itself.
      if (!named.empty() && named != snapshot::FreePath(named)) target = snapshot::FreePath(named);
    }
    const BYTE* done = bmp ? d->SaveBmpSnapshot(i, 1, target, 0) : d->SaveJpegSnapshot(i, 1, target);
    // The first failed write ends the run; the pictures saved before it stay in the list and are
    // counted.
    if (!done) break;
    // Read straight after the write, because the writer's last path is replaced by the next
    // picture's.
    m_saved.push_back(d->SnapshotWriter().LastPath());
  }
  progress.close();
  progress.hide();  // gone before the message below
  d->update();
  // Said once the files are written, with the number written.
  if (!m_saved.empty()) {
    char line[600];
    // A long translated text is cut to fit the buffer, not written past its end.
    std::snprintf(line, sizeof line, "%d %s", static_cast<int>(m_saved.size()), Text("ProcessingMenu_2").c_str());
    plat::MessageBox(this, line);
  }
}

void CProcessingMenu::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmapA.Draw(p);
  m_bitmapB.DrawPart(p, m_bitmapB.m_rect.left, m_bitmapB.m_rect.top, 80, 0, m_bitmapB.m_nWidth - 80,
                     m_bitmapB.m_nHeight);
  // This edition shows no values, so only the background and the bitmaps are painted, matching
  // ShowValues.
  if (m_frame.Edition().remoteBackup) return;
  // The three arrays share one index, 0 for brightness and 1 for contrast.
  const int tops[2] = {190, 238};
  const int values[2] = {m_nBrightness, m_nContrast};
  const bool labels[2] = {m_brightLabel.m_bCreated != 0, m_contrastLabel.m_bCreated != 0};
  QFont font("DejaVu Sans");
  font.setPixelSize(13);
  font.setBold(true);
  p.setFont(font);
  for (int k = 0; k < 2; ++k) {
    // The label shows this number itself; drawing here is only the substitute for a label that was
    // not created.
    if (labels[k]) continue;
    p.fillRect(55, tops[k], 43, 18, Qt::black);
    char t[16];
    std::snprintf(t, sizeof t, "%.3d", values[k]);
    p.setPen(Qt::white);
    p.drawText(QRect(55, tops[k] + 2, 43, 16), Qt::AlignHCenter | Qt::AlignTop, t);
  }
}
