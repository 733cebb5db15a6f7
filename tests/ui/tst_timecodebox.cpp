// The masked time code box driven with real key, mouse and focus events.

#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "app/qtext.h"
#include "ui/main/timecodebox.h"

using namespace marnock;

namespace {

// Stands for a window: records every key that travels up from its controls.
class KeyWindow : public QWidget {
 public:
  QList<QKeyCombination> keys;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    keys.append(event->keyCombination());
    event->accept();
  }
};

// Counts the focus arrivals of the widgets it watches.
class FocusCounter : public QObject {
 public:
  int arrivals = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) ++arrivals;
    return false;
  }
};

struct Stroke {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// A key script: plain characters are typed as they are; {Name} is one named key.
QTestEventList script(const QString& text) {
  static const QHash<QString, Stroke> named = {
      {"Home", {Qt::Key_Home, {}}},
      {"End", {Qt::Key_End, {}}},
      {"Left", {Qt::Key_Left, {}}},
      {"Right", {Qt::Key_Right, {}}},
      {"Up", {Qt::Key_Up, {}}},
      {"Down", {Qt::Key_Down, {}}},
      {"Bksp", {Qt::Key_Backspace, {}}},
      {"Del", {Qt::Key_Delete, {}}},
      {"F5", {Qt::Key_F5, {}}},
      {"Space", {Qt::Key_Space, {}}},
      {"KP1", {Qt::Key_1, Qt::KeypadModifier}},
      {"KP2", {Qt::Key_2, Qt::KeypadModifier}},
      {"KP3", {Qt::Key_3, Qt::KeypadModifier}},
      {"KP7", {Qt::Key_7, Qt::KeypadModifier}},
      {"Ctrl+V", {Qt::Key_V, Qt::ControlModifier}},
      {"Ctrl+X", {Qt::Key_X, Qt::ControlModifier}},
      {"Ctrl+Z", {Qt::Key_Z, Qt::ControlModifier}},
      {"Ctrl+Y", {Qt::Key_Y, Qt::ControlModifier}},
      {"Shift+Ins", {Qt::Key_Insert, Qt::ShiftModifier}},
      {"Ctrl+Ins", {Qt::Key_Insert, Qt::ControlModifier}},
  };
  QTestEventList events;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == '{') {
      const qsizetype end = text.indexOf('}', i);
      const Stroke stroke = named.value(text.mid(i + 1, end - i - 1));
      Q_ASSERT(stroke.key != 0);
      events.addKeyClick(stroke.key, stroke.modifiers);
      i = end;
    } else {
      events.addKeyClicks(QString(text[i]));
    }
  }
  return events;
}

}  // namespace

class TimeCodeBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void typing_data();
  void typing();
  void leavingNormalizes_data();
  void leavingNormalizes();
  void assigning_data();
  void assigning();
  void assigningToNeverValidSlotShowsEmptyText();
  void assigningWhileCheckOffIsUnchecked();
  void assigningTheShownTextIsNoChange();

  void platformEditingIsOff_data();
  void platformEditingIsOff();
  void contextMenuOffersNothing();
  void inputMethodTextIsRefused();

  void keysTravelToWindow_data();
  void keysTravelToWindow();
  void windowShortcutsFireInBox();
  void enterBeepsAndSignals_data();
  void enterBeepsAndSignals();

  void focusSelectsAll_data();
  void focusSelectsAll();
  void invalidBoxKeepsFocus_data();
  void invalidBoxKeepsFocus();
  void twoInvalidBoxesDoNotFight();
  void otherWindowTakesFocusFromInvalidBox();
  void firstActivationSelectsAll();
  void returnFromOwnWindowSelectsAgain();
  void hiddenWindowIsNotRefocused();
  void messageBoxIsNoLeaving();
  void textGivenWhileADialogIsUpIsSelectedOnReturn();
  void focusSentWhileADialogIsUpSelectsOnArrival();
  void focusedBoxGivenATextTakesDigits();
  void shapelessTextFallsBackOnLeave_data();
  void shapelessTextFallsBackOnLeave();

 private:
  QString tones() const;
  void focusBox(TimeCodeBox* target);

  Flags flags;
  ToneRecorder recorder;
  std::unique_ptr<Beeper> beeper;
  std::unique_ptr<TimeCodeState> state;
  std::unique_ptr<KeyWindow> window;
  TimeCodeBox* box = nullptr;
  TimeCodeBox* second = nullptr;
  QLineEdit* plain = nullptr;
};

void TimeCodeBoxTest::init() {
  flags = Flags{};
  recorder.played.clear();
  beeper = std::make_unique<Beeper>(recorder, flags);
  state = std::make_unique<TimeCodeState>();
  state->maskCheckOn = true;
  window = std::make_unique<KeyWindow>();
  auto* layout = new QVBoxLayout(window.get());
  box = new TimeCodeBox(0, *state, *beeper, window.get());
  second = new TimeCodeBox(1, *state, *beeper, window.get());
  plain = new QLineEdit(window.get());
  layout->addWidget(box);
  layout->addWidget(second);
  layout->addWidget(plain);
  // The focus starts outside the boxes, so no box is left before a test begins.
  plain->setFocus();
  window->show();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QVERIFY(plain->hasFocus());
  QCOMPARE(box->text(), QString(kEmptyMask));
}

void TimeCodeBoxTest::cleanup() {
  window.reset();
  state.reset();
  beeper.reset();
}

QString TimeCodeBoxTest::tones() const {
  QStringList list;
  for (const Tone& tone : recorder.played)
    list << QStringLiteral("%1/%2").arg(tone.frequency).arg(tone.lengthMs);
  return list.join(' ');
}

void TimeCodeBoxTest::focusBox(TimeCodeBox* target) {
  target->setFocus(Qt::TabFocusReason);
  QVERIFY(target->hasFocus());
  QCOMPARE(target->selectedText(), target->text());
}

void TimeCodeBoxTest::typing_data() {
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("caret");
  QTest::addColumn<QString>("tones");

  const QString full = "12:34:56:18";
  QTest::newRow("eight digits fill the mask") << "" << script("12345618") << full << 11 << "";
  QTest::newRow("digits past the end do nothing") << "" << script("1234561899") << full << 11 << "";
  QTest::newRow("frames tens above two refused")
      << "" << script("1234567") << "12:34:56:**" << 9 << "5000/30";
  QTest::newRow("first digit clears the selection")
      << full << script("1") << "1*:**:**:**" << 1 << "";
  QTest::newRow("refused first digit still clears")
      << full << script("3") << "**:**:**:**" << 0 << "5000/30";
  QTest::newRow("hours tens drops a units nine")
      << "" << script("19{Home}2") << "2*:**:**:**" << 1 << "";
  QTest::newRow("minutes tens above five refused past the colon")
      << "" << script("126") << "12:**:**:**" << 3 << "5000/30";
  QTest::newRow("hours units five after a two refused")
      << "" << script("25") << "2*:**:**:**" << 1 << "5000/30";
  QTest::newRow("hours units four after a two accepted")
      << "" << script("24") << "24:**:**:**" << 2 << "";
  QTest::newRow("frames units five after a two refused")
      << "" << script("12345625") << "12:34:56:2*" << 10 << "5000/30";
  QTest::newRow("backspace skips back over the colon")
      << "" << script("1234{Left}{Bksp}{Bksp}") << "1*:*4:**:**" << 1 << "";
  QTest::newRow("backspace over the whole selection clears it")
      << full << script("{Bksp}") << "**:**:**:**" << 0 << "";
  QTest::newRow("backspace at the start does nothing")
      << full << script("{Home}{Bksp}") << full << 0 << "";
  QTest::newRow("backspace at the end does nothing")
      << full << script("{End}{Bksp}") << full << 11 << "";
  QTest::newRow("delete before a colon clears past it")
      << full << script("{Home}{Right}{Right}{Del}") << "12:*4:56:18" << 4 << "";
  QTest::newRow("delete at the last digit")
      << full << script("{End}{Left}{Del}") << "12:34:56:1*" << 11 << "";
  QTest::newRow("letter collapses the selection silently")
      << full << script("a") << full << 0 << "";
  QTest::newRow("function key collapses the selection")
      << full << script("{F5}") << full << 0 << "";
  QTest::newRow("right arrow collapses, then moves")
      << full << script("{Right}") << full << 1 << "";
  QTest::newRow("up and down leave the caret")
      << full << script("{Home}{Right}{Up}{Down}") << full << 1 << "";
  QTest::newRow("space, plus and minus change nothing")
      << full << script("{End}{Space}+-") << full << 11 << "";
  QTest::newRow("keypad digits type like the main row")
      << "" << script("{KP1}{KP2}{KP3}") << "12:3*:**:**" << 4 << "";
  QTest::newRow("keypad digit refused like the main row")
      << "" << script("{KP7}") << "**:**:**:**" << 0 << "5000/30";
}

void TimeCodeBoxTest::typing() {
  QFETCH(QString, preset);
  QFETCH(QTestEventList, keys);
  QFETCH(QString, text);
  QFETCH(int, caret);
  QFETCH(QString, tones);

  if (!preset.isEmpty()) box->setTimeCode(preset);
  focusBox(box);
  keys.simulate(box);

  QCOMPARE(box->text(), text);
  QCOMPARE(box->cursorPosition(), caret);
  QVERIFY(!box->hasSelectedText());
  QCOMPARE(this->tones(), tones);
  QCOMPARE(toQt(state->lastValidText[0]), text);
}

void TimeCodeBoxTest::leavingNormalizes_data() {
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("shown");
  QTest::addColumn<QString>("left");

  QTest::newRow("stars become zeros") << script("1{Right}3") << "1*:3*:**:**"
                                      << "10:30:00:00";
  QTest::newRow("empty mask becomes zeros") << script("") << "**:**:**:**"
                                            << "00:00:00:00";
  QTest::newRow("full text stays") << script("12345618") << "12:34:56:18"
                                   << "12:34:56:18";
}

void TimeCodeBoxTest::leavingNormalizes() {
  QFETCH(QTestEventList, keys);
  QFETCH(QString, shown);
  QFETCH(QString, left);

  focusBox(box);
  keys.simulate(box);
  QCOMPARE(box->text(), shown);
  QTest::keyClick(box, Qt::Key_Tab);
  QVERIFY(second->hasFocus());
  QCOMPARE(box->text(), left);
  QCOMPARE(toQt(state->lastValidText[0]), left);
  QCoreApplication::processEvents();
  QVERIFY(second->hasFocus());
}

void TimeCodeBoxTest::assigning_data() {
  QTest::addColumn<QString>("assigned");
  QTest::addColumn<QString>("shown");

  QTest::newRow("valid text is kept") << "02:03:04:05"
                                      << "02:03:04:05";
  QTest::newRow("stars are kept") << "1*:**:**:**"
                                  << "1*:**:**:**";
  QTest::newRow("hours out of range fall back") << "25:00:00:00"
                                                << "01:00:00:00";
  QTest::newRow("frames out of range fall back") << "00:00:00:25"
                                                 << "01:00:00:00";
  QTest::newRow("dot for a colon falls back") << "00.00:00:00"
                                              << "01:00:00:00";
  QTest::newRow("too short falls back") << "00:00:00"
                                        << "01:00:00:00";
}

void TimeCodeBoxTest::assigning() {
  QFETCH(QString, assigned);
  QFETCH(QString, shown);

  box->setTimeCode("01:00:00:00");
  QSignalSpy changes(box, &QLineEdit::textChanged);
  box->setTimeCode(assigned);
  QCOMPARE(box->text(), shown);
  QCOMPARE(toQt(state->lastValidText[0]), shown);
  // The other box's slot is its own.
  QCOMPARE(toQt(state->lastValidText[1]), QString());
  QCOMPARE(second->text(), QString(kEmptyMask));
  if (assigned == shown) QCOMPARE(changes.count(), 1);
}

void TimeCodeBoxTest::assigningToNeverValidSlotShowsEmptyText() {
  box->setTimeCode("25:00:00:00");
  QCOMPARE(box->text(), QString());
  focusBox(box);
  QTest::keyClicks(box, "1");
  QCOMPARE(box->text(), QString("1*:**:**:**"));
}

void TimeCodeBoxTest::assigningWhileCheckOffIsUnchecked() {
  state->maskCheckOn = false;
  box->setTimeCode("25:00:00:00");
  QCOMPARE(box->text(), QString("25:00:00:00"));
  QCOMPARE(toQt(state->lastValidText[0]), QString());
}

void TimeCodeBoxTest::assigningTheShownTextIsNoChange() {
  // Taken unchecked before the first key of the session: the slot stays empty.
  state->maskCheckOn = false;
  box->setTimeCode("12:00:00:00");
  state->maskCheckOn = true;
  QSignalSpy changes(box, &QLineEdit::textChanged);
  box->setTimeCode("12:00:00:00");
  QCOMPARE(changes.count(), 0);
  // No check ran, so the text did not become the slot's last valid text, and an
  // invalid text now falls back past it.
  QCOMPARE(toQt(state->lastValidText[0]), QString());
  box->setTimeCode("25:00:00:00");
  QCOMPARE(box->text(), QString());
}

void TimeCodeBoxTest::platformEditingIsOff_data() {
  QTest::addColumn<QTestEventList>("keys");
  QTest::addColumn<QString>("text");

  QTest::newRow("Ctrl+V pastes nothing") << script("{Ctrl+V}") << "**:**:**:**";
  QTest::newRow("Shift+Insert pastes nothing") << script("{Shift+Ins}") << "**:**:**:**";
  QTest::newRow("Ctrl+X cuts nothing") << script("12{Home}{Ctrl+X}") << "12:**:**:**";
  QTest::newRow("Ctrl+Z undoes nothing") << script("12{Ctrl+Z}") << "12:**:**:**";
  QTest::newRow("Ctrl+Y redoes nothing") << script("12{Bksp}{Ctrl+Z}{Ctrl+Y}") << "1*:**:**:**";
  QTest::newRow("Ctrl+Insert copies nothing") << script("12{Ctrl+Ins}") << "12:**:**:**";
}

void TimeCodeBoxTest::platformEditingIsOff() {
  QFETCH(QTestEventList, keys);
  QFETCH(QString, text);

  QApplication::clipboard()->setText("99:99:99:99");
  focusBox(box);
  box->selectAll();
  keys.simulate(box);
  QCOMPARE(box->text(), text);
  QCOMPARE(QApplication::clipboard()->text(), QString("99:99:99:99"));
}

void TimeCodeBoxTest::contextMenuOffersNothing() {
  focusBox(box);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 10),
                         box->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(box, &menu);
  QCoreApplication::processEvents();
  QCOMPARE(QApplication::activePopupWidget(), nullptr);
  QCOMPARE(box->text(), QString(kEmptyMask));
}

void TimeCodeBoxTest::inputMethodTextIsRefused() {
  focusBox(box);
  QInputMethodEvent typed;
  typed.setCommitString("12");
  QApplication::sendEvent(box, &typed);
  QCOMPARE(box->text(), QString(kEmptyMask));
}

void TimeCodeBoxTest::keysTravelToWindow_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<bool>("reachesWindow");

  const Qt::KeyboardModifiers none;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  QTest::newRow("Ctrl+A about box") << int(Qt::Key_A) << ctrl << true;
  QTest::newRow("Ctrl+D save as") << int(Qt::Key_D) << ctrl << true;
  QTest::newRow("Ctrl+N new") << int(Qt::Key_N) << ctrl << true;
  QTest::newRow("Ctrl+O open") << int(Qt::Key_O) << ctrl << true;
  QTest::newRow("Ctrl+Q exit") << int(Qt::Key_Q) << ctrl << true;
  QTest::newRow("Ctrl+S save") << int(Qt::Key_S) << ctrl << true;
  QTest::newRow("Ctrl+Enter minimize") << int(Qt::Key_Return) << ctrl << true;
  QTest::newRow("Ctrl+J minimize") << int(Qt::Key_J) << ctrl << true;
  QTest::newRow("Esc cancel edit") << int(Qt::Key_Escape) << none << true;
  QTest::newRow("plus adds in the calculator") << int(Qt::Key_Plus) << none << true;
  QTest::newRow("minus subtracts in the calculator") << int(Qt::Key_Minus) << none << true;
  QTest::newRow("digit stays in the box") << int(Qt::Key_5) << none << false;
  QTest::newRow("backspace stays in the box") << int(Qt::Key_Backspace) << none << false;
  QTest::newRow("delete stays in the box") << int(Qt::Key_Delete) << none << false;
  QTest::newRow("enter stays in the box") << int(Qt::Key_Return) << none << false;
  QTest::newRow("arrow stays in the box") << int(Qt::Key_Left) << none << false;
}

void TimeCodeBoxTest::keysTravelToWindow() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(bool, reachesWindow);

  box->setTimeCode("12:34:56:18");
  focusBox(box);
  QTest::keyClick(box, Qt::Key(key), modifiers);
  QCOMPARE(window->keys.contains(QKeyCombination(modifiers, Qt::Key(key))), reachesWindow);
  // The box saw the key first all the same: its selection collapsed.
  QVERIFY(!box->hasSelectedText());
  if (reachesWindow) QCOMPARE(box->text(), QString("12:34:56:18"));
}

void TimeCodeBoxTest::windowShortcutsFireInBox() {
  int saves = 0;
  int abouts = 0;
  QShortcut save(QKeySequence("Ctrl+S"), window.get());
  QShortcut about(QKeySequence("Ctrl+A"), window.get());
  connect(&save, &QShortcut::activated, [&] { ++saves; });
  connect(&about, &QShortcut::activated, [&] { ++abouts; });
  focusBox(box);
  QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
  QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(saves, 1);
  QCOMPARE(abouts, 1);
  QCOMPARE(box->text(), QString(kEmptyMask));
}

void TimeCodeBoxTest::enterBeepsAndSignals_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
  QTest::addColumn<QString>("tones");
  QTest::addColumn<int>("emitted");

  QTest::newRow("return") << int(Qt::Key_Return) << Qt::KeyboardModifiers() << "6500/30" << 1;
  QTest::newRow("keypad enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                << "6500/30" << 1;
  QTest::newRow("Ctrl+Enter is no Enter")
      << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << "" << 0;
}

void TimeCodeBoxTest::enterBeepsAndSignals() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);
  QFETCH(QString, tones);
  QFETCH(int, emitted);

  QSignalSpy enters(second, &TimeCodeBox::enterPressed);
  focusBox(second);
  QTest::keyClicks(second, "1");
  QTest::keyClick(second, Qt::Key(key), modifiers);
  QCOMPARE(this->tones(), tones);
  QCOMPARE(enters.count(), emitted);
  if (emitted == 1) QCOMPARE(enters.at(0).at(0).toInt(), 1);
  QCOMPARE(second->text(), QString("1*:**:**:**"));
}

void TimeCodeBoxTest::focusSelectsAll_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("tab") << "tab";
  QTest::newRow("program") << "program";
  QTest::newRow("mouse click") << "mouse";
}

void TimeCodeBoxTest::focusSelectsAll() {
  QFETCH(QString, how);

  box->setTimeCode("12:34:56:18");
  second->setFocus();
  if (how == "tab") {
    plain->setFocus();
    QTest::keyClick(plain, Qt::Key_Tab);  // wraps round to the first box
  } else if (how == "program") {
    box->setFocus();
  } else {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(60, box->height() / 2));
  }
  QTRY_VERIFY(box->hasFocus());
  QTRY_COMPARE(box->selectedText(), QString("12:34:56:18"));
  QCOMPARE(box->selectionStart(), 0);
}

void TimeCodeBoxTest::invalidBoxKeepsFocus_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("field");

  QTest::newRow("hours") << "25:00:00:00" << 0;
  QTest::newRow("minutes") << "00:61:00:00" << 3;
  QTest::newRow("seconds") << "00:00:77:00" << 6;
  QTest::newRow("frames") << "00:00:00:30" << 9;
  QTest::newRow("rightmost of several") << "25:60:00:25" << 9;
}

void TimeCodeBoxTest::invalidBoxKeepsFocus() {
  QFETCH(QString, text);
  QFETCH(int, field);

  state->maskCheckOn = false;  // as before the first key of the session
  box->setTimeCode(text);
  focusBox(box);
  QTest::keyClick(box, Qt::Key_Tab);
  QTRY_VERIFY(box->hasFocus());
  QCOMPARE(box->text(), text);
  QCOMPARE(box->selectionStart(), field);
  QCOMPARE(box->selectedText(), text.mid(field, 2));
  // Typing over the selected field mends it.
  QTest::keyClicks(box, "1");
  QCOMPARE(box->text().mid(field, 2), QString("1*"));
}

void TimeCodeBoxTest::twoInvalidBoxesDoNotFight() {
  state->maskCheckOn = false;
  box->setTimeCode("25:00:00:00");
  second->setTimeCode("00:61:00:00");
  focusBox(box);
  FocusCounter counter;
  box->installEventFilter(&counter);
  second->installEventFilter(&counter);
  QTest::keyClick(box, Qt::Key_Tab);
  QTRY_VERIFY(box->hasFocus());
  QTest::qWait(50);
  // Once to the second box by Tab, once back: no hand-to-hand after that.
  QCOMPARE(counter.arrivals, 2);
  QVERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QString("25"));
  QCOMPARE(second->text(), QString("00:61:00:00"));
  QVERIFY(!second->hasSelectedText());
}

void TimeCodeBoxTest::otherWindowTakesFocusFromInvalidBox() {
  state->maskCheckOn = false;
  box->setTimeCode("25:00:00:00");
  focusBox(box);
  QLineEdit other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  QTest::qWait(50);
  QCOMPARE(QApplication::activeWindow(), &other);
  QCOMPARE(box->text(), QString("25:00:00:00"));
}

void TimeCodeBoxTest::firstActivationSelectsAll() {
  QWidget fresh;
  auto* first = new TimeCodeBox(5, *state, *beeper, &fresh);
  first->setTimeCode("12:34:56:18");
  fresh.show();
  fresh.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&fresh));
  QVERIFY(first->hasFocus());
  QCOMPARE(first->selectedText(), QString("12:34:56:18"));
  QTest::keyClicks(first, "2");
  QCOMPARE(first->text(), QString("2*:**:**:**"));
}

void TimeCodeBoxTest::returnFromOwnWindowSelectsAgain() {
  focusBox(box);
  QTest::keyClicks(box, "12");
  QLineEdit other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  // Going to another of the program's windows leaves the box.
  QCOMPARE(box->text(), QString("12:00:00:00"));
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QVERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QString("12:00:00:00"));
}

void TimeCodeBoxTest::messageBoxIsNoLeaving() {
  focusBox(box);
  QTest::keyClicks(box, "1");
  QMessageBox message(QMessageBox::Critical, "Ошибка", "Не правельно введена точка OUT",
                      QMessageBox::Ok, window.get());
  message.show();
  message.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&message));
  QTRY_COMPARE(QApplication::activeWindow(), &message);
  // The stars stay as typed while the message is up ...
  QCOMPARE(box->text(), QString("1*:**:**:**"));
  message.close();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  // ... and afterwards the caret is where it was, so typing goes on.
  QVERIFY(box->hasFocus());
  QCOMPARE(box->cursorPosition(), 1);
  QTest::keyClicks(box, "2");
  QCOMPARE(box->text(), QString("12:**:**:**"));
}

void TimeCodeBoxTest::textGivenWhileADialogIsUpIsSelectedOnReturn() {
  focusBox(box);
  QTest::keyClicks(box, "1");
  QMessageBox message(QMessageBox::Question, "Внимание", "Сохранить на диске?",
                      QMessageBox::Yes | QMessageBox::No, window.get());
  message.show();
  message.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &message);
  // The command the question belongs to puts a new text in the box.
  box->setTimeCode("01:00:00:00");
  message.close();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QVERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QString("01:00:00:00"));
  QTest::keyClicks(box, "2");
  QCOMPARE(box->text(), QString("2*:**:**:**"));
}

// The clip check refuses while the user is in OUT and sends the focus to IN,
// which the user had left normally before: IN arrives selected.
void TimeCodeBoxTest::focusSentWhileADialogIsUpSelectsOnArrival() {
  focusBox(box);
  QTest::keyClicks(box, "12345618");
  focusBox(second);
  QTest::keyClicks(second, "1");
  QMessageBox message(QMessageBox::Warning, "Внимание", "Длина клипа меньше 2 секунд, Продолжить?",
                      QMessageBox::Yes | QMessageBox::No, window.get());
  message.show();
  message.activateWindow();
  QTRY_COMPARE(QApplication::activeWindow(), &message);
  box->setFocus(Qt::OtherFocusReason);
  message.close();
  window->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QTRY_VERIFY(box->hasFocus());
  QCOMPARE(box->selectedText(), QString("12:34:56:18"));
  QTest::keyClicks(box, "2");
  QCOMPARE(box->text(), QString("2*:**:**:**"));
}

void TimeCodeBoxTest::focusedBoxGivenATextTakesDigits() {
  focusBox(box);
  box->setTimeCode("00:00:15:00");
  QCOMPARE(box->selectedText(), QString("00:00:15:00"));
  QTest::keyClicks(box, "01");
  QCOMPARE(box->text(), QString("01:**:**:**"));
}

void TimeCodeBoxTest::hiddenWindowIsNotRefocused() {
  state->maskCheckOn = false;
  box->setTimeCode("25:00:00:00");
  focusBox(box);
  window->hide();
  QTest::qWait(50);
  QVERIFY(!window->isVisible());
  QVERIFY(!box->hasFocus());
}

void TimeCodeBoxTest::shapelessTextFallsBackOnLeave_data() {
  QTest::addColumn<QString>("lastValid");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("left");

  QTest::newRow("hundred hours, slot never valid") << ""
                                                   << "100:00:00:00"
                                                   << "00:00:00:00";
  QTest::newRow("too short, slot valid") << "01:2*:00:00"
                                         << "1:00:00:00"
                                         << "01:20:00:00";
}

void TimeCodeBoxTest::shapelessTextFallsBackOnLeave() {
  QFETCH(QString, lastValid);
  QFETCH(QString, text);
  QFETCH(QString, left);

  if (!lastValid.isEmpty()) box->setTimeCode(lastValid);
  state->maskCheckOn = false;
  box->setTimeCode(text);
  focusBox(box);
  QTest::keyClick(box, Qt::Key_Tab);
  QTest::qWait(20);
  QVERIFY(second->hasFocus());
  QCOMPARE(box->text(), left);
}

QTEST_MAIN(TimeCodeBoxTest)
#include "tst_timecodebox.moc"
