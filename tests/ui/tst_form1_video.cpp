// Logging from a video in the main window: videos made by ffmpeg in the test setup opened
// through the window's own Open, drop and command line, the real player window beside it,
// real keys into the main window, the boxes, ltc1 and the list read as the user reads them.
// The key path of every source is also driven with a source of the test's own.

#include <core/timecode.h>
#include <document/documentcommands.h>
#include <media/player.h>
#include <messages/failuretexts.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "app/qtext.h"
#include "form1testcase.h"
#include "ui/main/form1.h"
#include "ui/main/timecodebox.h"
#include "ui/player/playerwindow.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

QString video(const char* name) {
  return QStringLiteral(MARNOCK_MEDIA_VIDEOS "/") + QString::fromLatin1(name);
}

/// A source of the test's own: a frame to give and the calls it was given.
class FakeSource final : public ActiveSource {
 public:
  QString sourceName() const override { return name; }
  SourceFrame frameNow() const override { return now; }
  QString caption() const override { return shown; }
  bool transport() const override { return moves; }
  void playPause() override { calls << QStringLiteral("play"); }
  void stepFrames(int frames) override { calls << QStringLiteral("frames %1").arg(frames); }
  void stepSeconds(int seconds) override { calls << QStringLiteral("seconds %1").arg(seconds); }
  void shuttle(int direction) override { calls << QStringLiteral("shuttle %1").arg(direction); }
  void cueTo(int64_t frame) override { calls << QStringLiteral("cue %1").arg(frame); }
  void tell() const { notifyChanged(); }

  QString name = QStringLiteral("Дека");
  SourceFrame now;
  QString shown = QStringLiteral("--:--:--:--");
  bool moves = true;
  QStringList calls;
};

}  // namespace

class Form1VideoTest : public Form1TestCase {
  Q_OBJECT

  PlayerWindow* player() { return form().playerWindow(); }
  TimeCodeBox* box(int index) { return panel().edbox1[static_cast<size_t>(index)]; }
  QString sourceTime() { return form().findChild<QLabel*>("ltc1")->text(); }
  QString sourceName() { return form().findChild<QLabel*>("source1")->text(); }

  /// Waits until the player shows the frame it was last told to.
  bool settled() {
    return QTest::qWaitFor(
        [this] {
          Form1Fixture::settle();
          return player() != nullptr && player()->player().settled() && player()->shownFrame() >= 0;
        },
        5000);
  }
  /// Opens file through open3 and the Open dialog.
  void openThroughDialog(const QString& file) {
    fx->chooser.expect(fromQt(file));
    fx->clickButton("open3");
    Form1Fixture::settle();
  }
  void press(int times, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    for (int i = 0; i < times; ++i) Form1Fixture::key(key, modifiers);
  }

 private slots:
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  void logsAClipFromTheVideo_data();
  void logsAClipFromTheVideo();
  void refusesAVideoAtAnotherRateThanTheClips_data();
  void refusesAVideoAtAnotherRateThanTheClips();
  void unplayableFileIsToldAndChangesNothing_data();
  void unplayableFileIsToldAndChangesNothing();
  void videoWithoutTimeCodeCountsFromZero();
  void openingAVideoLeavesAnEditedListAndAsksNothing();
  void droppedVideoOpensBesideTheList();
  void videoOnTheCommandLine();
  void keysInThePlayerWindowStampTheMainWindow();
  void closedPlayerGivesBackTheSourceBefore();

  void transportKeysGoToTheActiveSource_data();
  void transportKeysGoToTheActiveSource();
  void stampKeysTakeTheSourcesFrame_data();
  void stampKeysTakeTheSourcesFrame();
  void timeOnlySourceRefusesTransportWithTheTone();
  void f4WithoutASelectedClipPlaysTheTone();
  void keysDoWhatTheyDidWithNoSource();
  void tooltipsNameTheKeysOfTheActiveSource();
};

// ---- The player as the source ---------------------------------------------------------

void Form1VideoTest::logsAClipFromTheVideo_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("rate");
  QTest::addColumn<QString>("reel");
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("in");
  QTest::addColumn<QString>("out");
  QTest::addColumn<int>("duration");
  QTest::newRow("25 from 10:00:00:00") << video("log25.mov") << "25"
                                       << "A001"
                                       << "10:00:00:00"
                                       << "10:00:00:10"
                                       << "10:00:03:10" << 75;
  QTest::newRow("29.97df from 01:00:00;00") << video("log2997df.mov") << "29.97df"
                                            << "Кассета 2"
                                            << "01:00:00;00"
                                            << "01:00:00;10"
                                            << "01:00:03;10" << 90;
}

void Form1VideoTest::logsAClipFromTheVideo() {
  QFETCH(QString, file);
  QFETCH(QString, rate);
  QFETCH(QString, reel);
  QFETCH(QString, start);
  QFETCH(QString, in);
  QFETCH(QString, out);
  QFETCH(int, duration);
  Form1Fixture::focusOn(panel().name1);
  Form1Fixture::type(QStringLiteral("shot"));

  openThroughDialog(file);
  QVERIFY(settled());
  QVERIFY(player()->isVisible());
  QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  // The empty list took the video's rate; the reel box its reel; ltc1 shows the video.
  QCOMPARE(label("rate1"), rate);
  QCOMPARE(toQt(std::string(form().document().list().rate().name())), rate);
  QCOMPARE(panel().reel1->text(), reel);
  QCOMPARE(sourceTime(), start);
  QCOMPARE(sourceName(), QString("Видео"));
  // The keys stay with the main window, in the box that had the focus.
  QCOMPARE(Form1Fixture::focus(), panel().name1);

  press(10, Qt::Key_F9);
  QVERIFY(settled());
  QCOMPARE(sourceTime(), in);
  QCOMPARE(panel().name1->text(), QString("shot"));
  press(1, Qt::Key_F5);
  QCOMPARE(box(EntryPanel::kIn)->text(), in);
  QCOMPARE(Form1Fixture::focus(), box(EntryPanel::kOut));

  press(3, Qt::Key_F9, Qt::ControlModifier);
  QVERIFY(settled());
  press(1, Qt::Key_F6);
  QCOMPARE(box(EntryPanel::kOut)->text(), out);

  press(1, Qt::Key_Return);
  const ClipList& list = form().document().list();
  QCOMPARE(int(list.clipCount()), 1);
  QCOMPARE(toQt(list[0].reel()), reel);
  QCOMPARE(toQt(list[0].name()), QString("shot"));
  QCOMPARE(list[0].outPoint() - list[0].inPoint(), duration);
  QCOMPARE(toQt(*framesToTimeCode(list[0].inPoint(), list.rate())), in);
  // The clip keeps the video it was logged from, for the interchange formats.
  QCOMPARE(toQt(list[0].mediaFile()), toQt(player()->mediaFile()));
  QVERIFY(!list[0].mediaFile().empty());

  // Away from the clip, then F4 shows its IN's frame.
  press(1, Qt::Key_F9, Qt::ControlModifier);
  QVERIFY(settled());
  QVERIFY(sourceTime() != in);
  form().grid()->setSelectedRow(0);
  press(1, Qt::Key_F4);
  QVERIFY(settled());
  QCOMPARE(player()->shownFrame(), int64_t(list[0].inPoint()));
  QCOMPARE(sourceTime(), in);
}

void Form1VideoTest::refusesAVideoAtAnotherRateThanTheClips_data() {
  QTest::addColumn<QString>("listRate");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("videoRate");
  QTest::newRow("clips at 25, video at 29.97df") << "25" << video("log2997df.mov") << "29.97df";
  QTest::newRow("clips at 29.97df, video at 25") << "29.97df" << video("log25.mov") << "25";
  QTest::newRow("clips at 29.97, video at 29.97df")
      << "29.97" << video("ntsc2997df.mov") << "29.97df";
}

void Form1VideoTest::refusesAVideoAtAnotherRateThanTheClips() {
  QFETCH(QString, listRate);
  QFETCH(QString, file);
  QFETCH(QString, videoRate);
  const FrameRate rate = *frameRateByName(fromQt(listRate));
  ClipList clips(rate);
  QVERIFY(clips.insert(0, {ClipRecord("R1", "one", 100, 200, "", rate)}));
  form().document().apply(Change::listReplaced(clips));
  form().refreshGrid();
  panel().reel1->setText(QStringLiteral("R1"));
  fx->prompt.expect(Answer::Ok);

  openThroughDialog(file);

  const QStringList messages = fx->takeMessages();
  QCOMPARE(messages, QStringList{toQt(videoRateRefusedText(fromQt(videoRate), fromQt(listRate)))});
  QVERIFY(messages[0].contains(videoRate));
  QVERIFY(messages[0].contains(listRate));
  QCOMPARE(toQt(fx->prompt.shown().back().title), file);
  QCOMPARE(form().document().list().rate(), rate);
  QCOMPARE(int(form().document().list().clipCount()), 1);
  QCOMPARE(label("rate1"), listRate);
  QCOMPARE(panel().reel1->text(), QString("R1"));
  QCOMPARE(form().activeSource(), nullptr);
  QVERIFY(!form().findChild<QLabel*>("ltc1")->isVisible());
}

void Form1VideoTest::unplayableFileIsToldAndChangesNothing_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("outcome");
  QTest::newRow("text under a video's name") << video("text.mov") << int(ProbeOutcome::NotVideo);
  QTest::newRow("cut short") << video("truncated.mov") << int(ProbeOutcome::Damaged);
  QTest::newRow("a rate the program does not know")
      << video("rate15.mp4") << int(ProbeOutcome::UnknownRate);
}

void Form1VideoTest::unplayableFileIsToldAndChangesNothing() {
  QFETCH(QString, file);
  QFETCH(int, outcome);
  const QString reel = panel().reel1->text();
  fx->prompt.expect(Answer::Ok);
  openThroughDialog(file);
  QCOMPARE(fx->takeMessages(), QStringList{toQt(probeOutcomeText(ProbeOutcome(outcome)))});
  QCOMPARE(toQt(fx->prompt.shown().back().title), file);
  QCOMPARE(form().activeSource(), nullptr);
  QVERIFY(player() == nullptr || !player()->isVisible());
  QCOMPARE(toQt(form().document().documentPath()), QString());
  QCOMPARE(panel().reel1->text(), reel);
}

void Form1VideoTest::videoWithoutTimeCodeCountsFromZero() {
  openThroughDialog(video("notimecode.mp4"));
  QVERIFY(settled());
  // No message stops the work: the display says it in its tooltip.
  QVERIFY(fx->takeMessages().isEmpty());
  QCOMPARE(sourceTime(), QString("00:00:00:00"));
  QCOMPARE(form().findChild<QLabel*>("ltc1")->toolTip(),
           toQt(probeOutcomeText(ProbeOutcome::NoTimeCode)));
  QCOMPARE(panel().reel1->text(), QString("notimecode"));
  press(5, Qt::Key_F9);
  QVERIFY(settled());
  press(1, Qt::Key_F5);
  QCOMPARE(box(EntryPanel::kIn)->text(), QString("00:00:00:05"));
}

void Form1VideoTest::openingAVideoLeavesAnEditedListAndAsksNothing() {
  ClipList three;
  QVERIFY(three.insert(0, {clip("R", "a", 0, 25), clip("R", "b", 25, 50), clip("R", "c", 50, 75)}));
  form().document().apply(Change::listReplaced(three));
  QVERIFY(form().document().modified());
  openThroughDialog(video("log25.mov"));
  QVERIFY(settled());
  // No unsaved-data question (endWindow fails on any message not expected).
  QCOMPARE(int(form().document().list().clipCount()), 3);
  QVERIFY(form().document().modified());
  QCOMPARE(form().activeSource(), static_cast<ActiveSource*>(player()));
}

void Form1VideoTest::droppedVideoOpensBesideTheList() {
  fx->fillList(2);
  auto* data = new QMimeData;
  // The extension in capitals: the type is told regardless of case.
  const QString upper = fx->dir.filePath("CLIP.MOV");
  QVERIFY(QFile::copy(video("log25.mov"), upper));
  data->setUrls({QUrl::fromLocalFile(upper)});
  QVERIFY(fx->drop(data));
  QVERIFY(settled());
  QCOMPARE(player()->player().path(), fromQt(upper));
  QCOMPARE(int(form().document().list().clipCount()), 2);
  QCOMPARE(sourceName(), QString("Видео"));
}

void Form1VideoTest::videoOnTheCommandLine() {
  endWindow();
  fx = new Form1Fixture;
  fx->start(video("log2997df.mov"));
  QVERIFY(settled());
  QCOMPARE(int(form().document().list().clipCount()), 0);
  QCOMPARE(toQt(form().document().documentPath()), QString());
  QCOMPARE(label("Label6"), QString());
  QCOMPARE(label("rate1"), QString("29.97df"));
  QCOMPARE(panel().reel1->text(), QString("Кассета 2"));
  QCOMPARE(sourceTime(), QString("01:00:00;00"));
}

void Form1VideoTest::keysInThePlayerWindowStampTheMainWindow() {
  openThroughDialog(video("log25.mov"));
  QVERIFY(settled());
  // The player's own F9, then F5 and F6 there fill the main window's boxes.
  QTest::keyClick(player(), Qt::Key_F9);
  QVERIFY(settled());
  QTest::keyClick(player(), Qt::Key_F5);
  QCOMPARE(box(EntryPanel::kIn)->text(), QString("10:00:00:01"));
  QTest::keyClick(player(), Qt::Key_F9, Qt::ControlModifier);
  QVERIFY(settled());
  QTest::keyClick(player(), Qt::Key_F6);
  QCOMPARE(box(EntryPanel::kOut)->text(), QString("10:00:01:01"));
}

void Form1VideoTest::closedPlayerGivesBackTheSourceBefore() {
  FakeSource deck;
  deck.shown = QStringLiteral("09:00:00:00");
  form().activateSource(&deck);
  QCOMPARE(sourceName(), QString("Дека"));
  openThroughDialog(video("log25.mov"));
  QVERIFY(settled());
  QCOMPARE(sourceName(), QString("Видео"));
  QCOMPARE(sourceTime(), QString("10:00:00:00"));
  // Esc in the player closes it: the deck is the source again.
  QTest::keyClick(player(), Qt::Key_Escape);
  QTRY_VERIFY(player() == nullptr);
  QCOMPARE(form().activeSource(), static_cast<ActiveSource*>(&deck));
  QCOMPARE(sourceName(), QString("Дека"));
  QCOMPARE(sourceTime(), QString("09:00:00:00"));
  form().deactivateSource(&deck);
  QVERIFY(!form().findChild<QLabel*>("ltc1")->isVisible());
  QVERIFY(!form().findChild<QLabel*>("source1")->isVisible());
}

// ---- The key path with a source of the test's own --------------------------------------

void Form1VideoTest::transportKeysGoToTheActiveSource_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("call");
  const int ctrl = Qt::ControlModifier;
  const int shift = Qt::ShiftModifier;
  QTest::newRow("F7 plays or pauses") << int(Qt::Key_F7) << 0 << "play";
  QTest::newRow("F8 a frame back") << int(Qt::Key_F8) << 0 << "frames -1";
  QTest::newRow("F9 a frame forward") << int(Qt::Key_F9) << 0 << "frames 1";
  QTest::newRow("Ctrl+F8 a second back") << int(Qt::Key_F8) << ctrl << "seconds -1";
  QTest::newRow("Ctrl+F9 a second forward") << int(Qt::Key_F9) << ctrl << "seconds 1";
  QTest::newRow("Shift+F8 shuttles back") << int(Qt::Key_F8) << shift << "shuttle -1";
  QTest::newRow("Shift+F9 shuttles forward") << int(Qt::Key_F9) << shift << "shuttle 1";
  QTest::newRow("F4 cues the selected clip's IN") << int(Qt::Key_F4) << 0 << "cue 250";
}

void Form1VideoTest::transportKeysGoToTheActiveSource() {
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, call);
  append(clip("R", "a", 100, 150));
  append(clip("R", "b", 250, 300));
  form().grid()->setSelectedRow(1);
  FakeSource deck;
  deck.now = SourceFrame::at(1000, FrameRate{});
  form().activateSource(&deck);
  // Wherever the focus is, the key is the source's, never typed into the box.
  for (QWidget* where : std::initializer_list<QWidget*>{panel().name1, box(EntryPanel::kIn),
                                                        panel().Text1, form().grid()}) {
    deck.calls.clear();
    Form1Fixture::focusOn(where->isEnabled() ? where : panel().reel1);
    const QString before = panel().name1->text() + box(EntryPanel::kIn)->text();
    Form1Fixture::key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(deck.calls, QStringList{call});
    QCOMPARE(panel().name1->text() + box(EntryPanel::kIn)->text(), before);
  }
  QVERIFY(fx->takeTones().isEmpty());
  form().deactivateSource(&deck);
}

void Form1VideoTest::stampKeysTakeTheSourcesFrame_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("focusBox");  // -1: the name box
  QTest::addColumn<int>("frameReason");
  QTest::addColumn<QString>("sourceRate");
  QTest::addColumn<int>("filledBox");  // -1: none, the no-time-code tone
  QTest::addColumn<int>("focusAfter");
  const int name = -1;
  const int frame = int(SourceFrame::Reason::Frame);
  QTest::newRow("F5 into IN from the name box")
      << int(Qt::Key_F5) << name << frame << "25" << int(EntryPanel::kIn) << int(EntryPanel::kOut);
  QTest::newRow("F6 into OUT") << int(Qt::Key_F6) << name << frame << "25" << int(EntryPanel::kOut)
                               << int(EntryPanel::kOut);
  QTest::newRow("Insert into the focused IN+ box")
      << int(Qt::Key_Insert) << int(EntryPanel::kInPlus) << frame << "25"
      << int(EntryPanel::kInPlus) << int(EntryPanel::kInPlus);
  QTest::newRow("no time code: the tone")
      << int(Qt::Key_F5) << name << int(SourceFrame::Reason::NoTimeCode) << "25" << -1 << name;
  QTest::newRow("another rate than the list's: the tone")
      << int(Qt::Key_F6) << name << frame << "29.97df" << -1 << name;
  QTest::newRow("the source is off: the tone")
      << int(Qt::Key_F5) << name << int(SourceFrame::Reason::Unavailable) << "25" << -1 << name;
}

void Form1VideoTest::stampKeysTakeTheSourcesFrame() {
  QFETCH(int, key);
  QFETCH(int, focusBox);
  QFETCH(int, frameReason);
  QFETCH(QString, sourceRate);
  QFETCH(int, filledBox);
  QFETCH(int, focusAfter);
  FakeSource deck;
  const FrameRate rate = *frameRateByName(fromQt(sourceRate));
  // 10:00:00:12 at 25.
  deck.now = frameReason == int(SourceFrame::Reason::Frame)
                 ? SourceFrame::at(900012, rate)
                 : SourceFrame::none(SourceFrame::Reason(frameReason));
  form().activateSource(&deck);
  QWidget* start = focusBox < 0 ? static_cast<QWidget*>(panel().name1) : box(focusBox);
  if (focusBox == EntryPanel::kInPlus) panel().Check3->setChecked(true);
  Form1Fixture::focusOn(start);
  QStringList before;
  for (TimeCodeBox* b : panel().edbox1) before << b->text();

  Form1Fixture::key(Qt::Key(key));

  QStringList expected = before;
  if (filledBox >= 0) expected[filledBox] = QStringLiteral("10:00:00:12");
  QStringList after;
  for (TimeCodeBox* b : panel().edbox1) after << b->text();
  QCOMPARE(after, expected);
  QCOMPARE(fx->takeTones(),
           filledBox >= 0 ? QStringList() : Form1Fixture::tonesOf({beeps::noTimeCode}));
  QWidget* expectedFocus = focusAfter < 0 ? static_cast<QWidget*>(panel().name1) : box(focusAfter);
  QCOMPARE(Form1Fixture::focus(), expectedFocus);
  form().deactivateSource(&deck);
}

void Form1VideoTest::timeOnlySourceRefusesTransportWithTheTone() {
  FakeSource tape;
  tape.name = QStringLiteral("LTC");
  tape.moves = false;
  form().activateSource(&tape);
  Form1Fixture::focusOn(panel().name1);
  const QString name = panel().name1->text();
  for (const auto& [key, modifiers] :
       std::initializer_list<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
           {Qt::Key_F7, Qt::NoModifier},
           {Qt::Key_F9, Qt::NoModifier},
           {Qt::Key_F8, Qt::ControlModifier},
           {Qt::Key_F9, Qt::ShiftModifier}}) {
    Form1Fixture::key(key, modifiers);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
  }
  QVERIFY(tape.calls.isEmpty());
  QCOMPARE(panel().name1->text(), name);
  form().deactivateSource(&tape);
}

void Form1VideoTest::f4WithoutASelectedClipPlaysTheTone() {
  FakeSource deck;
  form().activateSource(&deck);
  Form1Fixture::focusOn(panel().name1);
  Form1Fixture::key(Qt::Key_F4);
  QVERIFY(deck.calls.isEmpty());
  QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::noTimeCode}));
  form().deactivateSource(&deck);
}

void Form1VideoTest::keysDoWhatTheyDidWithNoSource() {
  QCOMPARE(form().activeSource(), nullptr);
  Form1Fixture::focusOn(box(EntryPanel::kIn));
  const QString before = box(EntryPanel::kIn)->text();
  for (Qt::Key key : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9})
    Form1Fixture::key(key);
  QCOMPARE(box(EntryPanel::kIn)->text(), before);
  QVERIFY(fx->takeTones().isEmpty());
}

void Form1VideoTest::tooltipsNameTheKeysOfTheActiveSource() {
  const QString in = box(EntryPanel::kIn)->toolTip();
  const QString out = box(EntryPanel::kOut)->toolTip();
  FakeSource deck;
  form().activateSource(&deck);
  for (const char* key : {"F5", "Insert", "F4", "F7", "F8/F9", "Ctrl+F8/F9", "Shift+F8/F9"})
    QVERIFY2(box(EntryPanel::kIn)->toolTip().contains(QLatin1String(key)), key);
  QVERIFY(box(EntryPanel::kOut)->toolTip().startsWith(out));
  QVERIFY(box(EntryPanel::kOut)->toolTip().contains("F6"));
  // A source that gives time alone names the keys that take it, as the live input does.
  FakeSource tape;
  tape.moves = false;
  tape.name = QStringLiteral("LTC");
  form().activateSource(&tape);
  QCOMPARE(box(EntryPanel::kIn)->toolTip(), in + " (F5, Insert: время с ленты)");
  QCOMPARE(sourceName(), QString("LTC"));
  tape.shown = QStringLiteral("11:00:00:00");
  tape.tell();
  QCOMPARE(sourceTime(), QString("11:00:00:00"));
  form().deactivateSource(&tape);
  QVERIFY(box(EntryPanel::kIn)->toolTip().contains("F7"));
  QCOMPARE(sourceName(), QString("Дека"));
  form().deactivateSource(&deck);
  QCOMPARE(box(EntryPanel::kIn)->toolTip(), in);
  QCOMPARE(box(EntryPanel::kOut)->toolTip(), out);
}

QTEST_MAIN(Form1VideoTest)
#include "tst_form1_video.moc"
