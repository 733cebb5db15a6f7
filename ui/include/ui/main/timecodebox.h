#pragma once
// The masked time code entry box used for all seven boxes of both windows.

#include <core/beep.h>
#include <core/timecode.h>

#include <QLineEdit>

namespace marnock {

/// A box that always shows an 11-character time code mask. Ordinary typing is off:
/// every key first goes through editMaskKey, then the platform's own caret
/// movement; each change of the text is checked while maskCheckOn; leaving the
/// box normalizes a valid text or keeps the focus on the offending field.
/// index is the edbox1 index and the lastValidText slot (0 IN, 1 OUT, 2 IN+,
/// 3 OUT+, 4 DUR, 5 and 6 the calculator's numbers).
///
/// Keys the box does nothing with (letters, "+", "-", Esc, Ctrl+letter,
/// Ctrl+Enter, function keys) are left unaccepted after editMaskKey has seen
/// them, so they travel on to the window; the box also declines their shortcut
/// override, so the window's shortcuts still fire while it has the focus.
class TimeCodeBox : public QLineEdit {
  Q_OBJECT
 public:
  TimeCodeBox(int index, TimeCodeState& timeCodes, const Beeper& beeper, QWidget* parent = nullptr);

  int index() const { return index_; }

  /// The rate the box reads and writes at (25 until told): its frames field takes 00 to
  /// the timebase - 1, at drop-frame a label the rate skips is refused as an impossible
  /// digit is, and ";" stands before the frames.
  FrameRate rate() const { return rate_; }
  /// Changes the rate; the text the box shows (and its slot's last valid text) keeps its
  /// digits, with the new rate's separator before the frames.
  void setRate(FrameRate rate);

  /// Assigns a text (the change check runs while maskCheckOn). At drop-frame a time code
  /// written with ":" before its frames is shown with ";".
  void setTimeCode(const QString& text);

  /// 105 x 28, the size every window gives its boxes.
  QSize sizeHint() const override;

 signals:
  /// Enter went down in the box, after beeps::enter has played. The window moves
  /// the focus.
  void enterPressed(int index);

 protected:
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void onTextChanged(const QString& text);
  /// The leave-box check; refocus says whether an invalid text may claim the
  /// focus back.
  void leaveBox(bool refocus);

  int index_;
  FrameRate rate_{};
  TimeCodeState& timeCodes_;
  const Beeper& beeper_;
  /// The box had the focus when its window gave way to a menu, a dialog or
  /// another application, and has had no other focus change since.
  bool awayWithWindow_ = false;
  QString textWhenLeft_;
};

}  // namespace marnock
