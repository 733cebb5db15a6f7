// The live time code input end to end: a private PulseAudio server with a null
// sink, LTC from 10:00:00:00 played into the sink, the program recording from its
// monitor, and F5, F6 and Enter pressed in the main window while it plays. The clip
// holds the frames that were being heard at the presses, within one frame.

#include <batchlist/cliplist.h>
#include <core/framerate.h>
#include <core/timecode.h>
#include <document/change.h>
#include <ltc/liveinput.h>

#include <QTest>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "form1testcase.h"
#include "player.h"
#include "pulseserver.h"
#include "ui/main/livetimecode.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;
using namespace std::chrono_literals;

namespace {

constexpr int kRate = 48000;
constexpr const char* kSink = "marnock_tape";
constexpr int32_t kTen = 10 * 90000;

ltc::LiveInput* liveInput = nullptr;

}  // namespace

class TestLiveTimeCodePulse : public Form1TestCase {
  Q_OBJECT

  std::unique_ptr<ltc::testing::PulseServer> server_;

  // Runs events until condition holds, for at most 8 s.
  template <typename Condition>
  static bool waitFor(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + 8s;
    while (!condition() && std::chrono::steady_clock::now() < deadline) QTest::qWait(10);
    return condition();
  }

  // The frame being heard now.
  static int32_t playing(const ltc::testing::Player& player) {
    return kTen + static_cast<int32_t>(std::floor(player.heardNow() / (kRate / 25)));
  }

 private slots:
  void init() {
    if (ltc::testing::PulseServer::missing()) QSKIP("no pulseaudio program here");
    server_ = std::make_unique<ltc::testing::PulseServer>(kSink, kRate);
    QVERIFY2(server_->ready(), server_->log().c_str());
    const std::string address = server_->server();
    LiveTimeCode::setSourceFactory(
        [address](const std::string& device) -> std::unique_ptr<ltc::TimeSource> {
          auto input = std::make_unique<ltc::LiveInput>();
          ltc::CaptureOptions options;
          options.server = address;
          options.device = device;
          options.sampleRate = kRate;
          if (input->start(options) != ltc::StartError::None) return nullptr;
          liveInput = input.get();
          return input;
        });
    fx = new Form1Fixture;
    fx->store("ltc", " 1");
    fx->store("ltcdev", QString::fromLatin1(kSink) + ".monitor");
    fx->start();
    fx->takeTones();
  }
  void cleanup() {
    if (fx != nullptr) endWindow();
    liveInput = nullptr;
    server_.reset();
  }

  void keysTakeTheFramesPlayingAtThePresses() {
    QVERIFY(form().liveTimeCode().open());
    ltc::testing::Player player(server_->server(), kSink, kRate,
                                ltc::testing::ltcSamples(kTen, 10.0, kRate));
    QVERIFY(player.ok());
    QVERIFY(waitFor([] { return liveInput->frameNow().has_value(); }));
    // An idle null sink first renders in long blocks; the presses wait until the
    // latencies it reports have settled.
    QVERIFY(waitFor([] { return liveInput->latencyUs() < 30000; }));
    QVERIFY(waitFor([&] { return player.heardNow() >= 3.0 * kRate; }));

    auto& boxes = panel().edbox1;
    Form1Fixture::focusOn(boxes[EntryPanel::kIn]);
    const int32_t atF5 = playing(player);
    Form1Fixture::key(Qt::Key_F5);
    QVERIFY(waitFor([&] { return player.heardNow() >= 7.0 * kRate; }));
    const int32_t atF6 = playing(player);
    Form1Fixture::key(Qt::Key_F6);
    QCOMPARE(Form1Fixture::focus(), boxes[EntryPanel::kOut]);
    Form1Fixture::key(Qt::Key_Return);

    const ClipList& list = form().document().list();
    QCOMPARE(list.clipCount(), 1);
    qInfo("IN %d frames from the frame playing at F5 (10:00:00:00 + %d), OUT %d at F6 (+%d)",
          list[0].inPoint() - atF5, atF5 - kTen, list[0].outPoint() - atF6, atF6 - kTen);
    QVERIFY(std::abs(list[0].inPoint() - atF5) <= 1);
    QVERIFY(std::abs(list[0].outPoint() - atF6) <= 1);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter}));
  }

  void noTimeCodeOncePlayStops() {
    QVERIFY(form().liveTimeCode().open());
    {
      ltc::testing::Player player(server_->server(), kSink, kRate,
                                  ltc::testing::ltcSamples(kTen, 3.0, kRate));
      QVERIFY(player.ok());
      QVERIFY(waitFor([&] { return form().liveTimeCode().caption().startsWith("10:00:0"); }));
      QVERIFY(waitFor([&] { return player.done(); }));
    }
    QVERIFY(waitFor([&] { return form().liveTimeCode().caption() == QString("нет ТС"); }));
    QTRY_COMPARE(form().findChild<QLabel*>("ltc1")->text(), QString("нет ТС"));
    Form1Fixture::focusOn(panel().edbox1[EntryPanel::kIn]);
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
  }

  // The document at 29.97df: the capture decodes drop-frame LTC from 10:00:00;00, and F5
  // and F6 take the frames heard at the presses, written with their drop-frame labels.
  void dropFrameDocumentTakesTheFramesPlaying() {
    const FrameRate drop = *frameRateByName("29.97df");
    ClipList atDrop;
    atDrop.setRate(drop);
    form().document().apply(Change::listReplaced(atDrop));
    QCOMPARE(form().liveTimeCode().rate(), drop);
    QCOMPARE(liveInput->rate(), drop);

    const int32_t first = 10 * framesPerHour(drop);
    ltc::testing::Player player(server_->server(), kSink, kRate,
                                ltc::testing::ltcSamples(first, 10.0, kRate, drop));
    QVERIFY(player.ok());
    QVERIFY(waitFor([] { return liveInput->frameNow().has_value(); }));
    QVERIFY(waitFor([] { return liveInput->latencyUs() < 30000; }));
    QVERIFY(waitFor([&] { return player.heardNow() >= 3.0 * kRate; }));
    QVERIFY(form().findChild<QLabel*>("ltc1")->text().startsWith("10:00:0"));
    QVERIFY(form().findChild<QLabel*>("ltc1")->text().contains(';'));

    // The frame heard now at 30000/1001 frames a second.
    const auto heard = [&] {
      return first + static_cast<int32_t>(std::floor(player.heardNow() * 30000.0 / 1001.0 / kRate));
    };
    auto& boxes = panel().edbox1;
    Form1Fixture::focusOn(boxes[EntryPanel::kIn]);
    const int32_t atF5 = heard();
    const std::optional<std::string> taken = form().liveTimeCode().timeCodeNow();
    Form1Fixture::key(Qt::Key_F5);
    QVERIFY(taken.has_value());
    const std::optional<int32_t> takenFrames = readTimeCode(*taken, drop);
    QVERIFY(takenFrames.has_value());
    qInfo("F5 took %s, %d frames from the one heard; IN shows %s", taken->c_str(),
          *takenFrames - atF5, qPrintable(boxes[EntryPanel::kIn]->text()));
    QVERIFY(std::abs(*takenFrames - atF5) <= 1);
    QCOMPARE(Form1Fixture::focus(), boxes[EntryPanel::kOut]);
    QCOMPARE(fx->takeTones(), QStringList());
  }

  // A 25 tape heard by a 29.97df document: shown as another rate, F5 beeps and takes nothing.
  void anotherRateIsShownAndNeverTaken() {
    const FrameRate drop = *frameRateByName("29.97df");
    ClipList atDrop;
    atDrop.setRate(drop);
    form().document().apply(Change::listReplaced(atDrop));
    ltc::testing::Player player(server_->server(), kSink, kRate,
                                ltc::testing::ltcSamples(kTen, 6.0, kRate));
    QVERIFY(player.ok());
    QVERIFY(
        waitFor([] { return liveInput->readingNow().kind == ltc::TimeReading::Kind::OtherRate; }));
    QTRY_VERIFY(form().findChild<QLabel*>("ltc1")->text().endsWith(QString("\nдругая частота")));
    QVERIFY(form().findChild<QLabel*>("ltc1")->text().startsWith("10:00:0"));
    auto& boxes = panel().edbox1;
    Form1Fixture::focusOn(boxes[EntryPanel::kIn]);
    const QString in = boxes[EntryPanel::kIn]->text();
    fx->takeTones();
    Form1Fixture::key(Qt::Key_F5);
    QCOMPARE(boxes[EntryPanel::kIn]->text(), in);
    QCOMPARE(Form1Fixture::focus(), boxes[EntryPanel::kIn]);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
    QVERIFY(!liveInput->frameNow().has_value());
  }
};

QTEST_MAIN(TestLiveTimeCodePulse)
#include "tst_livetimecode_pulse.moc"
