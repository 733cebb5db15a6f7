// The windows at the document's rate, driven with real keys and clicks: the time code
// boxes (the frames field to the timebase, drop-frame's skipped labels refused as digits,
// ";" before the frames, following a change of rate), the total, rate1, the
// "Частота кадров…" dialog and the calculator.

#include <batchlist/cliplist.h>
#include <core/framerate.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/qtext.h"
#include "form1testcase.h"
#include "lookcheck.h"
#include "ui/calculator/form2.h"
#include "ui/main/listview.h"
#include "ui/main/ratedialog.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

// A misspelt rate in a data row aborts the whole test program through qFatal(), so it cannot pass
// for a failure of the window or leave the row running at some other rate.
FrameRate rateNamed(const QString& name) {
  const std::optional<FrameRate> rate = frameRateByName(fromQt(name));
  if (!rate) qFatal("no rate of that name");
  return *rate;
}

/// Runs act on the rate dialog once it is up (its own event loop running).
// Acts once the dialog is up and active (a window system may activate it a moment after it is
// shown); a check that fails inside act still closes the dialog, so the test goes on.
void whenRateDialogUp(std::function<void(RateDialog*)> act, int triesLeft = 200) {
  // The timer has to be set before the dialog is opened, because the shot fires inside the
  // dialog's own event loop while the test waits behind it. Each miss sets a new 10 ms shot with
  // one try less, so 200 tries wait about two seconds. If no dialog has come up by then, act is
  // never run, which is why callers keep a seen flag or compare something that act recorded.
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    auto* dialog = qobject_cast<RateDialog*>(QApplication::activeModalWidget());
    // On the last try a dialog that is up but inactive is accepted too. Otherwise a window system
    // that never activates it would leave the modal dialog open and the test hanging behind it.
    if (dialog != nullptr && (dialog->isActiveWindow() || triesLeft == 0)) {
      // act often closes the dialog itself by a key or a click, and the dialog may be destroyed by
      // then. The QPointer turns null in that case, so reject() reaches only a dialog that still
      // exists and is still shown.
      QPointer<RateDialog> open(dialog);
      act(dialog);
      if (open && open->isVisible()) open->reject();
    } else if (triesLeft > 0) {
      whenRateDialogUp(std::move(act), triesLeft - 1);
    }
  });
}

}  // namespace

// init() starts a new window before each test function and each data row, so a rate, a clip or a
// typed text from one row does not reach the next. The tests share the helpers that set the
// document's rate, open the dialog from the grid's menu or drive the calculator, and then read the
// window's own boxes and labels.
class TestForm1Rate : public Form1TestCase {
  Q_OBJECT

  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }

  /// The document's list at rate, as a list read at it would come: empty, not modified.
  void setDocumentRate(FrameRate rate) {
    // At the rate already set nothing is applied, so a list that a test has filled is kept. At
    // another rate an empty list takes its place, so clips must be appended after this call and
    // built with the same rate.
    if (form().document().list().rate() == rate) return;
    ClipList list(rate);
    // withModified(false) keeps the new list from counting as an edit; dialogEscLeavesTheRate()
    // depends on that when it checks for an unmodified document. settle() then lets the window
    // take up the rate before a test reads it.
    QVERIFY(form().document().apply(Change::listReplaced(std::move(list)).withModified(false)));
    Form1Fixture::settle();
  }

  /// The calculator opened from the toolbar, its boxes 5 and 6 typed, and "+" or "-".
  Form2* calculate(const QString& first, const QString& second, char operation) {
    fx->clickButton("calck3");
    Form1Fixture::settle();
    Form2* calculator = form().calculatorWindow();
    if (calculator == nullptr) return nullptr;
    for (const auto& [index, digits] : {std::pair{5, first}, std::pair{6, second}}) {
      TimeCodeBox* number = calculator->edbox1(index);
      // The box gets the focus and its text is selected first, so the eight digits start at the
      // first place and replace whatever the box held.
      number->setFocus(Qt::OtherFocusReason);
      number->selectAll();
      QTest::keyClicks(number, digits);
    }
    // The sign is typed as a key into the second number's box and starts the operation instead of
    // going in as text. Typing it again works the result out anew from the digits the boxes show.
    QTest::keyClicks(calculator->edbox1(6), QString(QChar(operation)));
    Form1Fixture::settle();
    return calculator;
  }

 private slots:
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  // ---- The boxes ------------------------------------------------------------------

  void typedLabel_data() {
    // The digits are typed without separators, which the box supplies. In the shown text a star is
    // a place not yet filled, so a row whose last digit is refused ends in one.
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("refused");
    // The row at 25 is today's box.
    QTest::newRow("25: frames 24 taken") << "25"
                                         << "00000024"
                                         << "00:00:00:24" << false;
    // At 25 the frames run from 00 to 24. The tens digit 2 is taken, since 20 to 24 exist, and
    // only the 9 after it is refused, which leaves 2* in the field.
    QTest::newRow("25: frames 29 refused") << "25"
                                           << "00000029"
                                           << "00:00:00:2*" << true;
    QTest::newRow("30: frames 29 taken") << "30"
                                         << "00000029"
                                         << "00:00:00:29" << false;
    QTest::newRow("24: frames 24 refused") << "24"
                                           << "00000024"
                                           << "00:00:00:2*" << true;
    QTest::newRow("60: frames 59 taken") << "60"
                                         << "00000059"
                                         << "00:00:00:59" << false;
    QTest::newRow("29.97: minute 1 frame 00 exists") << "29.97"
                                                     << "00010000"
                                                     << "00:01:00:00" << false;
    // Drop-frame at 29.97 skips frames 00 and 01 at the start of each minute that is not a
    // multiple of ten. The tens digit 0 still goes in, because 02 to 09 exist there, so the
    // refusal comes at the last digit.
    QTest::newRow("29.97df: minute 1 frame 00 skipped") << "29.97df"
                                                        << "00010000"
                                                        << "00:01:00;0*" << true;
    QTest::newRow("29.97df: minute 1 frame 01 skipped") << "29.97df"
                                                        << "00010001"
                                                        << "00:01:00;0*" << true;
    QTest::newRow("29.97df: minute 1 frame 02 exists") << "29.97df"
                                                       << "00010002"
                                                       << "00:01:00;02" << false;
    QTest::newRow("29.97df: minute 1 second 1 frame 00 exists") << "29.97df"
                                                                << "00010100"
                                                                << "00:01:01;00" << false;
    // Minute 10 here and minute 0 in the next row are multiples of ten, where no label is skipped,
    // so 00 is taken although the second is 00 too.
    QTest::newRow("29.97df: minute 10 frame 00 exists") << "29.97df"
                                                        << "00100000"
                                                        << "00:10:00;00" << false;
    QTest::newRow("29.97df: hour 1 minute 0 frame 00 exists") << "29.97df"
                                                              << "01000000"
                                                              << "01:00:00;00" << false;
    // At 59.94 drop-frame four labels are skipped, 00 to 03. So 03 is the last one refused and 04
    // the first one taken, while at 29.97df both would exist.
    QTest::newRow("59.94df: minute 1 frame 03 skipped") << "59.94df"
                                                        << "00010003"
                                                        << "00:01:00;0*" << true;
    QTest::newRow("59.94df: minute 1 frame 04 exists") << "59.94df"
                                                       << "00010004"
                                                       << "00:01:00;04" << false;
  }
  void typedLabel() {
    QFETCH(QString, rate);
    QFETCH(QString, digits);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    setDocumentRate(rateNamed(rate));
    // Tones heard so far are taken out first, so the comparison below sees only those that the
    // typed digits cause.
    fx->takeTones();
    fx->typeTimeCode(0, digits);
    QCOMPARE(box(0)->text(), shown);
    QCOMPARE(fx->takeTones(),
             refused ? Form1Fixture::tonesOf({beeps::refusedDigit}) : QStringList());
    if (refused) {
      // The caret stays before the refused digit: the next one goes in there.
      QCOMPARE(box(0)->cursorPosition(), 10);
      // A units digit that makes an existing label (21; 05 at drop-frame) goes in.
      const QString next = shown.at(9) == '2' ? "1" : "5";
      // Index 10 is the units place of the frames. After a 2 the key 1 makes 21, which exists at
      // 24 and at 25; after a 0 the key 5 makes 05, which lies past the skipped labels even at
      // 59.94df.
      QTest::keyClicks(box(0), next);
      QCOMPARE(box(0)->text(), shown.left(10) + next);
      return;
    }
    // Taken: leaving the box keeps it as typed.
    fx->focusOn(box(1));
    QCOMPARE(box(0)->text(), shown);
  }

  void minutesMakingSkippedLabelRefused() {
    setDocumentRate(rateNamed("29.97df"));
    fx->typeTimeCode(0, "00000000");
    fx->takeTones();
    // Over the minutes' units: 1 would make 00:01:00;00, which the rate skips.
    box(0)->setCursorPosition(4);
    // The label is judged as a whole: 1 is a good minute by itself, but with second 00 and frames
    // 00 already in place it would name a skipped label. The old digit and the caret stay, so the
    // 0 typed next goes over the same place without a tone.
    QTest::keyClicks(box(0), "1");
    QCOMPARE(box(0)->text(), QString("00:00:00;00"));
    QCOMPARE(box(0)->cursorPosition(), 4);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::refusedDigit}));
    QTest::keyClicks(box(0), "0");
    QCOMPARE(box(0)->text(), QString("00:00:00;00"));
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void separatorFollowsRate() {
    QCOMPARE(box(0)->text(), QString("**:**:**:**"));
    fx->typeTimeCode(0, "01020304");
    fx->typeTimeCode(1, "01020315");
    // Neither typed text is near a skipped label, as both stand at second 03, so the change of
    // rate has only the last separator to turn.
    setDocumentRate(rateNamed("29.97df"));
    // Every box shows the drop-frame mask; what was typed keeps its digits.
    QCOMPARE(box(0)->text(), QString("01:02:03;04"));
    QCOMPARE(box(1)->text(), QString("01:02:03;15"));
    for (int index = 2; index < 5; ++index) QCOMPARE(box(index)->text(), QString("**:**:**;**"));
    // Left and read at the new rate, the texts stand as they are.
    fx->focusOn(box(0));
    fx->focusOn(box(1));
    QCOMPARE(box(0)->text(), QString("01:02:03;04"));
    QCOMPARE(box(1)->text(), QString("01:02:03;15"));
    setDocumentRate(kPal);
    QCOMPARE(box(0)->text(), QString("01:02:03:04"));
    QCOMPARE(box(4)->text(), QString("**:**:**:**"));
  }

  // ---- The total and rate1 ------------------------------------------------------------

  void totalAtRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("caption");
    // 1,800 frames are 72 seconds at 25 and 75 seconds at 24. At 29.97df the labels count 30 to
    // the second, so the same number would give 00:01:00;00; that label and ;01 are skipped, and
    // the total reads ;02.
    QTest::newRow("25") << "25" << 1800 << "Общее время: 00:01:12:00";
    QTest::newRow("24") << "24" << 1800 << "Общее время: 00:01:15:00";
    QTest::newRow("29.97df: minute 1") << "29.97df" << 1800 << "Общее время: 00:01:00;02";
    // Ten minutes hold 18,000 labels at 30 to the second. Two are skipped in nine of those
    // minutes, 18 together, which leaves 17,982 frames.
    QTest::newRow("29.97df: minute 10") << "29.97df" << 17982 << "Общее время: 00:10:00;00";
    // An hour holds 216,000 labels at 60 to the second. Four are skipped in 54 of its 60 minutes,
    // 216 together, which leaves 215,784 frames.
    QTest::newRow("59.94df: hour 1") << "59.94df" << 215784 << "Общее время: 01:00:00;00";
  }
  void totalAtRate() {
    QFETCH(QString, rate);
    QFETCH(int, frames);
    QFETCH(QString, caption);
    const FrameRate at = rateNamed(rate);
    setDocumentRate(at);
    // The clip starts at frame 0, so its length is the frames column itself. It is built at the
    // list's rate, after that rate has been set.
    append(ClipRecord("001", "a", 0, frames, "", at));
    QCOMPARE(label("Label5"), caption);
  }

  void rateSignShowsTheDocumentsRate() {
    QLabel* sign = form().findChild<QLabel*>("rate1");
    QVERIFY(sign != nullptr);
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->text(), QString("25"));
    // The expected text comes from name(), so a rate added to allFrameRates() is checked here too,
    // without a new row.
    for (const FrameRate rate : allFrameRates()) {
      setDocumentRate(rate);
      QCOMPARE(sign->text(), toQt(std::string(rate.name())));
      QVERIFY(sign->isVisible());
    }
  }

  void startsAtTheRateLastChosen() {
    // init() has already started a window, so that one is ended first. The rate is stored before
    // start(), because start-up is when it is read, and assigning to fx lets cleanup() end this
    // window like the others.
    endWindow();
    fx = new Form1Fixture;
    fx->store("rate", "59.94df");
    fx->start();
    fx->takeTones();
    QCOMPARE(form().document().list().rate(), rateNamed("59.94df"));
    QCOMPARE(label("rate1"), QString("59.94df"));
    QCOMPARE(box(0)->text(), QString("**:**:**;**"));
    // Taking up the stored rate is not an edit. If it marked the document or left an undo step, a
    // window just opened would already have changes to ask about on closing.
    QVERIFY(!form().document().modified());
    QVERIFY(!form().history().canUndo());
  }

  void rateSignCrowdsNoCaption() {
    auto* sign = form().findChild<QLabel*>("rate1");
    setDocumentRate(rateNamed("29.97df"));
    const QRect place = sign->geometry();
    // The widest name fits, and the sign meets neither the total, the live time code
    // nor the widest row count's text.
    QVERIFY(sign->fontMetrics().horizontalAdvance(sign->text()) <= place.width());
    QVERIFY(!place.intersects(form().findChild<QLabel*>("Label5")->geometry()));
    QWidget* ltc = form().findChild<QWidget*>("ltc1");
    QVERIFY(ltc != nullptr);
    QVERIFY(!place.intersects(ltc->geometry()));
    auto* count = form().findChild<QLabel*>("Label4");
    // Label4's own rectangle may run on under the sign, so the end of its text is reckoned
    // instead: the left edge plus the width of the longest count.
    const int countEnd =
        count->x() + count->fontMetrics().horizontalAdvance(QString("Всего: 32767"));
    QVERIFY(countEnd < place.left());
    QVERIFY(form().rect().contains(place));
  }

  // ---- The dialog -----------------------------------------------------------------

  void menuItemBelowTheLaterItems() {
    QMenu* menu = form().grid()->contextMenu();
    // The menu has to end in ltc5, rate5, deck5, lang5. The dialog tests count on this: in a menu
    // just opened the first Up goes to the last item, and the third one lands on rate5.
    const QList<QAction*> actions = menu->actions();
    QVERIFY(!actions.isEmpty());
    // Below the later items, with only the deck and the language's choice after it.
    QCOMPARE(actions.last()->objectName(), QString("lang5"));
    QCOMPARE(actions.at(actions.size() - 2)->objectName(), QString("deck5"));
    const QAction* rate = actions.at(actions.size() - 3);
    QCOMPARE(rate->objectName(), QString("rate5"));
    QCOMPARE(rate->text(), QString("Частота кадров…"));
    QCOMPARE(actions.at(actions.size() - 4)->objectName(), QString("ltc5"));
  }

  void dialogEscLeavesTheRate() {
    setDocumentRate(rateNamed("24"));
    QString selected;
    bool seen = false;
    // This only arranges the checks; they run later, when Enter in the menu has opened the dialog.
    // A failed check leaves just the lambda, and seen tells a dialog that never came up from one
    // that passed.
    whenRateDialogUp([&](RateDialog* dialog) {
      seen = true;
      QCOMPARE(dialog->windowTitle(), QString("Частота кадров"));
      QListWidget* list = dialog->rateList();
      QCOMPARE(list->count(), 10);
      QCOMPARE(list->item(0)->text(), QString("23.976"));
      QCOMPARE(list->item(9)->text(), QString("60"));
      selected = list->currentItem()->text();
      QCOMPARE(testing::keysTarget(*dialog), list);
      // Two steps down move the selection from 24 to 29.97, so Esc has another choice to throw
      // away. Without them the rate would stay 24 even if Esc took the row.
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Down);
      QTest::keyClick(list, Qt::Key_Escape);
    });
    // Opened from the grid's menu by keyboard: the menu up, Up past the language's choice and
    // the deck to the item above them, Enter.
    QWidget* surface = form().grid()->surface();
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Up);
    // Checked before Enter, so that a changed order of the menu fails here by the item's name and
    // not later by a missing dialog.
    QCOMPARE(menu->activeAction()->objectName(), QString("rate5"));
    QTest::keyClick(menu, Qt::Key_Return);
    Form1Fixture::settle();
    QVERIFY(seen);
    QCOMPARE(selected, QString("24"));
    QCOMPARE(form().document().list().rate(), rateNamed("24"));
    QCOMPARE(form().findChild<QLabel*>("rate1")->text(), QString("24"));
    QVERIFY(!form().document().modified());
  }

  /// Opens "Частота кадров…" from the grid's menu by keyboard (the menu up, Up twice past
  /// the language's choice, Enter), moves down steps rows in the dialog and presses key
  /// there.
  /// Returns the rate selected when the dialog came up.
  QString chooseRate(int steps, Qt::Key key) {
    QString selected;
    // selected is filled while the dialog is up and read only after settle(). It stays empty if
    // the dialog never came up, and the caller's comparison with a rate's name then fails. Qt Test
    // does not run this helper as a test, although it stands among the private slots, because it
    // takes arguments.
    whenRateDialogUp([&selected, steps, key](RateDialog* dialog) {
      selected = dialog->rateList()->currentItem()->text();
      for (int i = 0; i < steps; ++i) QTest::keyClick(dialog->rateList(), Qt::Key_Down);
      QTest::keyClick(dialog->rateList(), key);
    });
    QTest::mouseClick(form().grid()->surface(), Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    Form1Fixture::settle();
    return selected;
  }

  void dialogEnterTakesTheRate() {
    // At 25 the frames 250 and 500 are 00:00:10:00 and 00:00:20:00. Read at 29.97df the same
    // labels are frames 300 and 600, so the frame numbers change while the labels and the ten
    // seconds between them stay.
    append(ClipRecord("001", "a", 250, 500, ""));
    fx->typeTimeCode(0, "00000010");
    // From 25 two down is 29.97df.
    QCOMPARE(chooseRate(2, Qt::Key_Return), QString("25"));
    QCOMPARE(form().document().list().rate(), rateNamed("29.97df"));
    QCOMPARE(label("rate1"), QString("29.97df"));
    QCOMPARE(box(0)->text(), QString("00:00:00;10"));
    QCOMPARE(box(1)->text(), QString("**:**:**;**"));
    // The clip keeps its time codes as written, and the total shows at the rate.
    QCOMPARE(form().document().list()[0].inText(), std::string("00:00:10;00"));
    QCOMPARE(label("Label5"), QString("Общее время: 00:00:10;00"));
    // The choice is stored as soon as it is taken, under the key from which
    // startsAtTheRateLastChosen() expects the next start to read it.
    QCOMPARE(fx->stored("rate"), QString("29.97df"));
    // One undo step brings the list back at 25, and the window with it.
    form().activateWindow();
    fx->focusOn(box(2));
    // Ctrl+Z is pressed while an empty time code box has the focus and still has to undo the
    // document's change. Box 0 follows the rate back: it keeps its digits and swaps only the
    // separator.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form().document().list().rate(), kPal);
    QCOMPARE(label("rate1"), QString("25"));
    QCOMPARE(label("Label5"), QString("Общее время: 00:00:10:00"));
    QCOMPARE(box(0)->text(), QString("00:00:00:10"));
  }

  /// Opens "Частота кадров…" from the grid's menu by keyboard and runs act in it once it is up.
  void runRateDialog(std::function<void(RateDialog*)> act) {
    whenRateDialogUp(std::move(act));
    QTest::mouseClick(form().grid()->surface(), Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    // The presses go over lang5 and deck5 to rate5. Callers whose act captures local variables by
    // reference rely on it having run by the time this function returns.
    for (int i = 0; i < 3; ++i) QTest::keyClick(menu, Qt::Key_Up);
    QTest::keyClick(menu, Qt::Key_Return);
    Form1Fixture::settle();
  }

  void dialogInTheProgramLook() {
    bool seen = false;
    runRateDialog([&seen](RateDialog* dialog) {
      seen = true;
      // The faults come back as a list of texts and are joined into the failure message, so one
      // run shows them together.
      const QStringList faults = lookFaults(*dialog);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
      QVERIFY(dialog->isActiveWindow());
      QCOMPARE(dialog->findChild<QLabel*>("Label2")->text(), QString("Частота кадров"));
      QCOMPARE(dialog->findChild<QLabel*>("rateLabel")->text(), QString("Частота кадров списка:"));
      QCOMPARE(dialog->findChild<QPushButton*>("rateOk")->text(), QString("ОК"));
      QCOMPARE(dialog->findChild<QPushButton*>("rateCancel")->text(), QString("Отмена"));
      // Every rate in sight, none behind a scroll bar.
      QListWidget* list = dialog->rateList();
      QCOMPARE(testing::keysTarget(*dialog), list);
      QVERIFY(!list->verticalScrollBar()->isVisible());
      // visualItemRect() is in the viewport's coordinates, so each row must lie wholly inside the
      // viewport. A hidden scroll bar alone would not rule out a row cut off at the bottom.
      for (int row = 0; row < list->count(); ++row)
        QVERIFY2(list->viewport()->rect().contains(list->visualItemRect(list->item(row))),
                 qPrintable(list->item(row)->text()));
    });
    QVERIFY(seen);
  }

  void dialogKeysAndClicks_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("rate");
    // A step is a key's name, "click " with a button's object name, or "double click " with a row
    // number. The dialog comes up with 25 selected, so one Down selects 29.97, and 25 as the
    // result means that the choice was dropped.
    QTest::newRow("Enter on the list takes the row") << QStringList{"Down", "Return"} << "29.97";
    QTest::newRow("Enter on the keypad too") << QStringList{"Down", "Enter"} << "29.97";
    QTest::newRow("Tab to ОК, Enter takes the row")
        << QStringList{"Down", "Tab", "Return"} << "29.97";
    QTest::newRow("Tab on to Отмена, Enter leaves the rate")
        << QStringList{"Down", "Tab", "Tab", "Return"} << "25";
    QTest::newRow("Esc leaves the rate") << QStringList{"Down", "Escape"} << "25";
    QTest::newRow("a click on ОК takes the row") << QStringList{"Down", "click rateOk"} << "29.97";
    QTest::newRow("a click on Отмена leaves the rate")
        << QStringList{"Down", "click rateCancel"} << "25";
    QTest::newRow("a double click takes its row") << QStringList{"double click 1"} << "24";
    // Two presses go from 25 to 23.976 at the top. The other two must stay there and not wrap
    // round to 60 at the bottom.
    QTest::newRow("Up stops at the first row")
        << QStringList{"Up", "Up", "Up", "Up", "Return"} << "23.976";
  }
  void dialogKeysAndClicks() {
    QFETCH(QStringList, steps);
    QFETCH(QString, rate);
    runRateDialog([&steps](RateDialog* dialog) {
      QListWidget* list = dialog->rateList();
      for (const QString& step : steps) {
        if (step.startsWith("click ")) {
          QTest::mouseClick(dialog->findChild<QPushButton*>(step.mid(6)), Qt::LeftButton);
        } else if (step.startsWith("double click ")) {
          const QRect row = list->visualItemRect(list->item(step.mid(13).toInt()));
          Form1Fixture::doubleClick(list->viewport(), row.center());
        } else {
          const QMap<QString, Qt::Key> keys{{"Down", Qt::Key_Down},   {"Up", Qt::Key_Up},
                                            {"Tab", Qt::Key_Tab},     {"Return", Qt::Key_Return},
                                            {"Enter", Qt::Key_Enter}, {"Escape", Qt::Key_Escape}};
          // The key goes to whatever has the keyboard in the dialog at that moment, not simply to
          // the list. After Tab the next Return has to land on a button, or the Tab rows would
          // test nothing more than the first one.
          QTest::keyClick(testing::keysTarget(*dialog), keys.value(step));
        }
        // Once a step has closed the dialog, the steps left over have nothing to act on.
        if (!dialog->isVisible()) return;
      }
    });
    QCOMPARE(form().document().list().rate(), rateNamed(rate));
    QCOMPARE(label("rate1"), rate);
  }

  void dialogRefusalLeavesTheWindow() {
    setDocumentRate(rateNamed("30"));
    append(ClipRecord("001", "a", 29, 60, "", rateNamed("30")));
    // The answer is arranged beforehand, because the message comes up while Enter in the dialog is
    // still being handled and the test cannot step in.
    fx->prompt.expect(Answer::Ok);
    // From 30 four up is 24: frames 29 does not exist there.
    QString selected;
    whenRateDialogUp([&selected](RateDialog* dialog) {
      selected = dialog->rateList()->currentItem()->text();
      // The steps up from 30 are 29.97df, 29.97, 25 and 24. The clip's IN is 00:00:00:29, and at
      // 24 the frames end at 23. If the dialog stays up after the refusal, whenRateDialogUp()
      // rejects it.
      for (int i = 0; i < 4; ++i) QTest::keyClick(dialog->rateList(), Qt::Key_Up);
      QTest::keyClick(dialog->rateList(), Qt::Key_Return);
    });
    QTest::mouseClick(form().grid()->surface(), Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QTest::keyClick(form().grid()->contextMenu(), Qt::Key_Up);
    QTest::keyClick(form().grid()->contextMenu(), Qt::Key_Up);
    QTest::keyClick(form().grid()->contextMenu(), Qt::Key_Up);
    QTest::keyClick(form().grid()->contextMenu(), Qt::Key_Return);
    Form1Fixture::settle();
    QCOMPARE(selected, QString("30"));
    const QStringList messages = fx->takeMessages();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains("при частоте 24"), qPrintable(messages[0]));
    QCOMPARE(form().document().list().rate(), rateNamed("30"));
    QCOMPARE(label("rate1"), QString("30"));
  }

  // ---- IN + DUR --------------------------------------------------------------------

  void inPlusDurationAtRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("out");
    // The sum is made in frames. At 25 the IN is 59 × 25 + 24 = 1,499, and one frame more is
    // 1,500, exactly a minute.
    QTest::newRow("25") << "25"
                        << "00005924"
                        << "00000001"
                        << "00:01:00:00";
    // Here the IN is frame 59 × 30 + 29 = 1,799. The next frame, 1,800, is labelled ;02, as ;00
    // and ;01 do not exist in minute 1.
    QTest::newRow("29.97df: over the skipped labels") << "29.97df"
                                                      << "00005929"
                                                      << "00000001"
                                                      << "00:01:00;02";
    // 1,798 frames from 00:09:00;02 (16,184) reach 17,982, 00:10:00;00.
    QTest::newRow("29.97df: ten minutes") << "29.97df"
                                          << "00090002"
                                          << "00005928"
                                          << "00:10:00;00";
    QTest::newRow("24") << "24"
                        << "00000023"
                        << "00000001"
                        << "00:00:01:00";
  }
  void inPlusDurationAtRate() {
    QFETCH(QString, rate);
    QFETCH(QString, in);
    QFETCH(QString, duration);
    QFETCH(QString, out);
    setDocumentRate(rateNamed(rate));
    // The box is ticked and the duration typed before IN, because Return in IN is what works out
    // OUT. The focus then stands in box 1, which already holds the sum.
    fx->click(panel().Check1);
    fx->typeTimeCode(4, duration);
    fx->typeTimeCode(0, in);
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), static_cast<QWidget*>(box(1)));
    QCOMPARE(box(1)->text(), out);
  }

  void clipLoggedAtDropFrame() {
    setDocumentRate(rateNamed("29.97df"));
    // 1,500 to 1,800 frames: ten seconds.
    fx->typeTimeCode(0, "00005000");
    fx->typeTimeCode(1, "00010002");
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(form().document().list()[0].outText(), std::string("00:01:00;02"));
    // Subtracting the labels field by field would give ten seconds and two frames. The total
    // counts frames, 300 of them, and so shows ten seconds even.
    QCOMPARE(label("Label5"), QString("Общее время: 00:00:10;00"));
    // Ready for the next clip: IN from the last OUT, OUT the drop-frame mask.
    QCOMPARE(box(0)->text(), QString("00:01:00;02"));
    QCOMPARE(box(1)->text(), QString("**:**:**;**"));
  }

  // ---- The calculator -------------------------------------------------------------

  void calculatorAtRate_data() {
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<char>("operation");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("red");
    // The numbers add up to 30 frames: one second and 5 frames at 25, one second and 6 at 24 in
    // the next row.
    QTest::newRow("25: sum") << "25"
                             << "00000020"
                             << "00000010" << '+' << "00:00:01:05" << false;
    QTest::newRow("24: sum") << "24"
                             << "00000020"
                             << "00000010" << '+' << "00:00:01:06" << false;
    QTest::newRow("24: difference over a second") << "24"
                                                  << "00000100"
                                                  << "00000001" << '-' << "00:00:00:23" << false;
    // 24:59:59:23 is the largest result at 24 that is still shown normally. One frame more, in the
    // next row, reaches 25:00:00:00, which turns red and cannot be sent.
    QTest::newRow("24: last time code") << "24"
                                        << "24595922"
                                        << "00000001" << '+' << "24:59:59:23" << false;
    QTest::newRow("24: 25 hours is red") << "24"
                                         << "24595923"
                                         << "00000001" << '+' << "25:00:00:00" << true;
    QTest::newRow("29.97df: into minute 1") << "29.97df"
                                            << "00005929"
                                            << "00000001" << '+' << "00:01:00;02" << false;
    // 00:01:00;02 is frame 1,800, so one less is 1,799, or 00:00:59;29: the step back passes over
    // both skipped labels.
    QTest::newRow("29.97df: difference over minute 1")
        << "29.97df"
        << "00010002"
        << "00000001" << '-' << "00:00:59;29" << false;
  }
  void calculatorAtRate() {
    QFETCH(QString, rate);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(char, operation);
    QFETCH(QString, result);
    QFETCH(bool, red);
    setDocumentRate(rateNamed(rate));
    Form2* calculator = calculate(first, second, operation);
    QVERIFY(calculator != nullptr);
    QCOMPARE(calculator->result(), result);
    QCOMPARE(calculator->resultRed(), red);
    QCOMPARE(calculator->canSend(), !red);
  }

  void calculatorFramesFieldAtTwentyFour() {
    setDocumentRate(rateNamed("24"));
    fx->clickButton("calck3");
    Form1Fixture::settle();
    Form2* calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    TimeCodeBox* number = calculator->edbox1(5);
    QCOMPARE(number->text(), QString("**:**:**:**"));
    number->setFocus(Qt::OtherFocusReason);
    number->selectAll();
    fx->takeTones();
    // The rate was set before the calculator was opened, so this checks the rate its boxes start
    // with; the next test changes the rate while it is open.
    QTest::keyClicks(number, "00000024");
    QCOMPARE(number->text(), QString("00:00:00:2*"));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::refusedDigit}));
  }

  void calculatorFollowsRateAndSendsIntoTheMainWindow() {
    Form2* calculator = calculate("00000020", "00000010", '+');
    QVERIFY(calculator != nullptr);
    QCOMPARE(calculator->result(), QString("00:00:01:05"));
    setDocumentRate(rateNamed("29.97df"));
    // Open, the calculator follows: its boxes and result keep their digits.
    QCOMPARE(calculator->edbox1(5)->text(), QString("00:00:00;20"));
    QCOMPARE(calculator->result(), QString("00:00:01;05"));
    // The change of rate only relabelled the old result. Typing "+" again works it out at the new
    // rate: 20 + 10 = 30 frames, which is one second where labels count 30 to the second.
    QTest::keyClicks(calculator->edbox1(6), "+");
    QCOMPARE(calculator->result(), QString("00:00:01;00"));
    // Sent into IN, the main window's box takes it at the rate.
    QAction* send = calculator->sendMenu()->findChild<QAction*>("send13");
    QVERIFY(send != nullptr);
    send->trigger();
    QCOMPARE(box(0)->text(), QString("00:00:01;00"));
  }
};

QTEST_MAIN(TestForm1Rate)
#include "tst_form1_rate.moc"
