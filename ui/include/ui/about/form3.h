#pragma once
// The about box: title, description and credits in a rounded window that goes
// away at the first click, at Esc, or when another window takes the focus.

#include <QPointer>
#include <QWidget>

namespace marnock {

class form3 : public QWidget {
  Q_OBJECT
 public:
  /// A 383 x 305 shaped box, not in the task bar, deleted when it closes. owner
  /// keeps it above its own window; it may be null.
  explicit form3(QWidget* owner = nullptr);

  /// Shows the box without making it modal, centred on the screen, and keeps it in
  /// slot; while slot still holds an open box nothing changes. The caller plays
  /// the command's beep first. Returns the box shown.
  static form3* showAbout(QWidget* owner, QPointer<form3>& slot);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The box closes only once it has been active: a deactivation that arrives
  // before the first activation is the platform still showing it.
  bool wasActive_ = false;
};

}  // namespace marnock
