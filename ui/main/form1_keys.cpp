// The main window's key path: the one road from a key going down to what it does, and
// the Enter flow of the entry panel at its end.

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "app/qtext.h"
#include "ui/keys.h"
#include "ui/main/form1.h"
#include "ui/main/keyshelp.h"
#include "ui/main/timecodebox.h"

namespace marnock {

namespace {

// The character codes of the shortcuts, as the keyboard types them.
constexpr int kCtrlA = 1;
constexpr int kCtrlD = 4;
constexpr int kCtrlEnter = 10;
constexpr int kCtrlN = 14;
constexpr int kCtrlO = 15;
constexpr int kCtrlQ = 17;
constexpr int kCtrlS = 19;
constexpr int kCtrlY = 25;
constexpr int kCtrlZ = 26;
constexpr int kEscape = 27;

// The control character a key types, or -1 for none. Platforms differ in what
// they put into the event's text for Ctrl+letter (Qt's tests put the letter
// itself), so the key and its modifiers decide first.
int typedCharacter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
  const int code = key.key();
  if (ctrl) {
    if (isReturnKey(code)) return kCtrlEnter;
    if (code >= Qt::Key_A && code <= Qt::Key_Z) return code - Qt::Key_A + 1;
    if (code == Qt::Key_BracketLeft) return kEscape;
  }
  if (code == Qt::Key_Escape) return kEscape;
  const QString text = key.text();
  if (text.size() == 1 && text[0].unicode() < 0x20) return text[0].unicode();
  return -1;
}

}  // namespace

// ---- The key path -------------------------------------------------------------------
//
// Every key that goes down while this window is active travels one road:
//
//  1. eventFilter, installed on the application, sees the key press before any control
//     does. Keys of the other windows (the calculator, the about box, a message box or
//     a file dialog) pass untouched: each of those handles its own.
//  2. routeKey takes the key at its first arrival, which is at the control that has the
//     focus, or at this window when none of its controls has it. A key Qt sends to some
//     other control is that control's alone.
//  3. F1 shows the keys window (showKeysHelp) and goes no further.
//  3a. With a time source on (the live time code, a video, the deck), F5 and F6 anywhere and
//     Insert in a time code box take its time, F7, F8, F9 (with Ctrl or Shift) and F4 move
//     it (sourceKey), and go no further.
//  3b. windowShortcut: Ctrl+A, Ctrl+D, Ctrl+Enter, Ctrl+N, Ctrl+O, Ctrl+Q, Ctrl+S, Esc and
//     the undo keys Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z run their command. Ctrl+D, the undo
//     keys, and Ctrl+Q once the program is ending, stop there; every other key goes on to
//     the control, as the window always lets it.
//  4. Enter in reel1, name1 or Text1 goes to the Enter flow (enterIn) instead of the box.
//  5. Every other key goes on to the control, which does its own editing: a time code box
//     runs its mask routine, a text box types, the grid's surface moves the selection or
//     asks for a delete. A key the control leaves climbs its parents as Qt carries it.
//     Where no command ran, Qt hands the key over as usual, and the climb fails the
//     first-arrival test. Where a command ran (and may have moved the focus, even out of
//     the window), deliverKey hands it over, and the climb is known by the control it is
//     being delivered to (deliveringTo_).
//  6. Enter in a time code box, handed over the same way, goes to the Enter flow once the
//     box has had it (the mask routine collapses the selection, the box plays its Enter
//     beep).
//
// The Enter flow then moves the focus or commits through the edit session. Nothing here
// recognises a key event by its address.

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    return pairedPress(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
  if (event->type() != QEvent::KeyPress) return false;
  if (playerKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event))) return true;
  return routeKey(static_cast<QWidget*>(watched), static_cast<QKeyEvent*>(event));
}

bool Form1::routeKey(QWidget* receiver, QKeyEvent* key) {
  if (receiver->window() != this) return false;
  if (deliveringTo_ != nullptr &&
      (receiver == deliveringTo_ || receiver->isAncestorOf(deliveringTo_))) {
    return false;
  }
  QWidget* focus = QApplication::focusWidget();
  const bool first =
      receiver == focus || (receiver == this && (focus == nullptr || focus->window() != this));
  if (!first) return false;

  // F1 shows every key, wherever the focus is; the control never sees it.
  if (KeysHelp::isHelpKey(key->key(), key->modifiers())) {
    showKeysHelp();
    return true;
  }
  if (sourceKey(receiver, *key)) return true;
  const Shortcut shortcut = windowShortcut(*key);
  if (shortcut == Shortcut::Stop) return true;
  const bool enter = isEnterKey(*key);
  if (enter &&
      (receiver == panel_->reel1 || receiver == panel_->name1 || receiver == panel_->Text1)) {
    enterIn(receiver);
    return true;
  }
  const bool timeCodeEnter = enter && qobject_cast<TimeCodeBox*>(receiver) != nullptr;
  // An ordinary key goes on as Qt carries it: nothing has run, so its climb up the parents
  // meets the focus where it was and passes the first-arrival test above.
  if (shortcut == Shortcut::None && !timeCodeEnter) return false;

  // A command has run, which may have moved the focus, or the Enter flow has to follow the
  // box: the key is handed over here, so its climb is known for what it is.
  const QPointer<QWidget> control = receiver;
  deliverKey(receiver, key);
  if (timeCodeEnter && control != nullptr) enterIn(control);
  // The key has been wherever it goes: it must not climb the parents a second time.
  key->accept();
  return true;
}

bool Form1::sourceKey(QWidget* receiver, const QKeyEvent& key) {
  // With no source on these keys do what they always did.
  ActiveSource* source = sources_.active();
  if (source == nullptr) return false;
  const Qt::KeyboardModifiers modifiers =
      key.modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const bool plain = modifiers == Qt::NoModifier;
  const bool ctrl = modifiers == Qt::ControlModifier;
  const bool shift = modifiers == Qt::ShiftModifier;
  TimeCodeBox* target = nullptr;
  switch (key.key()) {
    case Qt::Key_F5:
      if (!plain) return false;
      target = panel_->edbox1[EntryPanel::kIn];
      break;
    case Qt::Key_F6:
      if (!plain) return false;
      target = panel_->edbox1[EntryPanel::kOut];
      break;
    case Qt::Key_Insert:
      if (!plain) return false;
      target = qobject_cast<TimeCodeBox*>(receiver);
      if (target == nullptr) return false;
      break;
    case Qt::Key_F4:
    case Qt::Key_F7:
    case Qt::Key_F8:
    case Qt::Key_F9:
      return transportKey(*source, key.key(), plain, ctrl, shift);
    default:
      return false;
  }
  // Read first: the time is that of the key press.
  // Time code at another rate than the document's is never taken: as with none.
  const SourceFrame now = source->frameNow();
  const std::optional<std::string> text =
      now.frame && now.rate == document_.list().rate()
          ? framesToTimeCode(static_cast<int32_t>(*now.frame), now.rate)
          : std::nullopt;
  if (!text || *now.frame < 0 || *now.frame > INT32_MAX) {
    beeper_.playBeepPattern(beeps::noTimeCode);
    return true;
  }
  target->setTimeCode(toQt(*text));
  // F5 and F6 leave the focus in OUT, where the next Enter commits the clip.
  if (key.key() != Qt::Key_Insert) giveFocus(panel_->edbox1[EntryPanel::kOut]);
  return true;
}

bool Form1::transportKey(ActiveSource& source, int key, bool plain, bool ctrl, bool shift) {
  if (!plain && !ctrl && !shift) return false;
  if (key == Qt::Key_F4 && !plain) return false;
  if (key == Qt::Key_F7 && !plain) return false;
  // A source that gives time alone (the live time code) has nothing to move.
  if (!source.transport()) {
    beeper_.playBeepPattern(beeps::noTimeCode);
    return true;
  }
  // A source that is down (a deck that does not answer) moves nothing: the tone, as with no
  // time code; so does a step, which counts from the time, without one.
  const SourceFrame now = source.frameNow();
  const bool stepping = (key == Qt::Key_F8 || key == Qt::Key_F9) && !shift;
  if (now.reason == SourceFrame::Reason::Unavailable || (stepping && !now.frame)) {
    beeper_.playBeepPattern(beeps::noTimeCode);
    return true;
  }
  const int sign = key == Qt::Key_F9 ? 1 : -1;
  switch (key) {
    case Qt::Key_F4: {
      // The IN of the selected clip, at the document's rate: the source must count at it.
      const std::optional<int32_t> in = selectedClipIn();
      if (!in || (now.frame && now.rate != document_.list().rate())) {
        beeper_.playBeepPattern(beeps::noTimeCode);
        return true;
      }
      source.cueTo(*in);
      return true;
    }
    case Qt::Key_F7:
      source.playPause();
      return true;
    default:
      break;
  }
  if (plain) {
    source.stepFrames(sign);
  } else if (ctrl) {
    source.stepSeconds(sign);
  } else {
    source.shuttle(sign);
  }
  return true;
}

void Form1::deliverKey(QWidget* receiver, QKeyEvent* key) {
  // A key delivered while another one is on its way (from inside a command) has its own.
  const QPointer<QWidget> outer = deliveringTo_;
  deliveringTo_ = receiver;
  QCoreApplication::sendEvent(receiver, key);
  deliveringTo_ = outer;
}

Form1::Shortcut Form1::windowShortcut(const QKeyEvent& key) {
  switch (typedCharacter(key)) {
    case kCtrlA:
      showAbout();
      return Shortcut::Ran;
    case kCtrlD:
      // A text box would take it as "delete the next character" on X11 desktops.
      commands_.saveAs();
      return Shortcut::Stop;
    case kCtrlEnter:
      showMinimized();
      return Shortcut::Ran;
    case kCtrlN:
      commands_.newList();
      return Shortcut::Ran;
    case kCtrlO:
      commands_.open();
      return Shortcut::Ran;
    case kCtrlQ:
      exitCommand();
      return ending_ ? Shortcut::Stop : Shortcut::Ran;
    case kCtrlS:
      // Also while save3 is disabled.
      commands_.save();
      return Shortcut::Ran;
    case kEscape:
      cancelEdit();
      return Shortcut::Ran;
    // Undo and redo of the list: a text box must not take them for its own typing undo.
    case kCtrlY:
      undoCommand(true);
      return Shortcut::Stop;
    case kCtrlZ:
      undoCommand(key.modifiers().testFlag(Qt::ShiftModifier));
      return Shortcut::Stop;
    default:
      return Shortcut::None;
  }
}

// ---- The Enter flow -------------------------------------------------------------------

void Form1::enterIn(QWidget* control) {
  if (control == panel_->reel1) {
    panel_->name1->setFocus(Qt::OtherFocusReason);
    beeper_.playBeepPattern(beeps::enter);
  } else if (control == panel_->name1) {
    panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
    beeper_.playBeepPattern(beeps::enter);
  } else if (control == panel_->Text1) {
    beeper_.playBeepPattern(beeps::enter);
    commitEntry();
    panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
  } else if (const auto* box = qobject_cast<const TimeCodeBox*>(control)) {
    enterInTimeCode(box->index());
  }
}

void Form1::enterInTimeCode(int index) {
  auto& boxes = panel_->edbox1;
  switch (index) {
    case EntryPanel::kIn:
      boxes[EntryPanel::kOut]->setFocus(Qt::OtherFocusReason);
      // The IN + DUR aid, while the DUR box is on.
      if (boxes[EntryPanel::kDuration]->isEnabled()) {
        if (const std::optional<std::string> out =
                session_.outFromDuration(fromQt(boxes[EntryPanel::kIn]->text()),
                                         fromQt(boxes[EntryPanel::kDuration]->text())))
          boxes[EntryPanel::kOut]->setTimeCode(toQt(*out));
      }
      break;
    case EntryPanel::kOut:
      if (panel_->Check4->isChecked()) {
        panel_->Text1->setFocus(Qt::OtherFocusReason);
      } else {
        const bool committed = commitEntry();
        // Leaving the OUT box would turn the empty mask the commit left there into
        // 00:00:00:00; the next clip starts from what the commit showed.
        const QString outAfterCommit = boxes[EntryPanel::kOut]->text();
        focusInBoxOrName();
        if (committed) boxes[EntryPanel::kOut]->setTimeCode(outAfterCommit);
      }
      break;
    default:
      boxes[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
      break;
  }
}

// ---- Presses ----------------------------------------------------------------------------

bool Form1::pairedPress(QWidget* widget, QMouseEvent* mouse) {
  if (mouse->type() == QEvent::MouseButtonPress) {
    lastPressWindow_ = widget->window();
    return false;
  }
  if (widget->window() == lastPressWindow_) return false;
  // The first press of the pair went to another window, the about box that
  // closed on it for one: here this is a first press, not a double click
  // (which on the grid would open a row for editing).
  QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                    mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                    mouse->pointingDevice());
  QApplication::sendEvent(widget, &press);
  return true;
}

}  // namespace marnock
