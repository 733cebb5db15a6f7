#pragma once
// The main window's picture buttons: nine across the top (New … Exit) and four
// in the bottom row (the three option toggles and the hand-off to Premiere).
// The toolbar places them and puts their pictures in order; the window decides
// what a click does and when the pictures are refreshed.

#include <core/flags.h>

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

namespace marnock {

class PictureButton;

class Toolbar : public QObject {
  Q_OBJECT
 public:
  /// Creates the 13 buttons as children of window, at their places, with their
  /// tooltips and the button pointer. flags is read at every refresh and must
  /// outlive the toolbar; the window flips it.
  Toolbar(QWidget* window, const Flags& flags);

  /// The button with that objectName ("new3" … "premier3"), or nullptr.
  PictureButton* button(const QString& name) const;
  const QList<PictureButton*>& buttons() const { return buttons_; }

  /// Every button back to its normal picture for the current flags; save3 is
  /// enabled exactly while modified and shows save1, otherwise save4.
  void refreshPictures(bool modified);

  /// save3 alone brought in line with modified: enabled exactly while it is set,
  /// with its normal picture.
  void showModified(bool modified);

  /// Shows the highlighted picture of button for the current flags (save3:
  /// save2). A disabled button is left as it is.
  void highlight(PictureButton* button);

  /// The picture a button shows normally / highlighted in the current state.
  QString normalPicture(const PictureButton* button, bool modified) const;
  QString highlightedPicture(const PictureButton* button) const;

 signals:
  /// A left click on the button named name. The pictures are not touched: a
  /// toggle keeps its old highlight until the pointer moves again.
  void buttonClicked(const QString& name);
  /// The pointer moved over button (never sent for a disabled one).
  void pointerOverButton(PictureButton* button);

 private:
  /// Index of button in the table of places, -1 for a stranger.
  int indexOf(const PictureButton* button) const;

  const Flags& flags_;
  QList<PictureButton*> buttons_;
};

}  // namespace marnock
