#pragma once
// One 50 × 50 picture used as a button, as the toolbar and the calculator use
// them: it shows whichever stored picture the window names and reports the
// pointer and the mouse buttons; what a click does is up to the window.

#include <QString>
#include <QWidget>

namespace marnock {

class PictureButton : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 50;

  /// name becomes the objectName (e.g. "save3"); the picture starts empty.
  explicit PictureButton(const QString& name, QWidget* parent = nullptr);

  /// Shows ":/buttons/<picture>.svg"; an unknown name shows nothing.
  void setPicture(const QString& picture);
  QString picture() const { return picture_; }

  QSize sizeHint() const override { return {kSide, kSide}; }

 signals:
  /// The left button went down and came up again over the picture.
  void clicked();
  /// The pointer moved over the picture (with or without a button held).
  void pointerMoved();
  /// Any mouse button came up over the picture; sent before clicked().
  void released(Qt::MouseButton button);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QString picture_;
  bool leftPressed_ = false;
};

}  // namespace marnock
