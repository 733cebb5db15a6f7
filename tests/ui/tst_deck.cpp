// The tape deck in the main window, end to end against the deck of our own on a
// pseudo-terminal: connected through "Магнитофон…" with the keys, the transport keys, IN and
// OUT taken from the tape, the cue-up to a clip's IN, and the faults of the line shown in
// the window and in ltc1 while no time is ever stamped without the deck's time code.

#include <batchlist/cliplist.h>
#include <deck/bcdtime.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "decksim.h"
#include "form1testcase.h"
#include "ui/main/deckcontrol.h"
#include "ui/main/deckdialog.h"
#include "ui/main/listview.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;
using deck::Clock;
using deck::test::DeckSimulator;
using deck::test::SimOptions;
using deck::test::SimReplies;

namespace {

constexpr int32_t tc(int h, int m, int s, int f) { return ((h * 60 + m) * 60 + s) * 25 + f; }

// Long enough for a reconnect (every 200 ms) and a few polls.
constexpr int kWaitMs = 5000;

// Runs the event loop for a while, as a user waits.
void waitFor(std::chrono::milliseconds time) {
  const auto end = Clock::now() + time;
  while (Clock::now() < end) QTest::qWait(10);
}

}  // namespace

class TestDeck : public Form1TestCase {
  Q_OBJECT

  std::unique_ptr<DeckSimulator> sim;

  QLabel* display() { return form().findChild<QLabel*>("ltc1"); }
  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }

  void startSim(SimOptions options = {}) {
    sim = std::make_unique<DeckSimulator>(options);
    QVERIFY(sim->start());
  }
  void startWindow(const QString& storedDeck = QString()) {
    fx = new Form1Fixture;
    if (!storedDeck.isEmpty()) fx->store("deck", storedDeck);
    fx->start();
    fx->takeTones();
  }

  // "Магнитофон…" from the grid's context menu; the window it opens.
  DeckDialog* openDialog() {
    QAction* item = form().grid()->contextMenu()->findChild<QAction*>("deck5");
    if (item == nullptr) return nullptr;
    item->trigger();
    Form1Fixture::settle();
    return form().findChild<DeckDialog*>("deckDialog");
  }

  // Types the path into the dialog's port box, as the user does, and presses Enter.
  void connectByKeys(DeckDialog* dialog, const QString& path) {
    QWidget* port = dialog->portBox();
    QCOMPARE(QApplication::focusWidget(), port);
    QTest::keyClick(port, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(port, Qt::Key_Delete);
    QTest::keyClicks(port, path);
    QTest::keyClick(port, Qt::Key_Return);
    Form1Fixture::settle();
  }

  // Back to the main window with the focus in box.
  void backTo(QWidget* box) {
    form().activateWindow();
    Form1Fixture::focusOn(box);
  }

  // The window started, the deck connected through the dialog, which Enter then closes.
  void connectThroughTheDialog() {
    startWindow();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    connectByKeys(dialog, QString::fromStdString(sim->path()));
    QTRY_VERIFY2_WITH_TIMEOUT(
        dialog->stateLabel()->text().startsWith("На связи"),
        qPrintable(dialog->stateLabel()->text() + " / " + dialog->messageLabel()->text()), kWaitMs);
    QCOMPARE(dialog->typeLabel()->text(), QString("20 25"));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->timeCodeLabel()->text() != "--:--:--:--", kWaitMs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    Form1Fixture::settle();
    QVERIFY(form().deckWindow() == nullptr);
    QCOMPARE(fx->stored("deck"), QString::fromStdString(sim->path()));
    QCOMPARE(form().activeSource(), static_cast<ActiveSource*>(&form().deck()));
    backTo(box(EntryPanel::kIn));
  }

  // A key in the main window and the simulator's frame just before and just after it.
  std::pair<int32_t, int32_t> pressAt(Qt::Key key) {
    const int32_t before = sim->framesAt(Clock::now());
    Form1Fixture::key(key);
    const int32_t after = sim->framesAt(Clock::now());
    return {before, after};
  }

 private slots:
  void init() {
    // Quicker to give up on a silent deck than a real one needs, so the test waits less.
    DeckControl::setOptionsHook([](deck::DeckOptions& options) {
      options.reconnectInterval = std::chrono::milliseconds(100);
    });
  }
  void cleanup() {
    if (fx != nullptr) endWindow();
    sim.reset();
    DeckControl::setOptionsHook({});
  }

  void noDeckByDefaultLeavesTheKeysAlone() {
    startWindow();
    QVERIFY(!form().deck().on());
    QVERIFY(!display()->isVisible());
    Form1Fixture::focusOn(box(EntryPanel::kIn));
    Form1Fixture::key(Qt::Key_F5);
    Form1Fixture::key(Qt::Key_F7);
    QCOMPARE(fx->takeTones(), QStringList());
    QCOMPARE(Form1Fixture::focus(), static_cast<QWidget*>(box(EntryPanel::kIn)));
  }

  void menuItemComesAfterTheLaterItems() {
    startWindow();
    const QList<QAction*> items = form().grid()->contextMenu()->actions();
    // After the frame rate, with only the language's choice below it.
    const QAction* item = items.at(items.size() - 2);
    QCOMPARE(item->objectName(), QString("deck5"));
    QCOMPARE(item->text(), QString("Магнитофон…"));
    QCOMPARE(items.at(items.size() - 3)->objectName(), QString("rate5"));
    QCOMPARE(items.last()->objectName(), QString("lang5"));
  }

  void playTakeInAndOutStopAndLogTheClip() {
    startSim();
    connectThroughTheDialog();
    QVERIFY(display()->isVisible());
    Form1Fixture::key(Qt::Key_F7);
    QTRY_COMPARE_WITH_TIMEOUT(sim->speed(), 1.0, kWaitMs);
    waitFor(std::chrono::seconds(2));
    const auto [inBefore, inAfter] = pressAt(Qt::Key_F5);
    QCOMPARE(Form1Fixture::focus(), static_cast<QWidget*>(box(EntryPanel::kOut)));
    waitFor(std::chrono::seconds(3));
    const auto [outBefore, outAfter] = pressAt(Qt::Key_F6);
    Form1Fixture::key(Qt::Key_F7);
    QTRY_COMPARE_WITH_TIMEOUT(sim->speed(), 0.0, kWaitMs);
    QCOMPARE(fx->takeTones(), QStringList());
    Form1Fixture::key(Qt::Key_Return);

    const ClipList& list = form().document().list();
    QCOMPARE(list.clipCount(), 1);
    const int32_t in = list[0].inPoint();
    const int32_t out = list[0].outPoint();
    QVERIFY2(in >= inBefore - 1 && in <= inAfter + 1,
             qPrintable(QString("IN %1, tape %2 .. %3").arg(in).arg(inBefore).arg(inAfter)));
    QVERIFY2(out >= outBefore - 1 && out <= outAfter + 1,
             qPrintable(QString("OUT %1, tape %2 .. %3").arg(out).arg(outBefore).arg(outAfter)));
    // Three seconds of tape between the presses, and what the event loop adds.
    QVERIFY(out - in >= 3 * 25);
  }

  void f4CuesTheTapeToTheSelectedClipsIn() {
    startSim();
    connectThroughTheDialog();
    append(clip("001", "a", tc(10, 0, 30, 0), tc(10, 0, 40, 0)));
    append(clip("001", "b", tc(10, 12, 34, 17), tc(10, 13, 0, 0)));
    Form1Fixture::focusOn(form().grid());
    form().grid()->setSelectedRow(1);
    Form1Fixture::key(Qt::Key_F4);
    QTRY_COMPARE_WITH_TIMEOUT(sim->framesAt(Clock::now()), tc(10, 12, 34, 17), kWaitMs);
    QCOMPARE(sim->speed(), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(display()->text(), QString("10:12:34:17"), kWaitMs);
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void stepAndShuttleKeys_data() {
    QTest::addColumn<QList<int>>("keys");  // key, modifiers, key, modifiers …
    QTest::addColumn<int>("frames");       // from where it stood, once the tape stands again
    QTest::addColumn<bool>("counted");     // the frames are checked
    QTest::addColumn<double>("speed");
    const int none = Qt::NoModifier;
    const int ctrl = Qt::ControlModifier;
    const int shift = Qt::ShiftModifier;
    QTest::newRow("F9 a frame on") << QList<int>{Qt::Key_F9, none} << 1 << true << 0.0;
    QTest::newRow("F8 a frame back") << QList<int>{Qt::Key_F8, none} << -1 << true << 0.0;
    QTest::newRow("Ctrl+F9 a second on") << QList<int>{Qt::Key_F9, ctrl} << 25 << true << 0.0;
    QTest::newRow("Ctrl+F8 a second back") << QList<int>{Qt::Key_F8, ctrl} << -25 << true << 0.0;
    QTest::newRow("Shift+F9 shuttles at 2") << QList<int>{Qt::Key_F9, shift} << 0 << false << 2.0;
    QTest::newRow("Shift+F9 twice: at 4")
        << QList<int>{Qt::Key_F9, shift, Qt::Key_F9, shift} << 0 << false << 4.0;
    QTest::newRow("Shift+F8 turns back at 2, then 4")
        << QList<int>{Qt::Key_F9, shift, Qt::Key_F9, shift, Qt::Key_F8, shift, Qt::Key_F8, shift}
        << 0 << false << -4.0;
    QTest::newRow("Shift+F9 up to 32 and no faster")
        << QList<int>{Qt::Key_F9, shift, Qt::Key_F9, shift, Qt::Key_F9, shift,
                      Qt::Key_F9, shift, Qt::Key_F9, shift, Qt::Key_F9, shift}
        << 0 << false << 32.0;
    QTest::newRow("F7 stops the shuttle")
        << QList<int>{Qt::Key_F9, shift, Qt::Key_F7, none} << 0 << false << 0.0;
  }
  void stepAndShuttleKeys() {
    QFETCH(QList<int>, keys);
    QFETCH(int, frames);
    QFETCH(bool, counted);
    QFETCH(double, speed);
    startSim();
    connectThroughTheDialog();
    const int32_t start = sim->framesAt(Clock::now());
    for (qsizetype i = 0; i + 1 < keys.size(); i += 2) {
      Form1Fixture::key(static_cast<Qt::Key>(keys[i]), Qt::KeyboardModifiers(keys[i + 1]));
      // Each press goes out before the next is counted from the deck's answer.
      waitFor(std::chrono::milliseconds(150));
    }
    // The speed data hold a speed to a small fraction.
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(sim->speed() - speed) < 0.01 * std::max(1.0, std::abs(speed)),
                             kWaitMs);
    if (counted) QTRY_COMPARE_WITH_TIMEOUT(sim->framesAt(Clock::now()), start + frames, kWaitMs);
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void dialogCaptionsFitTheirPlaces() {
    startWindow();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    for (const char* name : {"Label2", "Label3", "Label4", "Label5", "Label6"}) {
      auto* label = dialog->findChild<QLabel*>(name);
      QVERIFY2(label != nullptr, name);
      QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
               qPrintable(label->text()));
    }
    for (QPushButton* button : {dialog->connectButton(), dialog->disconnectButton()})
      QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
    // The longest state and the time code at 25 fit too.
    QVERIFY(dialog->stateLabel()->fontMetrics().horizontalAdvance("Ждём ответа магнитофона") <=
            dialog->stateLabel()->width());
    QVERIFY(dialog->timeCodeLabel()->fontMetrics().horizontalAdvance("23:59:59:24") <=
            dialog->timeCodeLabel()->width());
  }

  void escClosesTheDialogAndTheDeckStays() {
    startSim();
    startWindow();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    connectByKeys(dialog, QString::fromStdString(sim->path()));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->stateLabel()->text().startsWith("На связи"), kWaitMs);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Form1Fixture::settle();
    QVERIFY(form().deckWindow() == nullptr);
    QVERIFY(form().deck().on());
  }

  void disconnectEndsTheLinkAndForgetsTheSetting() {
    startSim();
    connectThroughTheDialog();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    QCOMPARE(dialog->portBox()->currentText(), QString::fromStdString(sim->path()));
    QTest::mouseClick(dialog->disconnectButton(), Qt::LeftButton);
    QVERIFY(!form().deck().on());
    QVERIFY(form().activeSource() == nullptr);
    QCOMPARE(dialog->stateLabel()->text(), QString("Отключён"));
    QCOMPARE(fx->stored("deck"), QString(""));
    QVERIFY(!display()->isVisible());
    // The keys are the window's again.
    backTo(box(EntryPanel::kIn));
    const QString blank = box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(Form1Fixture::focus(), static_cast<QWidget*>(box(EntryPanel::kIn)));
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void storedDeckConnectsAtStartUp() {
    startSim();
    startWindow(QString::fromStdString(sim->path()));
    QVERIFY(form().deck().on());
    QTRY_VERIFY_WITH_TIMEOUT(
        display()->text().contains(QRegularExpression("^10:00:\\d\\d:\\d\\d$")), kWaitMs);
  }

  // ---- Faults: shown in the dialog and in ltc1; F5 then stamps nothing and beeps.

  void faultsOfThePath_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("display");
    QTest::newRow("a path naming nothing") << "/nonexistent/ttyUSB9"
                                           << "Порт «/nonexistent/ttyUSB9» не найден."
                                           << "магнитофон\nнет порта";
    QTest::newRow("no serial line") << "/dev/null"
                                    << "«/dev/null» — не последовательный порт."
                                    << "магнитофон\nне порт";
  }
  void faultsOfThePath() {
    QFETCH(QString, path);
    QFETCH(QString, message);
    QFETCH(QString, display);
    // Once as the setting left from last time, once typed into the dialog.
    startWindow(path);
    QVERIFY(form().deck().on());
    QTRY_COMPARE_WITH_TIMEOUT(this->display()->text(), display, kWaitMs);
    QVERIFY(this->display()->isVisible());
    QVERIFY(this->display()->toolTip().contains(message));
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->messageLabel()->text(), message, kWaitMs);
    QCOMPARE(dialog->stateLabel()->text(), QString("Порт не открыт"));
    QTest::mouseClick(dialog->disconnectButton(), Qt::LeftButton);
    connectByKeys(dialog, path);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->messageLabel()->text(), message, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(this->display()->text(), display, kWaitMs);
    dialog->close();
    backTo(box(EntryPanel::kIn));
    const QString blank = box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
  }

  void silenceIsToldAndTheLinkComesBack() {
    startSim();
    connectThroughTheDialog();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    sim->setReplies(SimReplies::Silent);
    QTRY_COMPARE_WITH_TIMEOUT(dialog->messageLabel()->text(), QString("Магнитофон не отвечает."),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(display()->text(), QString("магнитофон\nне отвечает"), kWaitMs);
    QCOMPARE(dialog->timeCodeLabel()->text(), QString("--:--:--:--"));
    dialog->close();
    backTo(box(EntryPanel::kIn));
    const QString blank = box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key_F5);
    Form1Fixture::key(Qt::Key_F7);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode, beeps::noTimeCode}));

    sim->setReplies(SimReplies::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(display()->text().startsWith("10:00:"), kWaitMs);
    QVERIFY(display()->toolTip().contains("Связь с магнитофоном восстановлена."));
    Form1Fixture::key(Qt::Key_F5);
    QVERIFY(box(EntryPanel::kIn)->text().startsWith("10:00:"));
  }

  void garbageAndRefusalsAreTold_data() {
    QTest::addColumn<int>("replies");
    QTest::addColumn<QString>("display");
    QTest::newRow("garbage") << int(SimReplies::GarbageOnly) << "магнитофон\nпомехи";
    // A deck that refuses even the time sense counts as one that gives no time code.
    QTest::newRow("a NAK to everything") << int(SimReplies::NakAll) << "магнитофон\nнет ТС";
  }
  void garbageAndRefusalsAreTold() {
    QFETCH(int, replies);
    QFETCH(QString, display);
    startSim();
    connectThroughTheDialog();
    sim->setReplies(static_cast<SimReplies>(replies), deck::kNakChecksum);
    QTRY_COMPARE_WITH_TIMEOUT(this->display()->text(), display, kWaitMs);
    const QString blank = box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
    sim->setReplies(SimReplies::Normal);
    QTRY_VERIFY_WITH_TIMEOUT(this->display()->text().startsWith("10:00:"), kWaitMs);
  }

  void hangUpIsToldAndThePlugInReconnects() {
    startSim();
    connectThroughTheDialog();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    sim->hangUp();
    // The line goes, then its path: either is told with the port's name.
    const QString port = "«" + QString::fromStdString(sim->path()) + "»";
    QTRY_VERIFY_WITH_TIMEOUT(dialog->messageLabel()->text().contains(port), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(display()->text().startsWith("магнитофон\n"), kWaitMs);
    QCOMPARE(dialog->timeCodeLabel()->text(), QString("--:--:--:--"));
    dialog->close();
    backTo(box(EntryPanel::kIn));
    const QString blank = box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));

    QVERIFY(sim->plugIn());
    QTRY_VERIFY_WITH_TIMEOUT(display()->text().startsWith("10:00:"), kWaitMs);
    Form1Fixture::key(Qt::Key_F5);
    QVERIFY(box(EntryPanel::kIn)->text().startsWith("10:00:"));
  }

  void aDeckWithoutTimeCodeStampsNothing() {
    SimOptions options;
    options.offersTime = false;
    startSim(options);
    startWindow();
    DeckDialog* dialog = openDialog();
    QVERIFY(dialog != nullptr);
    connectByKeys(dialog, QString::fromStdString(sim->path()));
    QTRY_VERIFY_WITH_TIMEOUT(dialog->messageLabel()->text() == "Магнитофон не передаёт тайм-код.",
                             kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(display()->text(), QString("магнитофон\nнет ТС"), kWaitMs);
    dialog->close();
    backTo(box(EntryPanel::kIn));
    const QString blank = box(EntryPanel::kIn)->text();
    const QString blankOut = box(EntryPanel::kOut)->text();
    // F5, F6, Insert and a frame's step need the time; none of them stamps or moves.
    Form1Fixture::key(Qt::Key_F5);
    Form1Fixture::key(Qt::Key_F6);
    Form1Fixture::key(Qt::Key_Insert);
    Form1Fixture::key(Qt::Key_F9);
    QCOMPARE(box(EntryPanel::kIn)->text(), blank);
    QCOMPARE(box(EntryPanel::kOut)->text(), blankOut);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode, beeps::noTimeCode,
                                                     beeps::noTimeCode, beeps::noTimeCode}));
  }
};

QTEST_MAIN(TestDeck)
#include "tst_deck.moc"
