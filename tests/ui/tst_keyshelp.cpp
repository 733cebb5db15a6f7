// The keys window: F1 shows it from wherever the focus is in the main window, the
// calculator and the deck window; it lists the keys of every group, fits the screen and its
// texts fit their places; any key or a click closes it, and the key that closes it does
// nothing else.

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "app/colours.h"
#include "app/qtext.h"
#include "form1testcase.h"
#include "keyshelpfit.h"
#include "ui/calculator/form2.h"
#include "ui/main/deckdialog.h"
#include "ui/main/keyshelp.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

/// The texts of a group's field, keys and what they do, in their order.
QStringList fieldTexts(const KeysHelp& help, const char* group) {
  QStringList texts;
  const auto* field = help.findChild<QFrame*>(QString::fromLatin1(group));
  if (field == nullptr) return texts;
  for (const QLabel* label : field->findChildren<QLabel*>()) texts << label->text();
  return texts;
}

}  // namespace

class TestKeysHelp : public Form1TestCase {
  Q_OBJECT

  QWidget* named(const QString& name) {
    if (name == "grid") return form().grid()->surface();
    return form().findChild<QWidget*>(name);
  }
  /// F1 with the focus where it is; the window it opened.
  KeysHelp* pressF1() {
    fx->key(Qt::Key_F1);
    return form().keysWindow();
  }
  /// Presses key in the open keys window, as the keyboard sends it to the active window.
  void pressInHelp(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    KeysHelp* help = form().keysWindow();
    QVERIFY(help != nullptr);
    QTest::keyClick(help, key, modifiers);
    Form1Fixture::settle();
  }
  void twoClips() {
    append(clip("001", "a", 250, 500));
    append(clip("001", "b", 1000, 1500));
    form().refreshGrid();
    form().refreshChrome();
  }

 private slots:
  void init() { startWindow(); }
  void cleanup() {
    if (form().keysWindow() != nullptr) form().keysWindow()->close();
    endWindow();
  }

  // ---- F1 from wherever the focus is ---------------------------------------------------

  void f1ShowsTheKeysFromEveryControl_data() {
    QTest::addColumn<QString>("control");
    QTest::newRow("reel box") << "reel1";
    QTest::newRow("name box") << "name1";
    QTest::newRow("IN box") << "edbox1_0";
    QTest::newRow("OUT box") << "edbox1_1";
    QTest::newRow("the grid") << "grid";
  }
  void f1ShowsTheKeysFromEveryControl() {
    QFETCH(QString, control);
    QWidget* focus = named(control);
    QVERIFY(focus != nullptr);
    fx->focusOn(focus);
    const auto* box = qobject_cast<QLineEdit*>(focus);
    const QString textBefore = box != nullptr ? box->text() : QString();
    const QString selectedBefore = box != nullptr ? box->selectedText() : QString();

    KeysHelp* help = pressF1();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QTRY_VERIFY(help->isActiveWindow());
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    // The control never saw the key: a box keeps its text and what was selected in it.
    if (box != nullptr) {
      QCOMPARE(box->text(), textBefore);
      QCOMPARE(box->selectedText(), selectedBefore);
    }

    // Closed, the user is back where the focus was, with nothing changed.
    pressInHelp(Qt::Key_Space);
    QVERIFY(form().keysWindow() == nullptr);
    QTRY_COMPARE(Form1Fixture::focus(), focus);
    if (box != nullptr) QCOMPARE(box->text(), textBefore);
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void f1WhileARowIsEditedKeepsTheEdit() {
    twoClips();
    load(1);
    QVERIFY(form().session().editing());
    QCOMPARE(shape2(), QColor(colours::kAlarm));
    fx->focusOn(form().panel().edbox1[EntryPanel::kOut]);
    KeysHelp* help = pressF1();
    QVERIFY(help != nullptr);
    // Esc closes the window and does not end the edit it stands over.
    pressInHelp(Qt::Key_Escape);
    QVERIFY(form().keysWindow() == nullptr);
    QVERIFY(form().session().editing());
    QCOMPARE(shape2(), QColor(colours::kAlarm));
    QCOMPARE(box(EntryPanel::kOut)->text(), QString("00:01:00:00"));
    // The next Esc is Esc again.
    QTRY_COMPARE(Form1Fixture::focus(), form().panel().edbox1[EntryPanel::kOut]);
    fx->key(Qt::Key_Escape);
    QVERIFY(!form().session().editing());
  }

  void f1WithModifiersIsNoHelp() {
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_F1, Qt::ControlModifier);
    QVERIFY(form().keysWindow() == nullptr);
    fx->key(Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY(form().keysWindow() == nullptr);
  }

  // ---- What it shows ---------------------------------------------------------------------

  void listsTheKeysOfEachGroup_data() {
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("entry panel") << "keysEntry"
                                 << "Ввод клипа"
                                 << QStringList{"Enter в кассете, имени", "Enter в OUT",
                                                "Tab, Shift+Tab", "Esc"};
    QTest::newRow("time code boxes")
        << "keysBoxes"
        << "Поля тайм-кода" << QStringList{"0 … 9", "Backspace, Delete", "←, →, Home, End"};
    QTest::newRow("list") << "keysList"
                          << "Список" << QStringList{"↑, ←", "↓, →", "Delete", "удалить клип"};
    QTest::newRow("file and window")
        << "keysFile"
        << "Файл и окно"
        << QStringList{"Ctrl+N", "Ctrl+O",     "Ctrl+S", "Ctrl+D", "Ctrl+Z", "Ctrl+Y, Ctrl+Shift+Z",
                       "Ctrl+A", "Ctrl+Enter", "Ctrl+Q", "F1"};
    QTest::newRow("calculator") << "keysCalculator"
                                << "Калькулятор" << QStringList{"+", "-", "Enter", "Ctrl+Q"};
    QTest::newRow("time sources") << "keysSource"
                                  << "Источник времени: LTC, видео, дека"
                                  << QStringList{"F5",
                                                 "F6",
                                                 "Insert в поле",
                                                 "F7",
                                                 "F8, F9",
                                                 "Ctrl+F8, Ctrl+F9",
                                                 "Shift+F8, Shift+F9",
                                                 "F4"};
    QTest::newRow("other windows")
        << "keysWindows"
        << "Другие окна"
        << QStringList{"Видео: Esc", "Магнитофон: Enter", "Частота: ↑, ↓, Enter", "Esc в окнах"};
  }
  void listsTheKeysOfEachGroup() {
    QFETCH(QString, group);
    QFETCH(QString, title);
    QFETCH(QStringList, keys);
    KeysHelp* help = pressF1();
    QVERIFY(help != nullptr);
    auto* caption = help->findChild<QLabel*>(group + "Title");
    QVERIFY(caption != nullptr);
    QCOMPARE(caption->text(), title);
    QVERIFY(caption->isVisible());
    const QStringList shown = fieldTexts(*help, group.toLatin1().constData());
    for (const QString& key : keys) QVERIFY2(shown.contains(key), qPrintable(key));
  }

  void looksLikeTheProgramAndFitsTheScreen() {
    KeysHelp* help = pressF1();
    QVERIFY(help != nullptr);
    QVERIFY(help->windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(help->palette().color(QPalette::Window), QColor(colours::kWindow));
    auto* caption = help->findChild<QLabel*>("Label1");
    QCOMPARE(caption->text(), QString("Клавиши Marnock"));
    QCOMPARE(caption->palette().color(QPalette::WindowText), QColor(Qt::white));
    for (const char* group : KeysHelp::kGroupNames) {
      auto* field = help->findChild<QFrame*>(QString::fromLatin1(group));
      QVERIFY2(field != nullptr, group);
      QCOMPARE(field->palette().color(QPalette::Window), QColor(colours::kField));
      for (const QLabel* line : field->findChildren<QLabel*>())
        QCOMPARE(line->palette().color(QPalette::WindowText), QColor(colours::kFieldText));
    }
    const QString crowding = keysHelpCrowding(*help);
    QVERIFY2(crowding.isEmpty(), qPrintable(crowding));
    // Centred on the screen.
    const QPoint offCentre =
        help->geometry().center() - help->screen()->availableGeometry().center();
    QVERIFY(offCentre.manhattanLength() <= 2);
  }

  // ---- Closing -----------------------------------------------------------------------

  void theKeyThatClosesItDoesNothingElse_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("control");
    QTest::newRow("Delete on the grid") << int(Qt::Key_Delete) << 0 << "grid";
    QTest::newRow("Enter in OUT") << int(Qt::Key_Return) << 0 << "edbox1_1";
    QTest::newRow("a digit in IN") << int(Qt::Key_7) << 0 << "edbox1_0";
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "reel1";
    QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << "name1";
    QTest::newRow("Backspace in IN") << int(Qt::Key_Backspace) << 0 << "edbox1_0";
    QTest::newRow("F1 again") << int(Qt::Key_F1) << 0 << "reel1";
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0 << "reel1";
  }
  void theKeyThatClosesItDoesNothingElse() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, control);
    // A list and a panel ready for every key: two clips, the second selected; IN and OUT
    // typed, so Enter would log a third.
    fx->typeTimeCode(EntryPanel::kIn, "00000500");
    fx->typeTimeCode(EntryPanel::kOut, "00001000");
    twoClips();
    form().grid()->setSelectedRow(1);
    QWidget* focus = named(control);
    fx->focusOn(focus);
    const QStringList panelBefore{panel().reel1->text(), panel().name1->text(), box(0)->text(),
                                  box(1)->text()};
    QVERIFY(pressF1() != nullptr);
    fx->takeTones();

    pressInHelp(static_cast<Qt::Key>(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(form().keysWindow() == nullptr);
    QCOMPARE(form().document().list().clipCount(), 2);
    QCOMPARE(form().document().selectedRow(), 1);
    QVERIFY(form().history().canUndo());
    const QStringList panelAfter{panel().reel1->text(), panel().name1->text(), box(0)->text(),
                                 box(1)->text()};
    QCOMPARE(panelAfter, panelBefore);
    QCOMPARE(fx->takeTones(), QStringList());
    QTRY_COMPARE(Form1Fixture::focus(), focus);
  }

  void aModifierAloneLeavesItOpen() {
    twoClips();
    QVERIFY(pressF1() != nullptr);
    pressInHelp(Qt::Key_Control);
    pressInHelp(Qt::Key_Shift);
    QVERIFY(form().keysWindow() != nullptr);
    // Ctrl+Z closes it, and undoes nothing.
    pressInHelp(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(form().keysWindow() == nullptr);
    QCOMPARE(form().document().list().clipCount(), 2);
  }

  void aClickClosesIt() {
    twoClips();
    KeysHelp* help = pressF1();
    QVERIFY(help != nullptr);
    const QPointer<KeysHelp> watched = help;
    // On a line of a group: the line passes the click to the window.
    auto* line = help->findChild<QFrame*>("keysList")->findChild<QLabel*>();
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, line->rect().center());
    Form1Fixture::settle();
    QVERIFY(watched == nullptr);
    QCOMPARE(form().document().list().clipCount(), 2);
  }

  // ---- The calculator -------------------------------------------------------------------

  void f1InTheCalculatorShowsTheKeysOverIt() {
    fx->clickButton("calck3");
    QPointer<Form2> calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    TimeCodeBox* first = calculator->edbox1(5);
    first->setFocus();
    first->setTimeCode("00:00:01:00");
    first->selectAll();
    fx->takeTones();
    QTest::keyClick(first, Qt::Key_F1);
    Form1Fixture::settle();
    auto* help = calculator->findChild<KeysHelp*>();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    // The box left F1 to the window: its selection stands.
    QCOMPARE(first->selectedText(), QString("00:00:01:00"));
    // "+" closes it and adds nothing.
    QTest::keyClick(help, Qt::Key_Plus);
    Form1Fixture::settle();
    QVERIFY(calculator->findChild<KeysHelp*>() == nullptr);
    QCOMPARE(calculator->result(), QString());
    QCOMPARE(fx->takeTones(), QStringList());
    calculator->close();
  }

  // ---- The deck window ------------------------------------------------------------------

  void f1InTheDeckWindowShowsTheKeysOverIt() {
    form().showDeckDialog();
    Form1Fixture::settle();
    QPointer<DeckDialog> deck = form().deckWindow();
    QVERIFY(deck != nullptr);
    QTest::keyClick(deck->portBox(), Qt::Key_F1);
    Form1Fixture::settle();
    auto* help = deck->findChild<KeysHelp*>();
    QVERIFY(help != nullptr);
    QVERIFY(help->isVisible());
    // Esc closes the keys alone: the deck window stays.
    QTest::keyClick(help, Qt::Key_Escape);
    Form1Fixture::settle();
    QVERIFY(deck->findChild<KeysHelp*>() == nullptr);
    QVERIFY(deck != nullptr && deck->isVisible());
    deck->close();
  }

 private:
  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }
};

QTEST_MAIN(TestKeysHelp)
#include "tst_keyshelp.moc"
