#include "ui/main/shapes.h"

#include <QPainter>
#include <QPen>

namespace marnock {

ShapeFrame::ShapeFrame(const QString& name, Kind kind, int outlineWidth, QWidget* parent)
    : QWidget(parent), kind_(kind), outlineWidth_(outlineWidth) {
  setObjectName(name);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void ShapeFrame::setFillColor(const QColor& fill) {
  if (fill == fill_) return;
  fill_ = fill;
  update();
}

void ShapeFrame::setCornerRadius(int radius) {
  cornerRadius_ = radius;
  update();
}

void ShapeFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const qreal half = outlineWidth_ / 2.0;
  const QRectF area = QRectF(rect()).adjusted(half, half, -half, -half);
  QPen pen(Qt::black, outlineWidth_);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(outlineWidth_ > 0 ? pen : Qt::NoPen);
  painter.setBrush(fill_.isValid() ? QBrush(fill_) : Qt::NoBrush);
  if (kind_ == Kind::RoundedRectangle) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawRoundedRect(area, cornerRadius_, cornerRadius_);
  } else {
    painter.drawRect(area);
  }
}

}  // namespace marnock
