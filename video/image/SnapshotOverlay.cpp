#include "video/image/SnapshotOverlay.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstring>

namespace snapshot {
namespace {

// Bold DejaVu Sans whose line height is at most 14 pixels, the cell height
// the texts were laid out for, narrowed so that a time text fits the 125
// pixels left of the picture's right edge with its outline.
QFont MakeOverlayFont() {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setStyleStrategy(QFont::NoAntialias);
  int px = 14;
  for (; px > 6; --px) {
    font.setPixelSize(px);
    if (QFontMetrics(font).height() <= 14) break;
  }
  const QString widest = QStringLiteral("2000/00/00, 00:00:00.00 ");
  const int room = 125 - 2;
  const int width = QFontMetrics(font).horizontalAdvance(widest);
  if (width > room) {
    int stretch = std::max(50, 100 * room / width);
    for (; stretch > 50; --stretch) {
      font.setStretch(stretch);
      if (QFontMetrics(font).horizontalAdvance(widest) <= room) break;
    }
  }
  return font;
}

void DrawOutlined(QPainter& p, int x, int y, const QString& text) {
  static const int ring[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  p.setPen(Qt::black);
  for (const auto& d : ring) p.drawText(QRect(x + d[0], y + d[1], 4096, 64), flags, text);
  p.setPen(Qt::white);
  p.drawText(QRect(x, y, 4096, 64), flags, text);
}

}  // namespace

void DrawSnapshotTexts(uint8_t* topDown, size_t stride, int width, int height, const std::string& cameraText,
                       const std::string& timeText) {
  if (!topDown || width <= 0 || height <= 0) return;
  // The text buffer: 4 bytes per pixel (blue, green, red, unused), top-down.
  QImage buffer(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = topDown + stride * static_cast<size_t>(y);
    uint8_t* dst = buffer.scanLine(y);
    for (int x = 0; x < width; ++x) {
      dst[4 * x] = src[3 * x];
      dst[4 * x + 1] = src[3 * x + 1];
      dst[4 * x + 2] = src[3 * x + 2];
      dst[4 * x + 3] = 0xFF;
    }
  }
  {
    QPainter p(&buffer);
    p.setFont(MakeOverlayFont());
    p.setBackgroundMode(Qt::TransparentMode);
    DrawOutlined(p, kCameraTextX, kCameraTextY, QString::fromUtf8(cameraText.c_str()));
    DrawOutlined(p, TimeTextX(width), TimeTextY(height), QString::fromUtf8(timeText.c_str()));
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = buffer.constScanLine(y);
    uint8_t* dst = topDown + stride * static_cast<size_t>(y);
    for (int x = 0; x < width; ++x) {
      dst[3 * x] = src[4 * x];
      dst[3 * x + 1] = src[4 * x + 1];
      dst[3 * x + 2] = src[4 * x + 2];
    }
  }
}

}  // namespace snapshot
