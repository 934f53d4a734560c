// The audio panel's bar-graph volume control: levels 0 to 100 in tens, drawn
// from a full and an empty bitmap, setting the master volume (0 to 10).
#pragma once
#include <QImage>
#include <QRect>
#include <string>
#include <vector>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

// Where the slider sends the level; the audio side implements it.
class IMasterVolume {
 public:
  virtual ~IMasterVolume() = default;
  virtual bool IsOpen() const = 0;
  virtual void SetVolume(int level0to10) = 0;
};

class VolumeSliderModel {
 public:
  struct Part {
    bool full;   // from the full bitmap, else the empty one
    QRect rect;  // the same place in the bitmap and the window
  };

  int enabled = 1;
  int level = 50;
  int lastLevel = 50;
  int step = 10;
  int mode = 1;  // 1 from the bottom, 2 from the left, 3 from the top, 4 from the right

  // Level of a point in a W x H client area, 0 to 100.
  int LevelAt(int x, int y, int w, int h) const;
  // Button down: returns true when the level changed (redraw and apply).
  bool Press(int x, int y, int w, int h);
  // Move with only the left button down: true when a new tens level applies.
  bool Move(int x, int y, int w, int h);
  // The parts to copy for painting.
  std::vector<Part> Paint(int w, int h) const;
};

class CVolumeSlider : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CVolumeSlider)
  VolumeSliderModel m_model;  // first: the public references below point into it

 public:
  explicit CVolumeSlider(QWidget* parent = nullptr);
  ~CVolumeSlider() override = default;

  BOOL Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  void Redraw() { repaint(); }
  void SetMasterVolume(IMasterVolume* v) { m_pMaster = v; }
  VolumeSliderModel& Model() { return m_model; }
  UINT GetDlgCtrlID() const { return m_nID; }
  QImage Render() const;

  int& m_nLevel;
  int& m_bEnabled;
  int m_bHasBitmaps = 0;
  QImage m_full, m_empty;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;

 private:
  void Apply();

  IMasterVolume* m_pMaster = nullptr;
  UINT m_nID = 0;
};
