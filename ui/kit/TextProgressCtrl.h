// A progress bar that paints a centred percentage (after an optional caption)
// in the opposite colour over the filled and the empty part.
#pragma once
#include <QImage>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

class TextProgressModel {
 public:
  int pos = 0;
  int step = 1;
  int upper = 100;
  int lower = 0;
  std::string text;
  int showText = 1;
  int barWidth = -1;

  // Sets the position for a client width; *repaint tells whether the bar changed.
  int SetPos(int position, int clientWidth, bool* repaint);
  double Fraction() const;
  bool Paints() const { return lower < upper; }
  std::string ShownText() const;
};

class CTextProgressCtrl : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CTextProgressCtrl)
 public:
  explicit CTextProgressCtrl(QWidget* parent = nullptr);
  ~CTextProgressCtrl() override = default;

  BOOL Create(bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  void SetRange(int lower, int upper) {
    m_model.lower = lower;
    m_model.upper = upper;
  }
  void GetRange(int& lower, int& upper) const {
    lower = m_model.lower;
    upper = m_model.upper;
  }
  void SetStep(int step) { m_model.step = step; }
  int GetPos() const { return m_model.pos; }
  // Previous position, or -1 before the window exists.
  int SetPos(int position);
  void SetShowText(int show);
  // The window text (caption before the percentage).
  void SetWindowText(const std::string& text);
  std::string GetWindowText() const { return m_model.text; }
  int GetWindowText(char* buf, int size) const;

  const TextProgressModel& Model() const { return m_model; }
  int RepaintCount() const { return m_nRepaints; }
  QImage Render() const;

  COLORREF m_crBar;
  COLORREF m_crBack;
  COLORREF m_crTextOverBack;
  COLORREF m_crTextOverBar;

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent*) override;

 private:
  TextProgressModel m_model;
  bool m_bCreated = false;
  int m_nRepaints = 0;
};
