// A text window drawn over a skin background: bold text centred on the
// background, the whole stretched onto the window.
#pragma once
#include <QFont>
#include <QImage>
#include <string>

#include "platform/wnd/Wnd.h"
#include "ui/kit/SkinTypes.h"

class CSkinLabel : public plat::CWnd {
  Q_OBJECT
  Q_DISABLE_COPY(CSkinLabel)
 public:
  explicit CSkinLabel(QWidget* parent = nullptr);
  ~CSkinLabel() override = default;

  // Creates the window and its font; returns 1.
  BOOL Create(const std::string& caption, bool visible, const SkinRect& rect, QWidget* parent, UINT id);
  // Stores the text and repaints the whole window.
  void SetText(const std::string& text);
  const std::string& GetText() const { return m_strText; }

  // The picture the label shows, at its window size.
  QImage Render() const;

  // Filled by the skin before Create.
  QImage m_background;
  int m_nFontHeight = 12;
  COLORREF m_crText = 0;
  int m_bCreated = 0;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QFont m_font;
  std::string m_strText;
};
