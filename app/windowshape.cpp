#include "app/windowshape.h"

#include <QRect>
#include <QWidget>
#include <algorithm>

namespace marnock {

QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  const int width = right - left;
  const int height = bottom - top;
  if (width <= 0 || height <= 0) return {};
  // Corner ellipses larger than the rectangle are clipped to it, as Windows does.
  const int ew = std::clamp(ellipseWidth, 0, width);
  const int eh = std::clamp(ellipseHeight, 0, height);
  if (ew < 2 || eh < 2) return rectRegion(left, top, right, bottom);
  const int rx = ew / 2;
  const int ry = eh / 2;

  QRegion region(QRect(left + rx, top, width - 2 * rx, height));
  region += QRect(left, top + ry, width, height - 2 * ry);
  region += QRegion(QRect(left, top, ew, eh), QRegion::Ellipse);
  region += QRegion(QRect(right - ew, top, ew, eh), QRegion::Ellipse);
  region += QRegion(QRect(left, bottom - eh, ew, eh), QRegion::Ellipse);
  region += QRegion(QRect(right - ew, bottom - eh, ew, eh), QRegion::Ellipse);
  return region;
}

QRegion rectRegion(int left, int top, int right, int bottom) {
  if (right <= left || bottom <= top) return {};
  return QRegion(QRect(left, top, right - left, bottom - top));
}

QRegion mainWindowRegion() {
  return roundRectRegion(1, 1, 550, 258, 140, 140) + rectRegion(1, 158, 549, 560);
}

void applyWindowShape(QWidget& window, const QRegion& region) {
  window.setWindowFlag(Qt::FramelessWindowHint, true);
  window.setMask(region);
}

}  // namespace marnock
