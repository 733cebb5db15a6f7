// The time code calculator driven with real keys and clicks: its sums and
// differences, the refused subtraction, the send-to menu and the window keys.

#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <memory>

#include "app/qtext.h"
#include "scriptedprompt.h"
#include "ui/calculator/form2.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using marnock::testing::ScriptedPrompt;

namespace {

// Answers OK the way the program's message box does: it stands over the main
// window, and when it goes the platform activates that window, not the one that
// asked.
class OwnerActivatingPrompt final : public UserPrompt {
 public:
  explicit OwnerActivatingPrompt(QWidget* owner) : owner_(owner) {}

  // Returns only once the owner is active, so the calculator goes on with another window in front.
  // If the activation never comes, a warning is logged and the answer is still OK.
  Answer ask(const PromptMessage& message) override {
    shown.push_back(message);
    owner_->activateWindow();
    if (!QTest::qWaitFor([this] { return QApplication::activeWindow() == owner_; }))
      qWarning("the main window was not activated");
    return Answer::Ok;
  }

  std::vector<PromptMessage> shown;

 private:
  // Not owned; the window has to outlive the prompt.
  QWidget* owner_;
};

}  // namespace

// Each test gets a plain main window with five time code boxes and an open calculator that shares
// their TimeCodeState and Beeper. Numbers 0 to 4 are the main window's boxes, 5 and 6 the
// calculator's, and the same numbers index lastValidText. The tests send key and mouse events,
// then compare the texts, the colours, the recorded tones and the messages.
class CalculatorTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void loadsEmpty();
  void controls();
  void add_data();
  void add();
  void subtract_data();
  void subtract();
  void subtractionRefused_data();
  void subtractionRefused();
  void refusedSubtractionBringsTheFocusBack_data();
  void refusedSubtractionBringsTheFocusBack();

  void sendOffer_data();
  void sendOffer();
  void sendMenuItems();
  void sendTargets_data();
  void sendTargets();
  void sendWithoutMainWindow();

  void enterMovesFocus_data();
  void enterMovesFocus();
  void minimize_data();
  void minimize();
  void exit_data();
  void exit();
  void showingAgainKeepsNumbers();
  void reopeningStartsEmpty();
  void highlights();
  void doubleClickOnASignIsOneClick_data();
  void doubleClickOnASignIsOneClick();
  void surfaceDragsOnlyWhenThePointerMoves_data();
  void surfaceDragsOnlyWhenThePointerMoves();

 private:
  void open();
  void type(TimeCodeBox* box, const QString& digits);
  void calculate(const QString& first, const QString& second, QChar operation);
  QString tones() const;
  // Callers use the result unchecked, so the name has to be that of an existing label.
  QLabel* label(const char* name) const { return calculator->findChild<QLabel*>(name); }
  PictureButton* button(const char* name) const {
    return calculator->findChild<PictureButton*>(name);
  }
  // The colour actually set on the result label, compared beside resultRed() so that the flag and
  // the display cannot drift apart.
  QColor resultColour() const { return label("Label1")->palette().color(QPalette::Window); }

  Flags flags;
  // Cleared just before the step whose tones a test compares, as typing and moving the focus may
  // add tones of their own.
  ToneRecorder recorder;
  std::unique_ptr<Beeper> beeper;
  std::unique_ptr<TimeCodeState> state;
  ScriptedPrompt prompt;
  std::unique_ptr<QWidget> mainWindow;
  // Owned by mainWindow, so these pointers are valid only as long as it lives; init fills them
  // anew.
  std::array<TimeCodeBox*, 5> mainBoxes{};
  QPointer<Form2> calculator;
};

// The order follows the references: the beeper is built on recorder and flags, the boxes on state
// and beeper, and the calculator comes last because it is given all of them.
void CalculatorTest::init() {
  flags = Flags{};
  recorder.played.clear();
  beeper = std::make_unique<Beeper>(recorder, flags);
  state = std::make_unique<TimeCodeState>();
  prompt = ScriptedPrompt{};
  mainWindow = std::make_unique<QWidget>();
  for (int i = 0; i < 5; ++i) {
    mainBoxes[static_cast<size_t>(i)] = new TimeCodeBox(i, *state, *beeper, mainWindow.get());
    mainBoxes[static_cast<size_t>(i)]->move(10, 10 + 30 * i);
  }
  // IN+, OUT+ and DUR start switched off.
  for (int i = 2; i < 5; ++i) mainBoxes[static_cast<size_t>(i)]->setEnabled(false);
  mainWindow->resize(200, 200);
  mainWindow->show();
  open();
}

void CalculatorTest::cleanup() {
  // The calculator and the main window go before the state and the beeper that their boxes were
  // given. Deleting a null pointer does nothing, so tests that closed the calculator themselves
  // need no special case.
  delete calculator.data();
  mainWindow.reset();
  state.reset();
  beeper.reset();
  // Checked last, so everything is taken down even when this fails.
  QVERIFY2(prompt.unexpected.empty(), "a message nobody expected was shown");
}

void CalculatorTest::open() {
  // Fills the calculator pointer as well as returning the window; the tests work through that
  // pointer, which clears itself when the window is deleted.
  Form2* shown =
      Form2::showCalculator(calculator, *state, *beeper, prompt, mainBoxes, mainWindow.get());
  QVERIFY(shown != nullptr);
  QCOMPARE(calculator.data(), shown);
  QVERIFY(QTest::qWaitForWindowActive(shown));
}

// Arriving in a box selects its text, so the digits replace an earlier number. Empty digits only
// move the focus and leave the text alone, and a sign can be passed in place of digits to run an
// operation.
void CalculatorTest::type(TimeCodeBox* box, const QString& digits) {
  box->setFocus(Qt::TabFocusReason);
  QVERIFY(box->hasFocus());
  QTest::keyClicks(box, digits);
}

// Types both numbers and runs the operation: "+" or "-" typed in the second
// box, or "a"/"s" for a click on Label3/Label4.
void CalculatorTest::calculate(const QString& first, const QString& second, QChar operation) {
  // The first number has to be typed first: the second box then holds the focus, where the typed
  // sign is expected, and leaving the first box completes its number.
  type(calculator->edbox1(5), first);
  type(calculator->edbox1(6), second);
  // Drops the tones of typing, so tones() afterwards gives those of the operation alone.
  recorder.played.clear();
  if (operation == '+' || operation == '-') {
    QTest::keyClicks(calculator->edbox1(6), QString(operation));
  } else {
    QTest::mouseClick(label(operation == 'a' ? "Label3" : "Label4"), Qt::LeftButton);
  }
}

// Gives the tones as "frequency/length" with a blank between them, for example "2000/30 2000/30",
// and leaves the recorder as it was.
QString CalculatorTest::tones() const {
  QStringList list;
  for (const Tone& tone : recorder.played)
    list << QStringLiteral("%1/%2").arg(tone.frequency).arg(tone.lengthMs);
  return list.join(' ');
}

void CalculatorTest::loadsEmpty() {
  QCOMPARE(calculator->edbox1(5)->text(), QString(kEmptyMask));
  QCOMPARE(calculator->edbox1(6)->text(), QString(kEmptyMask));
  QCOMPARE(toQt(state->lastValidText[5]), QString(kEmptyMask));
  QCOMPARE(toQt(state->lastValidText[6]), QString(kEmptyMask));
  QVERIFY(state->maskCheckOn);
  QCOMPARE(calculator->result(), QString());
  QVERIFY(!calculator->canSend());
  // Before the first operation a click on the result offers nothing.
  QTest::mouseClick(label("Label1"), Qt::LeftButton);
  QTest::mouseClick(button("send3"), Qt::LeftButton);
  QVERIFY(!calculator->sendMenu()->isVisible());
  // Silence confirms that nothing was offered, since the send menu comes with a tone.
  QCOMPARE(tones(), QString());
}

void CalculatorTest::controls() {
  QCOMPARE(calculator->windowTitle(), QString("Калькулятор ТС"));
  QCOMPARE(calculator->size(), QSize(283, 195));
  QCOMPARE(calculator->palette().color(QPalette::Window), QColor(255, 128, 0));
  QCOMPARE(calculator->edbox1(5)->geometry(), QRect(16, 48, 105, 28));
  QCOMPARE(calculator->edbox1(6)->geometry(), QRect(160, 48, 105, 28));
  QCOMPARE(label("Label2")->text(), QString("Калькулятор ТС"));
  QCOMPARE(label("Label3")->text(), QString("+"));
  QCOMPARE(label("Label3")->toolTip(), QString("Прибавить \"+\""));
  QCOMPARE(label("Label4")->text(), QString("-"));
  QCOMPARE(label("Label4")->toolTip(), QString("Вычесть \"-\""));
  QCOMPARE(label("Label1")->toolTip(), QString("Результат"));
  QCOMPARE(label("Label1")->geometry(), QRect(60, 96, 171, 31));
  QCOMPARE(button("mini3")->toolTip(), QString("Свернуть калькулятор \"Ctrl + Enter\""));
  QCOMPARE(button("exit3")->toolTip(), QString("Выход из калькулятора \"Ctrl+Q\""));
  QCOMPARE(button("send3")->toolTip(), QString("Переброс результата в ..."));
  QCOMPARE(button("mini3")->pos(), QPoint(56, 136));
  QCOMPARE(button("exit3")->pos(), QPoint(120, 136));
  QCOMPARE(button("send3")->pos(), QPoint(184, 136));
  const QRegion mask = calculator->mask();
  // The centre belongs to the shape, while points 3 px in from two opposite corners are cut away
  // by the rounding.
  QVERIFY(mask.contains(QPoint(141, 97)));
  QVERIFY(!mask.contains(QPoint(3, 3)));
  QVERIFY(!mask.contains(QPoint(280, 192)));
}

// The operation is the code that calculate takes, so the typed sign and the clicked label are both
// covered. A second has 25 frames here, and 24:59:59:24 is the last valid result.
void CalculatorTest::add_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QChar>("operation");
  QTest::addColumn<QString>("result");
  QTest::addColumn<bool>("red");

  QTest::newRow("largest valid sum, typed +") << "23000000"
                                              << "01595924" << QChar('+') << "24:59:59:24" << false;
  QTest::newRow("largest valid sum, Label3 clicked")
      << "23000000"
      << "01595924" << QChar('a') << "24:59:59:24" << false;
  // One frame past the largest valid time, the first value to turn red.
  QTest::newRow("sum past the range is red") << "24000000"
                                             << "01000000" << QChar('+') << "25:00:00:00" << true;
  // Every field carries: 24 + 24 frames are 1 s and 23 frames, 59 + 59 + 1 seconds are 1 min 59 s,
  // the minutes likewise, and 24 + 24 + 1 hours give 49.
  QTest::newRow("largest sum still shows its text")
      << "24595924"
      << "24595924" << QChar('a') << "49:59:59:23" << true;
  QTest::newRow("empty boxes count as zero") << ""
                                             << "" << QChar('+') << "00:00:00:00" << false;
  // Digits fill the mask from the left, so a lone 1 stands in the tens of hours, and the places
  // left open count as zero.
  QTest::newRow("partly typed counts as tens of hours")
      << "1"
      << "" << QChar('+') << "10:00:00:00" << false;
  // 24 + 1 frames make 25, a full second.
  QTest::newRow("frames carry into seconds") << "00000024"
                                             << "00000001" << QChar('a') << "00:00:01:00" << false;
}

void CalculatorTest::add() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QChar, operation);
  QFETCH(QString, result);
  QFETCH(bool, red);

  calculate(first, second, operation);
  const QString secondShown = calculator->edbox1(6)->text();
  QCOMPARE(calculator->result(), result);
  QCOMPARE(calculator->resultRed(), red);
  QCOMPARE(resultColour(), red ? QColor(255, 0, 0) : QColor(0, 128, 128));
  // A red result is out of range and must not be sent on.
  QCOMPARE(calculator->canSend(), !red);
  // The same single tone for a valid and a red sum, typed or clicked.
  QCOMPARE(tones(), QString("3500/30"));
  // The "+" typed in the box left its text alone.
  QCOMPARE(calculator->edbox1(6)->text(), secondShown);
  QVERIFY(!secondShown.contains('+'));
}

// The first number is never the smaller one here; the refusal has a test of its own.
void CalculatorTest::subtract_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QChar>("operation");
  QTest::addColumn<QString>("result");

  // Equal numbers are the limit case: the difference is zero and no message appears.
  QTest::newRow("equal numbers give zero, typed -") << "01000000"
                                                    << "01000000" << QChar('-') << "00:00:00:00";
  QTest::newRow("equal numbers give zero, Label4 clicked")
      << "01000000"
      << "01000000" << QChar('s') << "00:00:00:00";
  // Taking one frame from 02:00:00:00 borrows through the seconds, minutes and hours and leaves 24
  // frames.
  QTest::newRow("borrow across every field") << "02000000"
                                             << "00000001" << QChar('-') << "01:59:59:24";
  QTest::newRow("second number typed as a lone zero") << "12"
                                                      << "0" << QChar('s') << "12:00:00:00";
}

void CalculatorTest::subtract() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QChar, operation);
  QFETCH(QString, result);

  // A red sum first: a successful difference takes the red away.
  calculate("24", "01", '+');
  QVERIFY(calculator->resultRed());
  // The numbers of the red sum are replaced, as arriving in each box selects its old text.
  calculate(first, second, operation);
  QCOMPARE(calculator->result(), result);
  QVERIFY(!calculator->resultRed());
  QCOMPARE(resultColour(), QColor(0, 128, 128));
  QVERIFY(calculator->canSend());
  // Only the subtraction's tone is left, because calculate clears the recorder before the
  // operation.
  QCOMPARE(tones(), QString("3500/30"));
}

// A refusal must leave the earlier result as it was, so it is tried over a red one and a normal
// one.
void CalculatorTest::subtractionRefused_data() {
  QTest::addColumn<QString>("earlierFirst");
  QTest::addColumn<QString>("earlierSecond");
  QTest::addColumn<QString>("earlierResult");
  QTest::addColumn<bool>("earlierRed");

  QTest::newRow("red result stays red") << "24"
                                        << "01"
                                        << "25:00:00:00" << true;
  QTest::newRow("normal result stays") << "01"
                                       << "02"
                                       << "03:00:00:00" << false;
}

void CalculatorTest::subtractionRefused() {
  QFETCH(QString, earlierFirst);
  QFETCH(QString, earlierSecond);
  QFETCH(QString, earlierResult);
  QFETCH(bool, earlierRed);

  calculate(earlierFirst, earlierSecond, '+');
  QCOMPARE(calculator->result(), earlierResult);
  // The answer has to be lined up beforehand, as the message is asked while calculate is still
  // running.
  prompt.expect(Answer::Ok);
  calculate("01", "02", '-');

  // The first tone is the one a successful operation gives; the other four come with the refusal.
  QCOMPARE(tones(), QString("3500/30 4500/30 2000/30 4500/30 2500/30"));
  QCOMPARE(prompt.shown.size(), size_t(1));
  QCOMPARE(prompt.shown[0].text, std::string("Первое число меньше второго"));
  QCOMPARE(prompt.shown[0].title, std::string("Ошибка"));
  QCOMPARE(prompt.shown[0].icon, PromptIcon::Error);
  QCOMPARE(prompt.shown[0].buttons, PromptButtons::Ok);
  // The minus was typed in the second box, so the refusal itself moved the focus to the first.
  QVERIFY(calculator->edbox1(5)->hasFocus());
  QCOMPARE(calculator->result(), earlierResult);
  QCOMPARE(calculator->resultRed(), earlierRed);
  QCOMPARE(resultColour(), earlierRed ? QColor(255, 0, 0) : QColor(0, 128, 128));
}

// The values are box numbers. With 5 the focus is already in the box it has to come back to.
void CalculatorTest::refusedSubtractionBringsTheFocusBack_data() {
  QTest::addColumn<int>("typedIn");
  QTest::newRow("minus typed in the second number") << 6;
  QTest::newRow("minus typed in the first number") << 5;
}

void CalculatorTest::refusedSubtractionBringsTheFocusBack() {
  QFETCH(int, typedIn);

  // The calculator opened by init was given the scripted prompt, so it is replaced by one that
  // asks through ownersBox.
  delete calculator.data();
  QTRY_VERIFY(calculator.isNull());
  OwnerActivatingPrompt ownersBox(mainWindow.get());
  Form2::showCalculator(calculator, *state, *beeper, ownersBox, mainBoxes, mainWindow.get());
  QVERIFY(QTest::qWaitForWindowActive(calculator.data()));
  type(calculator->edbox1(5), "01");
  type(calculator->edbox1(6), "02");
  type(calculator->edbox1(typedIn), "-");

  QCOMPARE(ownersBox.shown.size(), size_t(1));
  // The prompt left the main window active, and the calculator gets the activation back through
  // later events, hence the wait.
  QTRY_VERIFY(calculator->isActiveWindow());
  // Asks the application, not the box, because this is the control that really receives the next
  // key.
  QCOMPARE(QApplication::focusWidget(), calculator->edbox1(5));
  QCOMPARE(calculator->edbox1(5)->selectedText(), QString("01:00:00:00"));
  // The next digit goes into the first number, starting it afresh.
  QTest::keyClicks(QApplication::focusWidget(), "2");
  QCOMPARE(calculator->edbox1(5)->text(), QString("2*:**:**:**"));
  // Deleted here because ownersBox, which this calculator was given, ends with the function.
  delete calculator.data();
}

// The red rows use 24 + 01 hours, which is 25:00:00:00 and out of range, so neither way of asking
// may open the menu.
void CalculatorTest::sendOffer_data() {
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("second");
  QTest::addColumn<QString>("where");
  QTest::addColumn<int>("mouseButton");
  QTest::addColumn<bool>("offered");

  const int left = Qt::LeftButton;
  const int right = Qt::RightButton;
  QTest::newRow("result clicked") << "01"
                                  << "02"
                                  << "Label1" << left << true;
  QTest::newRow("send3 released, left") << "01"
                                        << "02"
                                        << "send3" << left << true;
  QTest::newRow("send3 released, right") << "01"
                                         << "02"
                                         << "send3" << right << true;
  QTest::newRow("red result, clicked") << "24"
                                       << "01"
                                       << "Label1" << left << false;
  QTest::newRow("red result, send3") << "24"
                                     << "01"
                                     << "send3" << left << false;
}

void CalculatorTest::sendOffer() {
  QFETCH(QString, first);
  QFETCH(QString, second);
  QFETCH(QString, where);
  QFETCH(int, mouseButton);
  QFETCH(bool, offered);

  calculate(first, second, '+');
  recorder.played.clear();
  // Found as a plain QWidget because the target is a label in some rows and a picture button in
  // others.
  QWidget* target = calculator->findChild<QWidget*>(where);
  QVERIFY(target != nullptr);
  QTest::mouseClick(target, Qt::MouseButton(mouseButton));
  // The menu opens without holding up the click, so it can be looked at as soon as the click
  // returns.
  QCOMPARE(calculator->sendMenu()->isVisible(), offered);
  QCOMPARE(tones(), offered ? QString("2000/30") : QString());
  // An open popup would take the mouse and keys meant for later steps.
  calculator->sendMenu()->hide();
}

void CalculatorTest::sendMenuItems() {
  QStringList captions;
  QStringList names;
  // The separator has a name but no caption, so it is written as "-" to keep both lists in step,
  // eight entries each.
  for (QAction* action : calculator->sendMenu()->actions()) {
    captions << (action->isSeparator() ? QString("-") : action->text());
    names << action->objectName();
  }
  QCOMPARE(calculator->sendMenu()->objectName(), QString("menucalck"));
  QCOMPARE(captions, QStringList({"В первое число калькулятора", "Во второе число калькулятора",
                                  "-", "В точку IN редактора", "В точку OUT редактора",
                                  "В точку IN \"+\" редактора", "В точку OUT \"+\" редактора",
                                  "В точку DUR редактора"}));
  QCOMPARE(names, QStringList({"send11", "send12", "ddd6", "send13", "send14", "send15", "send16",
                               "send17"}));
}

void CalculatorTest::sendTargets_data() {
  QTest::addColumn<QString>("item");
  QTest::addColumn<int>("target");

  QTest::newRow("first number") << "send11" << 5;
  QTest::newRow("second number") << "send12" << 6;
  QTest::newRow("IN") << "send13" << 0;
  QTest::newRow("OUT") << "send14" << 1;
  QTest::newRow("IN+ while switched off") << "send15" << 2;
  QTest::newRow("OUT+ while switched off") << "send16" << 3;
  QTest::newRow("DUR while switched off") << "send17" << 4;
}

void CalculatorTest::sendTargets() {
  QFETCH(QString, item);
  QFETCH(int, target);

  // One frame more than 01:02:03:04 gives a result whose four fields all differ, so fields put in
  // the wrong place would show.
  calculate("01020304", "00000001", '+');
  QCOMPARE(calculator->result(), QString("01:02:03:05"));
  TimeCodeBox* second = calculator->edbox1(6);
  QVERIFY(second->hasFocus());
  recorder.played.clear();

  QTest::mouseClick(label("Label1"), Qt::LeftButton);
  QVERIFY(calculator->sendMenu()->isVisible());
  auto* action = calculator->sendMenu()->findChild<QAction*>(item);
  QVERIFY(action != nullptr);
  // Triggering the action does not close the menu as a click on the item would, so it is hidden by
  // hand afterwards.
  action->trigger();
  calculator->sendMenu()->hide();

  TimeCodeBox* box =
      target >= 5 ? calculator->edbox1(target) : mainBoxes[static_cast<size_t>(target)];
  QCOMPARE(box->text(), QString("01:02:03:05"));
  // The box's last valid text has to follow the sent value as well as the text it shows.
  QCOMPARE(toQt(state->lastValidText[static_cast<size_t>(target)]), QString("01:02:03:05"));
  // Boxes 2 to 4 are switched off: they take the value all the same, and stay switched off.
  QCOMPARE(box->isEnabled(), target < 2 || target > 4);
  // One tone for the offer and one for the chosen item.
  QCOMPARE(tones(), QString("2000/30 2000/30"));
  // The focus stays where it was.
  QCOMPARE(QApplication::focusWidget(), second);
}

// The calculator also has to work with no main window and no boxes to send to.
void CalculatorTest::sendWithoutMainWindow() {
  delete calculator.data();
  QTRY_VERIFY(calculator.isNull());
  Form2::MainBoxes none{};
  Form2::showCalculator(calculator, *state, *beeper, prompt, none, nullptr);
  QVERIFY(QTest::qWaitForWindowActive(calculator.data()));
  // The empty second number counts as zero, so the result is a valid 01:00:00:00 that may be sent.
  calculate("01", "", '+');
  recorder.played.clear();
  // This item aims at a box of the main window, which is absent: the tone still sounds and the
  // calculator's own numbers stay.
  calculator->sendMenu()->findChild<QAction*>("send17")->trigger();
  QCOMPARE(tones(), QString("2000/30"));
  QCOMPARE(calculator->edbox1(5)->text(), QString("01:00:00:00"));
}

void CalculatorTest::enterMovesFocus_data() {
  QTest::addColumn<int>("from");
  QTest::addColumn<int>("to");
  QTest::newRow("first to second") << 5 << 6;
  QTest::newRow("second to first") << 6 << 5;
}

void CalculatorTest::enterMovesFocus() {
  QFETCH(int, from);
  QFETCH(int, to);

  // A single digit leaves the number unfinished, which makes its completion on leaving the box
  // visible below.
  type(calculator->edbox1(from), "1");
  recorder.played.clear();
  QTest::keyClick(calculator->edbox1(from), Qt::Key_Return);
  QVERIFY(calculator->edbox1(to)->hasFocus());
  QCOMPARE(tones(), QString("6500/30"));
  // Leaving normalized the number just typed.
  QCOMPARE(calculator->edbox1(from)->text(), QString("10:00:00:00"));
  // The whole number is selected on arrival, so the next digit replaces it.
  QCOMPARE(calculator->edbox1(to)->selectedText(), calculator->edbox1(to)->text());
}

void CalculatorTest::minimize_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+Enter") << "ctrl+enter";
  QTest::newRow("Ctrl+J") << "ctrl+j";
  QTest::newRow("mini3 clicked") << "mini3";
}

void CalculatorTest::minimize() {
  QFETCH(QString, how);

  type(calculator->edbox1(5), "12");
  recorder.played.clear();
  if (how == "ctrl+enter") {
    QTest::keyClick(calculator->edbox1(5), Qt::Key_Return, Qt::ControlModifier);
  } else if (how == "ctrl+j") {
    QTest::keyClick(calculator->edbox1(5), Qt::Key_J, Qt::ControlModifier);
  } else {
    QTest::mouseClick(button("mini3"), Qt::LeftButton);
  }
  // The platform changes the window's state, so it may arrive only after some events.
  QTRY_VERIFY(calculator->isMinimized());
  QCOMPARE(tones(), QString("2000/30"));
  // The number stays half typed: minimizing does not complete it the way moving to the other box
  // does.
  QCOMPARE(calculator->edbox1(5)->text(), QString("12:**:**:**"));
}

void CalculatorTest::exit_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("Ctrl+Q") << "ctrl+q";
  QTest::newRow("exit3 clicked") << "exit3";
}

void CalculatorTest::exit() {
  QFETCH(QString, how);

  type(calculator->edbox1(5), "12");
  recorder.played.clear();
  if (how == "ctrl+q") {
    QTest::keyClick(calculator->edbox1(5), Qt::Key_Q, Qt::ControlModifier);
  } else {
    QTest::mouseClick(button("exit3"), Qt::LeftButton);
  }
  // The calculator is deleted, not just hidden, so nothing after this line may reach through the
  // pointer.
  QTRY_VERIFY(calculator.isNull());
  QCOMPARE(tones(), QString("2000/30"));
}

void CalculatorTest::showingAgainKeepsNumbers() {
  calculate("01", "02", '+');
  Form2* first = calculator;
  calculator->showMinimized();
  QTRY_VERIFY(calculator->isMinimized());
  // The same window has to come back, restored from its minimized state and with its numbers kept,
  // instead of a second one.
  QCOMPARE(Form2::showCalculator(calculator, *state, *beeper, prompt, mainBoxes, mainWindow.get()),
           first);
  QVERIFY(!calculator->isMinimized());
  QCOMPARE(calculator->edbox1(5)->text(), QString("01:00:00:00"));
  QCOMPARE(calculator->result(), QString("03:00:00:00"));
}

void CalculatorTest::reopeningStartsEmpty() {
  calculate("01", "02", '+');
  calculator->close();
  QTRY_VERIFY(calculator.isNull());
  open();
  QCOMPARE(calculator->edbox1(5)->text(), QString(kEmptyMask));
  QCOMPARE(calculator->edbox1(6)->text(), QString(kEmptyMask));
  // The state outlives the calculator, so the texts of the earlier window would still be there
  // unless opening reset them.
  QCOMPARE(toQt(state->lastValidText[5]), QString(kEmptyMask));
  QCOMPARE(calculator->result(), QString());
}

void CalculatorTest::highlights() {
  QTest::mouseMove(button("send3"), QPoint(25, 25));
  // The picture's name changes from send1 to send2 while the pointer is over the button.
  QTRY_COMPARE(button("send3")->picture(), QString("send2"));
  QTest::mouseMove(label("Label3"), QPoint(12, 12));
  QTRY_COMPARE(label("Label3")->palette().color(QPalette::Window), QColor(128, 128, 255));
  // Needs no wait: by the time the sign is lit, the button left behind must already be back to its
  // plain picture.
  QCOMPARE(button("send3")->picture(), QString("send1"));
  // A bare spot of the surface, where no control may stay lit.
  QTest::mouseMove(calculator.data(), QPoint(20, 180));
  QTRY_COMPARE(label("Label3")->palette().color(QPalette::Window), QColor(0, 128, 128));
  QCOMPARE(button("mini3")->picture(), QString("mini1"));
  QCOMPARE(button("exit3")->picture(), QString("exit1"));
}

void CalculatorTest::doubleClickOnASignIsOneClick_data() {
  QTest::addColumn<QString>("sign");
  QTest::newRow("plus") << "Label3";
  QTest::newRow("minus") << "Label4";
}

void CalculatorTest::doubleClickOnASignIsOneClick() {
  QFETCH(QString, sign);

  // With 2 and 1 hours the sum is 3 and the difference 1, so the result tells which sign ran.
  type(calculator->edbox1(5), "02");
  type(calculator->edbox1(6), "01");
  QLabel* target = label(qPrintable(sign));
  QTest::mouseMove(target, QPoint(12, 12));
  // The highlight has to be on before the double click, or the check that it stays on would mean
  // nothing.
  QTRY_COMPARE(target->palette().color(QPalette::Window), QColor(128, 128, 255));
  recorder.played.clear();
  // Through the window, so the platform turns the second press into a double click.
  QTest::mouseDClick(calculator->windowHandle(), Qt::LeftButton, {},
                     target->mapTo(calculator.data(), QPoint(12, 12)));
  // The second press is the sign's, not the window's: no drag begins, the
  // highlight stays, and the operation runs once, as for one click.
  QCOMPARE(target->palette().color(QPalette::Window), QColor(128, 128, 255));
  QCOMPARE(tones(), QString("3500/30"));
  QCOMPARE(calculator->result(), QString(sign == "Label3" ? "03:00:00:00" : "01:00:00:00"));
  // The next click is a click again.
  QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(12, 12));
  // The recorder was not cleared in between, so the second entry is this click's.
  QCOMPARE(tones(), QString("3500/30 3500/30"));
}

void CalculatorTest::surfaceDragsOnlyWhenThePointerMoves_data() {
  QTest::addColumn<QString>("widget");  // empty: the window's surface
  QTest::newRow("surface") << "";
  QTest::newRow("caption") << "Label2";
  QTest::newRow("result") << "Label1";
}

// A press and release in place (at the same instant, too) never starts a move, which a
// window manager would go on with after the pointer until the next click; a press that
// moves the drag distance starts one, once.
void CalculatorTest::surfaceDragsOnlyWhenThePointerMoves() {
  QFETCH(QString, widget);
  int drags = 0;
  // Counts the window moves the calculator asks for.
  calculator->setWindowDrag([&] { ++drags; });
  QWidget* target =
      widget.isEmpty() ? static_cast<QWidget*>(calculator.data()) : label(qPrintable(widget));
  // On the surface this is a spot near the lower left, clear of the controls; on a label it is
  // just inside its corner.
  const QPoint at = widget.isEmpty() ? QPoint(6, calculator->height() - 6) : QPoint(4, 4);
  QTest::mousePress(target, Qt::LeftButton, {}, at);
  QTest::mouseRelease(target, Qt::LeftButton, {}, at, 0);
  QCOMPARE(drags, 0);
  if (widget == "Label1") {  // the click offered nothing: no result yet
    QVERIFY(QApplication::activePopupWidget() == nullptr);
  }

  QTest::mousePress(target, Qt::LeftButton, {}, at);
  // Two pixels beyond the distance at which Qt counts a move as a drag: with a distance of 10 the
  // pointer ends 12 px to the right.
  const QPoint away = at + QPoint(QApplication::startDragDistance() + 2, 0);
  // Built by hand to state that the left button is held while no button changes, which is what a
  // move during a press looks like.
  QMouseEvent move(QEvent::MouseMove, QPointF(away), QPointF(target->mapToGlobal(away)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  // Sent twice, as a pointer goes on moving, to show that one press starts only one drag.
  QApplication::sendEvent(target, &move);
  QApplication::sendEvent(target, &move);
  QTest::mouseRelease(target, Qt::LeftButton, {}, away);
  QCOMPARE(drags, 1);
}

QTEST_MAIN(CalculatorTest)
#include "tst_calculator.moc"
