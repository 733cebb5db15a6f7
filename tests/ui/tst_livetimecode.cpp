// The live time code input in the main window, on a stand-in input whose time code
// the test sets: off by default with nothing opened, the display, F5, F6 and Insert
// through the key path and on to the Enter chain, the beep when no time code
// arrives, the tooltips, and the dialog from the grid's context menu.

#include <batchlist/cliplist.h>
#include <ltc/timesource.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "form1testcase.h"
#include "lookcheck.h"
#include "ui/main/listview.h"
#include "ui/main/livetimecode.h"
#include "ui/main/ltcdialog.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

constexpr int32_t tc(int h, int m, int s, int f) { return ((h * 60 + m) * 60 + s) * 25 + f; }

// What the stand-in inputs show, and how often one was opened and on which device.
struct TapeDeck {
  std::optional<int32_t> frame;
  float level = 0.0F;
  int opened = 0;
  int open = 0;
  std::string lastDevice;
};
TapeDeck deck;

class StandInInput final : public ltc::TimeSource {
 public:
  StandInInput() { ++deck.open; }
  ~StandInInput() override { --deck.open; }
  std::optional<int32_t> frameNow() const override { return deck.frame; }
  float level() const override { return deck.level; }
};

/// Runs act on "Время с ленты" once it is up and active (its own event loop running); a check
/// that fails inside act still closes it.
void whenLtcDialogUp(std::function<void(LtcDialog*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [act = std::move(act), triesLeft]() mutable {
    auto* dialog = qobject_cast<LtcDialog*>(QApplication::activeModalWidget());
    if (dialog != nullptr && (dialog->isActiveWindow() || triesLeft == 0)) {
      QPointer<LtcDialog> open(dialog);
      act(dialog);
      if (open && open->isVisible()) open->reject();
    } else if (triesLeft > 0) {
      whenLtcDialogUp(std::move(act), triesLeft - 1);
    }
  });
}

}  // namespace

class TestLiveTimeCode : public Form1TestCase {
  Q_OBJECT

  QLabel* display() { return form().findChild<QLabel*>("ltc1"); }
  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }

  void startWith(bool on, const QString& device = QString()) {
    fx = new Form1Fixture;
    if (on) fx->store("ltc", " 1");
    if (!device.isEmpty()) fx->store("ltcdev", device);
    fx->start();
    fx->takeTones();
  }

 private slots:
  void init() {
    deck = TapeDeck{};
    LiveTimeCode::setSourceFactory([](const std::string& device) {
      ++deck.opened;
      deck.lastDevice = device;
      return std::make_unique<StandInInput>();
    });
  }
  void cleanup() {
    if (fx != nullptr) endWindow();
    QCOMPARE(deck.open, 0);
  }

  void offByDefaultOpensNothingAndChangesNothing() {
    startWith(false);
    QCOMPARE(deck.opened, 0);
    QVERIFY(!form().liveTimeCode().on());
    QVERIFY(!display()->isVisible());
    QVERIFY(!box(EntryPanel::kIn)->toolTip().contains("F5"));
    QVERIFY2(fx->stored("ltc").isNull(), "start-up writes no live time code key");

    deck.frame = tc(10, 0, 2, 0);
    const QString in = box(EntryPanel::kIn)->text();
    Form1Fixture::focusOn(box(EntryPanel::kIn));
    Form1Fixture::key(Qt::Key_F5);
    Form1Fixture::key(Qt::Key_Insert);
    Form1Fixture::key(Qt::Key_F6);
    QCOMPARE(box(EntryPanel::kIn)->text(), in);
    QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kIn));
    QCOMPARE(fx->takeTones(), QStringList());
    QCOMPARE(deck.opened, 0);
  }

  void onOpensTheStoredDevice() {
    startWith(true, "alsa_input.deck");
    QCOMPARE(deck.opened, 1);
    QCOMPARE(deck.lastDevice, std::string("alsa_input.deck"));
    QVERIFY(display()->isVisible());
  }

  void displayShowsTheTimeCodeOrNoTimeCode() {
    startWith(true);
    QTRY_COMPARE(display()->text(), QString("нет ТС"));
    deck.frame = tc(10, 0, 0, 0);
    QTRY_COMPARE(display()->text(), QString("10:00:00:00"));
    // Beside the counters, clear of the panel above and the total on the right.
    const QRect place = display()->geometry();
    QVERIFY(place.top() >= 494 && place.bottom() < Form1::kHeight);
    QVERIFY(!place.intersects(form().findChild<QLabel*>("Label4")->geometry()));
    QVERIFY(!place.intersects(form().findChild<QLabel*>("Label5")->geometry()));
    QVERIFY(!place.intersects(button("premier3")->geometry()));
    QVERIFY(!place.intersects(button("sortir5")->geometry()));
    // The widest time code fits.
    QVERIFY(display()->fontMetrics().horizontalAdvance("23:59:59:24") <= place.width());
    deck.frame.reset();
    QTRY_COMPARE(display()->text(), QString("нет ТС"));
  }

  void f5ThenF6ThenEnterLogsTheClip() {
    startWith(true);
    deck.frame = tc(10, 0, 2, 0);
    Form1Fixture::focusOn(box(EntryPanel::kIn));
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(box(EntryPanel::kIn)->text(), QString("10:00:02:00"));
    QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kOut));
    deck.frame = tc(10, 0, 7, 0);
    Form1Fixture::key(Qt::Key_F6);
    QCOMPARE(box(EntryPanel::kOut)->text(), QString("10:00:07:00"));
    QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kOut));
    // Taking the time code is silent.
    QCOMPARE(fx->takeTones(), QStringList());
    Form1Fixture::key(Qt::Key_Return);
    const ClipList& list = form().document().list();
    QCOMPARE(list.clipCount(), 1);
    QCOMPARE(list[0].inPoint(), tc(10, 0, 2, 0));
    QCOMPARE(list[0].outPoint(), tc(10, 0, 7, 0));
  }

  void f6FromTheGridTakesOutAndFocusesIt() {
    startWith(true);
    deck.frame = tc(1, 2, 3, 4);
    Form1Fixture::focusOn(form().grid());
    Form1Fixture::key(Qt::Key_F6);
    QCOMPARE(box(EntryPanel::kOut)->text(), QString("01:02:03:04"));
    QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kOut));
  }

  void insertFillsTheBoxWithTheFocus_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("IN") << int(EntryPanel::kIn);
    QTest::newRow("OUT") << int(EntryPanel::kOut);
  }
  void insertFillsTheBoxWithTheFocus() {
    QFETCH(int, index);
    startWith(true);
    deck.frame = tc(23, 59, 59, 24);
    Form1Fixture::focusOn(box(index));
    Form1Fixture::key(Qt::Key_Insert);
    QCOMPARE(box(index)->text(), QString("23:59:59:24"));
    QCOMPARE(Form1Fixture::focus(), box(index));
    const int other = index == EntryPanel::kIn ? EntryPanel::kOut : EntryPanel::kIn;
    QVERIFY(box(other)->text() != QString("23:59:59:24"));
  }

  void insertOutsideATimeCodeBoxDoesNothingOfIts() {
    startWith(true);
    deck.frame = tc(10, 0, 0, 0);
    Form1Fixture::focusOn(panel().name1);
    const QString name = panel().name1->text();
    Form1Fixture::key(Qt::Key_Insert);
    QCOMPARE(panel().name1->text(), name);
    QVERIFY(box(EntryPanel::kIn)->text() != QString("10:00:00:00"));
    QCOMPARE(fx->takeTones(), QStringList());
  }

  void noTimeCodeBeepsAndChangesNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F5") << int(Qt::Key_F5);
    QTest::newRow("F6") << int(Qt::Key_F6);
    QTest::newRow("Insert") << int(Qt::Key_Insert);
  }
  void noTimeCodeBeepsAndChangesNothing() {
    QFETCH(int, key);
    startWith(true);
    Form1Fixture::focusOn(box(EntryPanel::kIn));
    const QString in = box(EntryPanel::kIn)->text();
    const QString out = box(EntryPanel::kOut)->text();
    Form1Fixture::key(static_cast<Qt::Key>(key));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
    QCOMPARE(box(EntryPanel::kIn)->text(), in);
    QCOMPARE(box(EntryPanel::kOut)->text(), out);
    QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kIn));
  }

  void tooltipsNameTheKeysWhileOn() {
    startWith(false);
    const QString in = box(EntryPanel::kIn)->toolTip();
    const QString out = box(EntryPanel::kOut)->toolTip();
    form().liveTimeCode().apply(true, "");
    QCOMPARE(box(EntryPanel::kIn)->toolTip(), in + " (F5, Insert: время с ленты)");
    QCOMPARE(box(EntryPanel::kOut)->toolTip(), out + " (F6, Insert: время с ленты)");
    form().liveTimeCode().apply(false, "");
    QCOMPARE(box(EntryPanel::kIn)->toolTip(), in);
    QCOMPARE(box(EntryPanel::kOut)->toolTip(), out);
    QCOMPARE(deck.open, 0);  // off closes the input
  }

  void dialogFromTheContextMenuStoresBothKeys() {
    startWith(false);
    QMenu* menu = form().grid()->contextMenu();
    QAction* item = nullptr;
    for (QAction* action : menu->actions())
      if (action->text() == QString("Время с ленты…")) item = action;
    QVERIFY(item != nullptr);
    QTimer::singleShot(0, [this] {
      auto* dialog = form().findChild<LtcDialog*>("ltcDialog");
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->windowTitle(), QString("Время с ленты"));
      QVERIFY(!dialog->onBox()->isChecked());
      dialog->deviceBox()->setText("alsa_input.deck");
      QTest::mouseClick(dialog->onBox(), Qt::LeftButton);
      // On at once, so the level can be watched before OK.
      QCOMPARE(deck.opened, 1);
      deck.level = 0.5F;
      deck.frame = tc(10, 0, 0, 0);
      QTRY_COMPARE(dialog->levelBar()->value(), 50);
      QTRY_COMPARE(dialog->timeLabel()->text(), QString("10:00:00:00"));
      dialog->accept();
    });
    item->trigger();
    QCOMPARE(fx->stored("ltc"), QString(" 1"));
    QCOMPARE(fx->stored("ltcdev"), QString("alsa_input.deck"));
    QVERIFY(form().liveTimeCode().on());
    QCOMPARE(deck.lastDevice, std::string("alsa_input.deck"));
    QVERIFY(display()->isVisible());
  }

  void dialogCancelGoesBackToWhatWasStored() {
    startWith(false);
    QTimer::singleShot(0, [this] {
      auto* dialog = form().findChild<LtcDialog*>("ltcDialog");
      QVERIFY(dialog != nullptr);
      QTest::mouseClick(dialog->onBox(), Qt::LeftButton);
      QCOMPARE(deck.open, 1);
      dialog->reject();
    });
    form().showLiveTimeCodeDialog();
    QVERIFY(fx->stored("ltc").isNull());
    QVERIFY(!form().liveTimeCode().on());
    QCOMPARE(deck.open, 0);
  }

  void dialogInTheProgramLook_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("state");
    QTest::newRow("off") << false << true << "Вход выключен.";
    QTest::newRow("on, the input does not open")
        << true << false << "Звуковой вход не открывается.";
    QTest::newRow("on and open") << true << true << "";
  }
  void dialogInTheProgramLook() {
    QFETCH(bool, on);
    QFETCH(bool, opens);
    QFETCH(QString, state);
    if (!opens)
      LiveTimeCode::setSourceFactory(
          [](const std::string&) { return std::unique_ptr<ltc::TimeSource>(); });
    startWith(on);
    bool seen = false;
    whenLtcDialogUp([&](LtcDialog* dialog) {
      seen = true;
      const QStringList faults = lookFaults(*dialog);
      QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
      QVERIFY(dialog->isActiveWindow());
      QCOMPARE(dialog->findChild<QLabel*>("Label2")->text(), QString("Время с ленты"));
      QCOMPARE(dialog->stateLabel()->text(), state);
      QCOMPARE(dialog->onBox()->text(), QString("Брать время с ленты (LTC со звукового входа)"));
      QCOMPARE(dialog->deviceBox()->placeholderText(), QString("вход по умолчанию"));
      QStringList captions;
      for (const char* name : {"Label3", "Label4", "Label5"})
        captions << dialog->findChild<QLabel*>(name)->text();
      QCOMPARE(captions, (QStringList{"Звуковой вход:", "Уровень сигнала:", "Время:"}));
      QCOMPARE(dialog->findChild<QPushButton*>("ltcOk")->text(), QString("ОК"));
      QCOMPARE(dialog->findChild<QPushButton*>("ltcCancel")->text(), QString("Отмена"));
      // The work starts at the switch.
      QCOMPARE(testing::keysTarget(*dialog), dialog->onBox());
    });
    form().showLiveTimeCodeDialog();
    QVERIFY(seen);
  }

  // Real keys and clicks: what is changed applies at once; ОК (Enter, or a click) stores it,
  // Отмена (Esc, or Enter on it) puts back what was stored.
  void dialogKeysAndClicks_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("storedOn");
    QTest::addColumn<QString>("storedDevice");
    QTest::addColumn<bool>("on");
    QTest::newRow("Space turns it on, Enter stores") << QStringList{"Space", "Return"} << " 1"
                                                     << "" << true;
    QTest::newRow("a name typed after Tab, Enter in it stores both")
        << QStringList{"Space", "Tab", "type alsa_input.deck", "Return"} << " 1"
        << "alsa_input.deck" << true;
    QTest::newRow("Tab to ОК, Enter stores") << QStringList{"Space", "Tab", "Tab", "Return"} << " 1"
                                             << "" << true;
    QTest::newRow("a click on ОК stores") << QStringList{"Space", "click ltcOk"} << " 1"
                                          << "" << true;
    QTest::newRow("Esc puts it back")
        << QStringList{"Space", "Escape"} << QString() << QString() << false;
    QTest::newRow("Tab on to Отмена, Enter puts it back")
        << QStringList{"Space", "Tab", "Tab", "Tab", "Return"} << QString() << QString() << false;
    QTest::newRow("a click on Отмена puts it back")
        << QStringList{"Space", "click ltcCancel"} << QString() << QString() << false;
  }
  void dialogKeysAndClicks() {
    QFETCH(QStringList, steps);
    QFETCH(QString, storedOn);
    QFETCH(QString, storedDevice);
    QFETCH(bool, on);
    startWith(false);
    whenLtcDialogUp([&steps](LtcDialog* dialog) {
      for (const QString& step : steps) {
        QWidget* focus = testing::keysTarget(*dialog);
        if (step.startsWith("click ")) {
          QTest::mouseClick(dialog->findChild<QPushButton*>(step.mid(6)), Qt::LeftButton);
        } else if (step.startsWith("type ")) {
          QTest::keyClicks(focus, step.mid(5));
        } else {
          const QMap<QString, Qt::Key> keys{{"Space", Qt::Key_Space},
                                            {"Tab", Qt::Key_Tab},
                                            {"Return", Qt::Key_Return},
                                            {"Escape", Qt::Key_Escape}};
          QTest::keyClick(focus, keys.value(step));
        }
        // Space on the switch opens the input at once, before ОК.
        if (step == "Space") QCOMPARE(deck.open, 1);
        if (!dialog->isVisible()) return;
      }
    });
    form().showLiveTimeCodeDialog();
    QCOMPARE(fx->stored("ltc"), storedOn);
    QCOMPARE(fx->stored("ltcdev"), storedDevice);
    QCOMPARE(form().liveTimeCode().on(), on);
    QCOMPARE(deck.open, on ? 1 : 0);
  }
};

QTEST_MAIN(TestLiveTimeCode)
#include "tst_livetimecode.moc"
