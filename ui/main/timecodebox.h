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
class TimeCodeBox : public QLineEdit {
  Q_OBJECT
 public:
  TimeCodeBox(int index, TimeCodeState& timeCodes, const Beeper& beeper,
              QWidget* parent = nullptr);

  int index() const { return index_; }

  /// Assigns a text as any Part does (the change check runs while maskCheckOn).
  void setTimeCode(const QString& text);

 signals:
  /// Enter went down in the box, after beeps::enter has played. The window moves
  /// the focus.
  void enterPressed(int index);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  void onTextChanged(const QString& text);

  int index_;
  TimeCodeState& timeCodes_;
  const Beeper& beeper_;
};

}  // namespace marnock
