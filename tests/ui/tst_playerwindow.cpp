// The player window on videos made by ffmpeg in the test setup: real keys into the real
// window, the time code label read as the user reads it.

#include <core/timecode.h>
#include <media/player.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "ui/player/playerwindow.h"

using namespace marnock;

namespace {

QString video(const char* name) {
  return QStringLiteral(MARNOCK_MEDIA_VIDEOS "/") + QString::fromLatin1(name);
}

QString labelText(PlayerWindow& window, const char* name) {
  auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
  return label != nullptr ? label->text() : QString();
}

/// Waits until the player has nothing on its way (the window's updates run meanwhile).
bool settle(PlayerWindow& window) {
  return QTest::qWaitFor([&] { return window.player().settled(); }, 5000);
}

}  // namespace

class PlayerWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void opensOnTheFirstFrame_data();
  void opensOnTheFirstFrame();
  void keys_data();
  void keys();
  void playAndPause();
  void shuttleAndStop();
  void refusedFileSaysWhy();
  void escCloses();
  void resizedWindowKeepsItsPicture();
};

void PlayerWindowTest::opensOnTheFirstFrame_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("timeCode");
  QTest::newRow("25 from 10:00:00:00") << video("pal25.mov") << "10:00:00:00";
  QTest::newRow("29.97df from 01:00:00;00") << video("ntsc2997df.mov") << "01:00:00;00";
  QTest::newRow("23.976 MXF") << video("film23976.mxf") << "02:00:00:00";
  QTest::newRow("no time code") << video("notimecode.mp4") << "00:00:00:00";
}

void PlayerWindowTest::opensOnTheFirstFrame() {
  QFETCH(QString, file);
  QFETCH(QString, timeCode);
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.open(file), PlayerOutcome::Ok);
  QTRY_COMPARE(labelText(window, "timecode1"), timeCode);
  QCOMPARE(labelText(window, "file1"), QFileInfo(file).fileName());
  QVERIFY(labelText(window, "keys1").contains(QStringLiteral("F7")));
}

void PlayerWindowTest::keys_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<QList<int>>("keys");  // key | modifiers, pressed in turn
  QTest::addColumn<QString>("timeCode");
  const int ctrl = static_cast<int>(Qt::ControlModifier);
  const QList<int> tenF9(10, Qt::Key_F9);
  QTest::newRow("F9 ×10 at 25") << video("pal25.mov") << tenF9 << "10:00:00:10";
  QTest::newRow("F9 ×10 at 29.97df") << video("ntsc2997df.mov") << tenF9 << "01:00:00;10";
  QTest::newRow("F9 ×10 then F8 ×3")
      << video("pal25.mov") << (tenF9 + QList<int>(3, Qt::Key_F8)) << "10:00:00:07";
  QTest::newRow("Ctrl+F9 ×2 at 25")
      << video("pal25.mov") << QList<int>(2, Qt::Key_F9 | ctrl) << "10:00:02:00";
  QTest::newRow("Ctrl+F9 ×2, Ctrl+F8 at 29.97df")
      << video("ntsc2997df.mov")
      << QList<int>{Qt::Key_F9 | ctrl, Qt::Key_F9 | ctrl, Qt::Key_F8 | ctrl} << "01:00:01;00";
  QTest::newRow("F8 at the first frame stays")
      << video("pal25.mov") << QList<int>{Qt::Key_F8} << "10:00:00:00";
}

void PlayerWindowTest::keys() {
  QFETCH(QString, file);
  QFETCH(QList<int>, keys);
  QFETCH(QString, timeCode);
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.open(file), PlayerOutcome::Ok);
  QVERIFY(settle(window));
  for (int key : keys) {
    QTest::keyClick(&window, static_cast<Qt::Key>(key & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(key & Qt::KeyboardModifierMask));
  }
  QVERIFY(settle(window));
  QCOMPARE(labelText(window, "timecode1"), timeCode);
}

void PlayerWindowTest::playAndPause() {
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QCOMPARE(window.open(video("pal25.mov")), PlayerOutcome::Ok);
  QVERIFY(settle(window));
  QSignalSpy shown(&window, &PlayerWindow::frameShown);
  QTest::keyClick(&window, Qt::Key_F7);
  QVERIFY(window.player().playing());
  QTRY_VERIFY(window.shownFrame() > 900005);
  QTest::keyClick(&window, Qt::Key_F7);
  QVERIFY(settle(window));
  QVERIFY(!window.player().playing());
  QVERIFY(shown.count() > 3);
  // The label is the frame the player says is shown.
  QCOMPARE(labelText(window, "timecode1"),
           QString::fromStdString(timeCodeText({window.shownFrame(), FrameRate{}})));
}

void PlayerWindowTest::shuttleAndStop() {
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QCOMPARE(window.open(video("pal25.mov")), PlayerOutcome::Ok);
  QVERIFY(settle(window));
  QTest::keyClick(&window, Qt::Key_F9, Qt::ShiftModifier);
  QCOMPARE(window.player().shuttleSpeed(), 2);
  QTest::keyClick(&window, Qt::Key_F9, Qt::ShiftModifier);
  QCOMPARE(window.player().shuttleSpeed(), 4);
  QTRY_VERIFY(window.shownFrame() > 900020);
  QTest::keyClick(&window, Qt::Key_F8, Qt::ShiftModifier);
  QCOMPARE(window.player().shuttleSpeed(), -2);
  const int64_t turned = window.shownFrame();
  QTRY_VERIFY(window.shownFrame() < turned);
  QTest::keyClick(&window, Qt::Key_F7);
  QCOMPARE(window.player().shuttleSpeed(), 0);
  QVERIFY(settle(window));
  QVERIFY(!window.player().playing());
}

void PlayerWindowTest::refusedFileSaysWhy() {
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QCOMPARE(window.open(video("text.mov")), PlayerOutcome::CannotOpen);
  QCOMPARE(labelText(window, "timecode1"), QStringLiteral("В файле нет видео."));
  QCOMPARE(window.open(video("truncated.mov")), PlayerOutcome::CannotOpen);
  QCOMPARE(labelText(window, "timecode1"), QStringLiteral("Видеофайл повреждён или не читается."));
  // Keys with nothing open do nothing.
  QTest::keyClick(&window, Qt::Key_F9);
  QCOMPARE(window.shownFrame(), -1);
}

void PlayerWindowTest::escCloses() {
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&window));
  QCOMPARE(window.open(video("pal25.mov")), PlayerOutcome::Ok);
  QTest::keyClick(&window, Qt::Key_Escape);
  QVERIFY(!window.isVisible());
}

void PlayerWindowTest::resizedWindowKeepsItsPicture() {
  PlayerWindow window(PlayerOptions{"null", PixelOrder::Bgr0});
  window.show();
  QCOMPARE(window.open(video("pal25.mov")), PlayerOutcome::Ok);
  QTest::keyClick(&window, Qt::Key_F9);
  QVERIFY(settle(window));
  window.resize(800, 640);
  QTRY_VERIFY(window.findChild<QWidget*>(QStringLiteral("picture1"))->width() > 700);
  QVERIFY(settle(window));
  QCOMPARE(labelText(window, "timecode1"), QStringLiteral("10:00:00:01"));
  // The picture fills the bigger surface: its middle is not the black of a new buffer.
  QWidget* picture = window.findChild<QWidget*>(QStringLiteral("picture1"));
  const QImage grab = picture->grab().toImage();
  QVERIFY(grab.pixelColor(grab.width() / 2, grab.height() / 2) != QColor(Qt::black));
}

QTEST_MAIN(PlayerWindowTest)
#include "tst_playerwindow.moc"
