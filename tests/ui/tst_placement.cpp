// Where the player goes beside the main window: each side, narrowed, over the main window,
// and kept on the screen.

#include <QRect>
#include <QTest>

#include "ui/main/placement.h"

using marnock::placeBeside;

class TestPlacement : public QObject {
  Q_OBJECT

 private slots:
  void placeBeside_data() {
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("room");
    QTest::addColumn<QRect>("expected");
    // The player is 560 × 500 and no smaller than 320 × 300; the main window 550 × 560.
    // Narrowed, it keeps its shape (500 / 560 of the width high).
    QTest::newRow("room on the right: on the right, 8 pixels away")
        << QRect(100, 50, 550, 560) << QRect(0, 0, 1920, 1040) << QRect(658, 50, 560, 500);
    QTest::newRow("the right full to the last column still holds it")
        << QRect(100, 50, 550, 560) << QRect(0, 0, 1218, 1040) << QRect(658, 50, 560, 500);
    QTest::newRow("one column short on the right: narrowed by that column")
        << QRect(100, 50, 550, 560) << QRect(0, 0, 1217, 1040) << QRect(658, 50, 559, 499);
    QTest::newRow("no room on the right: on the left")
        << QRect(1000, 50, 550, 560) << QRect(0, 0, 1567, 1040) << QRect(432, 50, 560, 500);
    QTest::newRow("neither side, the right wider: narrowed on the right")
        << QRect(360, 120, 550, 560) << QRect(0, 0, 1280, 800) << QRect(918, 120, 362, 323);
    QTest::newRow("neither side, the left wider: narrowed on the left")
        << QRect(500, 120, 550, 560) << QRect(0, 0, 1280, 800) << QRect(0, 120, 492, 439);
    QTest::newRow("narrowed to the narrowest: no lower than the lowest")
        << QRect(330, 120, 550, 560) << QRect(0, 0, 1210, 800) << QRect(888, 120, 322, 300);
    QTest::newRow("no side holds even the narrowest: against the right edge")
        << QRect(125, 20, 550, 560) << QRect(0, 0, 800, 600) << QRect(240, 20, 560, 500);
    QTest::newRow("a main window low on the screen: moved up to stay on it")
        << QRect(100, 400, 550, 560) << QRect(0, 0, 1920, 800) << QRect(658, 300, 560, 500);
    QTest::newRow("a screen whose room starts right and down of the origin")
        << QRect(1400, 10, 550, 560) << QRect(1280, 30, 1920, 1050) << QRect(1958, 30, 560, 500);
  }
  void placeBeside() {
    QFETCH(QRect, main);
    QFETCH(QRect, room);
    QFETCH(QRect, expected);
    const QRect place = marnock::placeBeside(main, QSize(560, 500), QSize(320, 300), room);
    QCOMPARE(place, expected);
    QVERIFY(room.contains(place));
  }
};

QTEST_MAIN(TestPlacement)
#include "tst_placement.moc"
