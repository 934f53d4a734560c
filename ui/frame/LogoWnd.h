// The logo window of the lower right corner (and of the right panel's slot
// below the main menu): a skin bitmap with the logo picture on it, or in the
// edition with vendor code 3 a looping logo animation.
#pragma once
#include "ui/kit/AnimWnd.h"
#include "ui/kit/KitWnd.h"
#include "ui/kit/PictureWnd.h"
#include "ui/kit/Skin.h"

class CLogoWnd : public CRegionWnd {
 public:
  CLogoWnd();
  ~CLogoWnd() override;
  int OnCreate() override;

  CPictureWnd& Picture() { return m_picture; }
  CAnimWnd& Animation() { return m_anim; }
  const CSkinBitmap& Bitmap() const { return m_bitmap; }
  // The picture file shown (our logo beside the program, in place of a
  // fixed drive path).
  static std::string PicturePath();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  CSkinBitmap m_bitmap;
  CPictureWnd m_picture;
  CAnimWnd m_anim;
  CSkin m_skin;
};
