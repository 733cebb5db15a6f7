#include "ui/main/picturebutton.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/main/pictures.h"

namespace marnock {

PictureButton::PictureButton(const QString& name, QWidget* parent) : QWidget(parent) {
  setObjectName(name);
  setFixedSize(kSide, kSide);
  setMouseTracking(true);
}

void PictureButton::setPicture(const QString& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  update();
}

void PictureButton::paintEvent(QPaintEvent*) {
  if (picture_.isEmpty()) return;
  const QPixmap pixmap = picturePixmap(picture_, size(), devicePixelRatioF());
  if (pixmap.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, pixmap);
}

void PictureButton::changeEvent(QEvent* event) {
  // A press made before the button was disabled must not turn into a click later.
  if (event->type() == QEvent::EnabledChange) leftPressed_ = false;
  QWidget::changeEvent(event);
}

void PictureButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  event->accept();
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // A double click is one click: the second press starts none, so the command
  // does not run twice (a toggle would end where it started).
  event->accept();
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event) {
  // The press grabs the mouse, so the release arrives here even when the
  // pointer has left the picture; only a release over it counts.
  const bool over = rect().contains(event->position().toPoint());
  const bool wasLeftPressed = leftPressed_;
  if (event->button() == Qt::LeftButton) leftPressed_ = false;
  event->accept();
  if (!over) return;
  emit released(event->button());
  if (event->button() == Qt::LeftButton && wasLeftPressed) emit clicked();
}

void PictureButton::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if (rect().contains(event->position().toPoint())) emit pointerMoved();
}

}  // namespace marnock
