#include "ui/main/timecodebox.h"

#include <core/maskedit.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDialog>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include "app/fonts.h"
#include "app/qtext.h"
#include "app/colours.h"
#include "ui/keys.h"
#include "ui/main/pictures.h"

namespace marnock {

namespace {

// The box that is taking the focus back because its text was invalid when it was
// left. While it is set, other boxes skip their own leave check, so two invalid
// boxes cannot hand the focus to each other for ever.
QPointer<TimeCodeBox> reclaimingFocus;

// The box's own I-beam (hot spot at its centre); the platform's where the artwork
// is missing.
QCursor boxCursor() {
  const QPixmap picture = renderPicture(QStringLiteral(":/pointers/timecode.svg"), {32, 32});
  return picture.isNull() ? QCursor(Qt::IBeamCursor) : QCursor(picture, 16, 16);
}

// The Windows virtual-key code of a key, as editMaskKey expects it. Only 8, 13,
// 46 and the digits change the text; every other code only collapses the
// selection, so keys without a counterpart are given 0.
int windowsKeyCode(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (keypad ? 96 : 48) + (key - Qt::Key_0);
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 65 + (key - Qt::Key_A);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return kKeyBackspace;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Pause:
      return 19;
    case Qt::Key_CapsLock:
      return 20;
    case Qt::Key_Escape:
      return 27;
    case Qt::Key_Space:
      return 32;
    case Qt::Key_PageUp:
      return 33;
    case Qt::Key_PageDown:
      return 34;
    case Qt::Key_End:
      return 35;
    case Qt::Key_Home:
      return 36;
    case Qt::Key_Left:
      return 37;
    case Qt::Key_Up:
      return 38;
    case Qt::Key_Right:
      return 39;
    case Qt::Key_Down:
      return 40;
    case Qt::Key_Insert:
      return 45;
    case Qt::Key_Delete:
      return kKeyDelete;
    case Qt::Key_Meta:
      return 91;
    case Qt::Key_Asterisk:
      return keypad ? 106 : 0;
    case Qt::Key_Plus:
      return keypad ? 107 : 187;
    case Qt::Key_Minus:
      return keypad ? 109 : 189;
    case Qt::Key_Period:
      return keypad ? 110 : 190;
    case Qt::Key_Slash:
      return keypad ? 111 : 191;
    case Qt::Key_Comma:
      return 188;
    case Qt::Key_NumLock:
      return 144;
    case Qt::Key_ScrollLock:
      return 145;
    default:
      return 0;
  }
}

bool isCaretKey(int key) {
  return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

// Keys the box itself acts on; all others go on to the window.
bool boxOwnsKey(const QKeyEvent& event) {
  const int key = event.key();
  return isEnterKey(event) || isCaretKey(key) || key == Qt::Key_Up || key == Qt::Key_Down ||
         key == Qt::Key_Backspace || key == Qt::Key_Delete ||
         (key >= Qt::Key_0 && key <= Qt::Key_9);
}

bool isTimeCodeShaped(const std::string& text) {
  return text.size() == static_cast<size_t>(kTimeCodeLength);
}

// Where the separator before the frames stands in a box's text.
constexpr size_t kFrameSeparatorAt = 8;

// The text with the rate's separator before its frames, when it has the mask's shape.
std::string atRateSeparator(std::string text, FrameRate rate) {
  if (isTimeCodeShaped(text) &&
      (text[kFrameSeparatorAt] == ':' || text[kFrameSeparatorAt] == ';')) {
    text[kFrameSeparatorAt] = frameSeparator(rate);
  }
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Whether a box text spells out, in every digit of its minutes, seconds and frames, a label
// the drop-frame rate skips (frames 00 and 01 at 29.97df in second 00 of a minute not
// divisible by ten). Hours do not matter; a field still holding "*" is not yet a label.
bool namesSkippedLabel(const std::string& text, FrameRate rate) {
  if (!rate.dropFrame() || !isTimeCodeShaped(text)) return false;
  for (const size_t at : {3U, 4U, 6U, 7U, 9U, 10U}) {
    if (!isDigit(text[at])) return false;
  }
  TimeCodeFields fields;
  fields.minutes = (text[3] - '0') * 10 + (text[4] - '0');
  fields.seconds = (text[6] - '0') * 10 + (text[7] - '0');
  fields.frames = (text[9] - '0') * 10 + (text[10] - '0');
  // Minutes and seconds out of range are the mask's to refuse, not a skipped label.
  if (fields.minutes >= 60 || fields.seconds >= 60 || fields.frames >= rate.timebase())
    return false;
  return !framesOf(fields, rate).has_value();
}

}  // namespace

TimeCodeBox::TimeCodeBox(int index, TimeCodeState& timeCodes, const Beeper& beeper, QWidget* parent)
    : QLineEdit(parent), index_(index), timeCodes_(timeCodes), beeper_(beeper) {
  Q_ASSERT(index >= 0 && index < static_cast<int>(timeCodes.lastValidText.size()));
  setMaxLength(kTimeCodeLength);
  setText(QString::fromLatin1(emptyMask(rate_)));
  setCursorPosition(0);
  setFont(msSansSerif(12, true));
  QPalette colours = palette();
  colours.setColor(QPalette::Base, QColor(marnock::colours::kField));
  colours.setColor(QPalette::Active, QPalette::Text, QColor(marnock::colours::kFieldText));
  colours.setColor(QPalette::Inactive, QPalette::Text, QColor(marnock::colours::kFieldText));
  setPalette(colours);
  setCursor(boxCursor());
  setAcceptDrops(false);
  setDragEnabled(false);
  setAttribute(Qt::WA_InputMethodEnabled, false);
  resize(sizeHint());
  // Connected after the initial text, so building a box touches no slot.
  connect(this, &QLineEdit::textChanged, this, &TimeCodeBox::onTextChanged);
}

QSize TimeCodeBox::sizeHint() const { return {105, 28}; }

void TimeCodeBox::setRate(FrameRate rate) {
  if (rate == rate_) return;
  rate_ = rate;
  std::string& last = timeCodes_.lastValidText[static_cast<size_t>(index_)];
  last = atRateSeparator(last, rate_);
  // Shown without the change check: the digits are what the box said before.
  const bool checking = timeCodes_.maskCheckOn;
  timeCodes_.maskCheckOn = false;
  const int caretAt = cursorPosition();
  const bool selected = hasSelectedText();
  setText(toQt(atRateSeparator(fromQt(text()), rate_)));
  if (selected) {
    selectAll();
  } else {
    setCursorPosition(caretAt);
  }
  timeCodes_.maskCheckOn = checking;
}

void TimeCodeBox::setTimeCode(const QString& text) {
  setText(rate_.dropFrame() ? toQt(atRateSeparator(fromQt(text), rate_)) : text);
  // Assigning a text puts the caret at its end, where a box takes no digits; a
  // box the user is in selects its new text, as on arrival, so digits go in at once.
  if (hasFocus()) selectAll();
}

void TimeCodeBox::onTextChanged(const QString& text) {
  if (!timeCodes_.maskCheckOn) return;
  std::string checked = fromQt(text);
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(timeCodes_, index_, checked, normalized, ok, badField, frames, rate_);
  // A slot that never held a valid text falls back to the empty text: the clip
  // check then refuses the box instead of reading it as 00:00:00:00, and the
  // first editing key starts it over from the empty mask.
  // The same text again raises no further change.
  setText(toQt(checked));
}

bool TimeCodeBox::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (boxOwnsKey(*key)) {
      key->accept();
    } else {
      key->ignore();
    }
    return true;
  }
  return QLineEdit::event(event);
}

void TimeCodeBox::keyPressEvent(QKeyEvent* event) {
  // F1 is the window's (the keys window): the box leaves its text, caret and selection.
  if (event->key() == Qt::Key_F1) {
    event->ignore();
    return;
  }
  std::string text = fromQt(this->text());
  int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  const int selection = hasSelectedText() ? selectionLength() : 0;
  const std::string before = text;
  const int caretBefore = caret;
  editMaskKey(windowsKeyCode(*event), text, caret, selection, timeCodes_, beeper_, rate_);
  const bool digitKey = event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9;
  // Only a digit that was written (the text changed at the caret's last step) is refused.
  if (digitKey && caret > caretBefore && text != before &&
      isDigit(text[static_cast<size_t>(caret - 1)]) && namesSkippedLabel(text, rate_)) {
    // A label drop-frame skips cannot stand: the digit is refused as an impossible one
    // is, the caret before it and a selection it replaced cleared.
    const int written = caret - 1;
    const bool wasSelected = written >= caretBefore && written < caretBefore + selection;
    text[static_cast<size_t>(written)] =
        wasSelected || !isTimeCodeShaped(before) ? '*' : before[static_cast<size_t>(written)];
    caret = written;
    beeper_.playBeepPattern(beeps::refusedDigit);
  }
  timeCodes_.lastValidText[static_cast<size_t>(index_)] = text;
  setText(toQt(text));
  setCursorPosition(caret);

  const int key = event->key();
  if (isCaretKey(key)) {
    QLineEdit::keyPressEvent(event);
    event->accept();
  } else if (isEnterKey(*event)) {
    event->accept();
    beeper_.playBeepPattern(beeps::enter);
    emit enterPressed(index_);
  } else if (boxOwnsKey(*event)) {
    event->accept();
  } else {
    // Printable characters, Esc and control combinations belong to the window;
    // the platform's editing (paste, cut, undo) never sees them.
    event->ignore();
  }
}

void TimeCodeBox::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  const Qt::FocusReason reason = event->reason();
  // Coming back to the box the user was in when a menu, a dialog or another
  // application took over keeps the caret where it was. Any other arrival
  // selects: the first one, even with the window's first activation; one that
  // code arranged while a dialog was up (the clip check sends the user to the IN
  // box); a return from another of our windows, which counted as a leave; and a
  // return to a box given a new text meanwhile, whose caret stands at the end,
  // where no digit goes in.
  const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
  const bool resume = returning && awayWithWindow_ && text() == textWhenLeft_;
  awayWithWindow_ = false;
  if (resume) return;
  selectAll();
  if (reason == Qt::MouseFocusReason) {
    // The press that gave the focus places the caret after this handler; select
    // again once it has been handled.
    QTimer::singleShot(0, this, [this] {
      if (hasFocus()) selectAll();
    });
  }
}

void TimeCodeBox::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  const Qt::FocusReason reason = event->reason();
  textWhenLeft_ = text();
  awayWithWindow_ = false;
  if (reason == Qt::PopupFocusReason) {
    awayWithWindow_ = true;
    return;
  }
  if (reason == Qt::ActiveWindowFocusReason) {
    // The focus went to another of our windows: a valid text is normalized as on
    // any leave, but an invalid one does not pull the user back across windows.
    // A message box or file dialog coming up over the window, or another
    // application, is no leaving: the box keeps what the user typed, caret
    // included, for when the window is back.
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != window() && qobject_cast<QDialog*>(active) == nullptr) {
      leaveBox(false);
    } else {
      awayWithWindow_ = true;
    }
    return;
  }
  if (reclaimingFocus != nullptr && reclaimingFocus != this) return;
  leaveBox(true);
}

void TimeCodeBox::leaveBox(bool refocus) {
  std::string text = fromQt(this->text());
  std::string normalized;
  bool ok = false;
  int badField = -1;  // stays -1 when the text is not a time code at all
  int32_t frames = 0;
  parseTimeCode(timeCodes_, index_, text, normalized, ok, badField, frames, rate_);
  if (ok) {
    setText(toQt(normalized));
    return;
  }
  if (badField < 0) {
    // Not of the mask's shape (too long or short, a stray character): no key can
    // mend it, so keeping the focus would trap the user. Fall back to the slot's
    // last valid text, or the empty mask, and leave normally.
    std::string fallback = isTimeCodeShaped(text) ? text : std::string(emptyMask(rate_));
    parseTimeCode(timeCodes_, index_, fallback, normalized, ok, badField, frames, rate_);
    setText(toQt(ok ? normalized : std::string(emptyMask(rate_))));
    return;
  }
  if (!refocus) return;
  reclaimingFocus = this;
  const int field = badField;
  QTimer::singleShot(0, this, [this, field] {
    // A window that is closing, hidden or no longer active keeps its focus where
    // it went; so does a box that was switched off meanwhile.
    if (isVisible() && isEnabled() && window()->isActiveWindow()) {
      setFocus(Qt::OtherFocusReason);
      setSelection(field, 2);
    }
    if (reclaimingFocus == this) reclaimingFocus = nullptr;
  });
}

void TimeCodeBox::contextMenuEvent(QContextMenuEvent* event) {
  // The platform's menu would offer paste, cut and undo; the box has none.
  event->accept();
}

void TimeCodeBox::inputMethodEvent(QInputMethodEvent* event) { event->ignore(); }

void TimeCodeBox::mousePressEvent(QMouseEvent* event) {
  // The middle button pastes the selection clipboard on X11.
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void TimeCodeBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton) {
    event->accept();
    return;
  }
  QLineEdit::mouseReleaseEvent(event);
}

}  // namespace marnock
