// The live time code input at the document's rate, on a stand-in input that records the
// rate it is told and hears what the test sets: the input follows the document's rate,
// the display shows time code at that rate, and time code at another rate is shown as
// such and never taken by F5, F6 or Insert.

#include <batchlist/cliplist.h>
#include <core/framerate.h>
#include <document/change.h>
#include <ltc/timesource.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "form1testcase.h"
#include "ui/main/livetimecode.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

const FrameRate kDrop = *frameRateByName("29.97df");

// What the stand-in hears and the rate it was last told.
struct Deck {
  ltc::TimeReading reading;
  FrameRate rate;
  int rateCalls = 0;
};
Deck deck;

class StandInInput final : public ltc::TimeSource {
 public:
  std::optional<int32_t> frameNow() const override {
    if (deck.reading.kind != ltc::TimeReading::Kind::Frame) return std::nullopt;
    return deck.reading.frames;
  }
  ltc::TimeReading readingNow() const override { return deck.reading; }
  void setRate(FrameRate rate) override {
    deck.rate = rate;
    ++deck.rateCalls;
  }
  float level() const override { return 0.5F; }
};

ltc::TimeReading frameHeard(int32_t frames) {
  ltc::TimeReading reading;
  reading.kind = ltc::TimeReading::Kind::Frame;
  reading.frames = frames;
  return reading;
}

ltc::TimeReading otherRateHeard(TimeCodeFields label) {
  ltc::TimeReading reading;
  reading.kind = ltc::TimeReading::Kind::OtherRate;
  reading.label = label;
  return reading;
}

ClipList emptyListAt(FrameRate rate) {
  ClipList list;
  list.setRate(rate);
  return list;
}

}  // namespace

class TestLiveTimeCodeRate : public Form1TestCase {
  Q_OBJECT

  QLabel* display() { return form().findChild<QLabel*>("ltc1"); }
  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }

  void start() {
    fx = new Form1Fixture;
    fx->store("ltc", " 1");
    fx->start();
    fx->takeTones();
  }

  void documentAt(FrameRate rate) {
    form().document().apply(Change::listReplaced(emptyListAt(rate)));
    QCOMPARE(form().document().list().rate(), rate);
  }

 private slots:
  void init() {
    deck = Deck{};
    LiveTimeCode::setSourceFactory([](const std::string&) -> std::unique_ptr<ltc::TimeSource> {
      return std::make_unique<StandInInput>();
    });
  }
  void cleanup() {
    if (fx != nullptr) endWindow();
  }

  void theInputFollowsTheDocumentsRate() {
    start();
    QCOMPARE(deck.rate, kPal);
    documentAt(kDrop);
    QCOMPARE(deck.rate, kDrop);
    QCOMPARE(form().liveTimeCode().rate(), kDrop);
    documentAt(kPal);
    QCOMPARE(deck.rate, kPal);
    // Turned off and on again, the new input is told the rate at once.
    documentAt(kDrop);
    form().liveTimeCode().apply(false, "");
    form().liveTimeCode().apply(true, "");
    QCOMPARE(deck.rate, kDrop);
  }

  void displayShowsDropFrameTimeCodeAtADropFrameDocument_data() {
    QTest::addColumn<int>("frames");
    QTest::addColumn<QString>("shown");
    QTest::newRow("after the minute's drop") << 1800 << "00:01:00;02";
    QTest::newRow("ten minutes, no drop") << 17982 << "00:10:00;00";
    QTest::newRow("one hour") << 107892 << "01:00:00;00";
  }
  void displayShowsDropFrameTimeCodeAtADropFrameDocument() {
    QFETCH(int, frames);
    QFETCH(QString, shown);
    start();
    documentAt(kDrop);
    deck.reading = frameHeard(frames);
    QTRY_COMPARE(display()->text(), shown);
    QCOMPARE(form().liveTimeCode().timeCodeNow(), std::optional<std::string>(shown.toStdString()));
  }

  void timeCodeAtAnotherRateIsShownAsSuch_data() {
    QTest::addColumn<bool>("dropFlag");
    QTest::addColumn<QString>("shown");
    QTest::newRow("non-drop label") << false << "10:00:00:12\nдругая частота";
    QTest::newRow("drop-frame label") << true << "10:00:00;12\nдругая частота";
  }
  void timeCodeAtAnotherRateIsShownAsSuch() {
    QFETCH(bool, dropFlag);
    QFETCH(QString, shown);
    start();
    deck.reading = otherRateHeard(
        TimeCodeFields{10, 0, 0, 12, dropFlag ? FrameSeparator::Semicolon : FrameSeparator::Colon});
    QTRY_COMPARE(display()->text(), shown);
    // Both lines fit the display.
    const QFontMetrics metrics = display()->fontMetrics();
    const QRect place = display()->geometry();
    QVERIFY(metrics.horizontalAdvance(QString::fromUtf8("другая частота")) <= place.width());
    QVERIFY(metrics.height() * 2 <= place.height() + 2);
    // Back at the rate, the time code in its own font again.
    const QFont twoLines = display()->font();
    deck.reading = frameHeard(tc(10, 0, 1, 0));
    QTRY_COMPARE(display()->text(), QString("10:00:01:00"));
    QVERIFY(display()->font().pointSizeF() > twoLines.pointSizeF());
  }

  void keysAtAnotherRateBeepAndTakeNothing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("focusedBox");
    QTest::newRow("F5") << int(Qt::Key_F5) << int(EntryPanel::kIn);
    QTest::newRow("F6") << int(Qt::Key_F6) << int(EntryPanel::kIn);
    QTest::newRow("Insert in OUT") << int(Qt::Key_Insert) << int(EntryPanel::kOut);
    QTest::newRow("Insert in IN") << int(Qt::Key_Insert) << int(EntryPanel::kIn);
  }
  void keysAtAnotherRateBeepAndTakeNothing() {
    QFETCH(int, key);
    QFETCH(int, focusedBox);
    start();
    deck.reading = otherRateHeard(TimeCodeFields{10, 0, 0, 12, FrameSeparator::Colon});
    Form1Fixture::focusOn(box(focusedBox));
    QStringList before;
    for (int i = 0; i < 5; ++i) before << box(i)->text();
    Form1Fixture::key(static_cast<Qt::Key>(key));
    QStringList after;
    for (int i = 0; i < 5; ++i) after << box(i)->text();
    QCOMPARE(after, before);
    QCOMPARE(Form1Fixture::focus(), box(focusedBox));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
    QCOMPARE(form().document().list().clipCount(), 0);
  }

 private:
  static int32_t tc(int h, int m, int s, int f) {
    return *framesOf(TimeCodeFields{h, m, s, f, FrameSeparator::Colon}, kPal);
  }
};

QTEST_MAIN(TestLiveTimeCodeRate)
#include "tst_livetimecode_rate.moc"
