/*
 * Paints the logo window's ground and skin bitmap 0, and OnCreate puts one child on it: the
 * animation in the remote-backup edition, the logo picture in the others.
 */
#include "ui/frame/LogoWnd.h"

#include <QPainter>
#include <fstream>

#include "platform/Paths.h"
#include "protocol/DvrTypes.h"
#include "ui/kit/Language.h"

CLogoWnd::CLogoWnd() { setAttribute(Qt::WA_OpaquePaintEvent); }

CLogoWnd::~CLogoWnd() = default;

std::string CLogoWnd::PicturePath() { return plat::JoinPath(plat::ProgramFolder(), "Logo.bmp"); }

int CLogoWnd::OnCreate() {
  m_skin.Open(plat::ProgramFolder(), "Data22", this);
  m_skin.LoadBitmap(0, m_bitmap);
  if (TraitsOf(GetVendorCode()).remoteBackup) {
    const std::string clip = plat::JoinPath(plat::JoinPath(plat::ProgramFolder(), "rsc"), "logo.avi");
    // Opened just to see that the clip is there; without it no child is made and the bitmap stands
    // alone.
    if (std::ifstream(clip, std::ios::binary).good()) {
      m_anim.m_strPath = clip;
      m_skin.CreateAnimWnd(2, m_anim);
      m_anim.Play();
    }
  } else {
    m_skin.CreatePictureWnd(1, m_picture, PicturePath());
  }
  return 0;
}

void CLogoWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0x1A, 0x1F, 0x26));
  m_bitmap.DrawPart(p, 0, 0, 0, 0, m_bitmap.m_nWidth, m_bitmap.m_nHeight);
}
