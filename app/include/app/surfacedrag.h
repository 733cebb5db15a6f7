#pragma once
// A window dragged by its surface. A left press only arms the drag; the platform's move
// starts once the pointer has gone the drag distance with the button still held. A click
// in place never starts one: a move begun on the press alone, with the release already
// gone by, leaves a window manager moving the window after the pointer until the next click.

#include <QApplication>
#include <QPoint>
#include <functional>
#include <utility>

namespace marnock {

class SurfaceDrag {
 public:
  explicit SurfaceDrag(std::function<void()> start) : start_(std::move(start)) {}

  /// A press on the surface at global (screen) position at.
  void press(Qt::MouseButton button, QPoint at) {
    armed_ = button == Qt::LeftButton;
    pressAt_ = at;
  }
  /// The pointer at global position at with buttons held: starts the move at the drag
  /// distance, once per press.
  void move(Qt::MouseButtons held, QPoint at) {
    if (!armed_) return;
    if (!held.testFlag(Qt::LeftButton)) {
      armed_ = false;
      return;
    }
    if ((at - pressAt_).manhattanLength() < QApplication::startDragDistance()) return;
    armed_ = false;
    start_();
  }
  void release() { armed_ = false; }

 private:
  std::function<void()> start_;
  bool armed_ = false;
  QPoint pressAt_;
};

}  // namespace marnock
