#pragma once
// The program's own look for its small windows (the deck, "Время с ленты", "Частота кадров",
// the start-up's recovery question), in one place: the orange window cut to a rounded shape
// with a black outline, a white caption across the top, black labels, teal fields and
// buttons with yellow text, all in bold "MS Sans Serif". LookDialog is the modal window of
// that look, dragged by its surface; Enter takes its default button (the focused button when
// a button has the focus) and Esc cancels, as a dialog does.

#include <QDialog>
#include <QPalette>
#include <QRect>
#include <QString>
#include <functional>

#include "app/surfacedrag.h"

class QLabel;
class QStyle;
class QPushButton;

namespace marnock::look {

/// The caption's strip across the top of a window: from y = kCaptionTop, kCaptionHeight high.
inline constexpr int kCaptionTop = 10;
inline constexpr int kCaptionHeight = 23;
/// The corner ellipse of the windows' shape, and the radius of their outline inside it.
inline constexpr int kCornerEllipse = 50;
inline constexpr int kOutlineRadius = 24;

/// colours with the field's teal behind and its yellow text (the selection orange on white).
QPalette fieldColours(QPalette colours);

/// Fusion, the style that draws the controls in their palette's colours on every platform
/// (the Windows styles paint buttons, combo boxes and bars their own way); null where Qt
/// lacks it.
QStyle* programStyle();

/// Gives every control inside window the program's style.
void useProgramStyle(QWidget& window);

/// Fixes window at width × height, fills it with the window's orange and cuts it to the
/// rounded shape (the platform's frame taken away).
void dressWindow(QWidget& window, int width, int height);

/// The black rounded outline just inside the shape; from the window's paintEvent.
void paintOutline(QWidget& window);

/// The black outline along the edge of a window cut to its whole rectangle with corner
/// ellipses of 2 × radius; from the window's paintEvent.
void paintEdge(QWidget& window, qreal radius);

/// A label in bold "MS Sans Serif" at points, named name, at place in window.
QLabel* addLabel(QWidget* window, const char* name, QRect place, qreal points,
                 const QString& text = QString());

/// A label drawn as a field: teal with yellow text.
QLabel* addField(QWidget* window, const char* name, QRect place, qreal points);

/// A teal button with yellow text; it presses at a click or Space, not at Enter.
QPushButton* addButton(QWidget* window, const char* name, QRect place, const QString& text,
                       const QString& tip = QString());

/// The window's caption "Label2": text in white, centred across the top.
QLabel* addCaption(QWidget* window, const QString& text);

}  // namespace marnock::look

namespace marnock {

/// A modal window in the program's look. The subclass places its controls, then calls
/// dress() with its size. It takes the activation as it shows. A left press on the surface or on a
/// label, once the pointer has gone the drag distance, moves the window.
class LookDialog : public QDialog {
  Q_OBJECT
 public:
  explicit LookDialog(QWidget* parent);

  /// What starts the window's move (the platform's move unless set; tests set their own).
  void setWindowDrag(std::function<void()> drag) { windowDrag_ = std::move(drag); }

 protected:
  /// Size and shape: call once the controls are placed.
  void dress(int width, int height);
  /// A button of the window's row (Enter presses it while it has the focus).
  QPushButton* addDialogButton(const char* name, QRect place, const QString& text);

  /// Raises and activates the window as it shows.
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void startWindowMove();

  std::function<void()> windowDrag_;
  SurfaceDrag surfaceDrag_{[this] { startWindowMove(); }};
};

}  // namespace marnock
