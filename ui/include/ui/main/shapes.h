#pragma once
// The plain drawn shapes of the main window: outlines and the background frame.
// They take no mouse presses, so a press on them reaches the window (to drag it).

#include <QColor>
#include <QWidget>

namespace marnock {

class ShapeFrame : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Rectangle, RoundedRectangle };

  /// An outline of outlineWidth pixels inside the widget's rectangle, filled
  /// with fill unless fill is invalid (transparent).
  ShapeFrame(const QString& name, Kind kind, int outlineWidth, QWidget* parent);

  QColor fillColor() const { return fill_; }
  void setFillColor(const QColor& fill);
  /// Radius of the rounded corners, in pixels.
  void setCornerRadius(int radius);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  int outlineWidth_;
  int cornerRadius_ = 0;
  QColor fill_;
};

}  // namespace marnock
