/*
 * Checks once, in the constructor, whether a painter's target image can be written directly, and
 * then writes opaque pixels into it. Each failed check returns early and leaves the pixel pointer
 * null, which is what Ok() reports. The pointer goes into the image's own memory, so it must not
 * outlive the painting.
 */
#include "ui/video/WindowPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>

WindowPixels::WindowPixels(QPainter& p, const QRect& widgetRect) {
  QPaintEngine* engine = p.paintEngine();
  if (widgetRect.isEmpty() || !engine || engine->type() != QPaintEngine::Raster || p.hasClipping() ||
      p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver)
    return;
  QPaintDevice* device = engine->paintDevice();
  if (!device || device->devType() != QInternal::Image) return;
  const QImage* image = static_cast<const QImage*>(device);
  if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied) ||
      image->devicePixelRatio() != 1.0)
    return;
  const QTransform t = p.deviceTransform();
  // With a fractional move, widget pixels would not fall on image pixels, so only whole moves
  // pass.
  if (t.type() > QTransform::TxTranslate || t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy())) return;
  const QPoint offset(static_cast<int>(t.dx()), static_cast<int>(t.dy()));
  const QRect onImage = widgetRect.translated(offset);
  const QRegion clip = engine->systemClip();
  // An empty system clip leaves the whole image to the painter.
  if (!image->rect().contains(onImage) ||
      (!clip.isEmpty() && (clip.rectCount() != 1 || !clip.boundingRect().contains(onImage))))
    return;
  // The engine draws into these bytes; writing through them (not through a
  // detaching accessor) keeps us on the same pixels.
  m_pBits = const_cast<uint8_t*>(image->constBits()) + static_cast<qsizetype>(offset.y()) * image->bytesPerLine() +
            static_cast<qsizetype>(offset.x()) * 4;
  m_nStride = static_cast<size_t>(image->bytesPerLine());
  m_rect = widgetRect;
}

void WindowPixels::Fill(QRect r, QRgb colour) const {
  // A rectangle wholly outside the widget becomes empty here, and the loop then writes no row.
  r &= m_rect;
  // Alpha is forced to 255 whatever the caller passes.
  for (int y = r.top(); y <= r.bottom(); ++y) std::fill_n(Row(y) + r.left(), r.width(), colour | 0xFF000000u);
}
