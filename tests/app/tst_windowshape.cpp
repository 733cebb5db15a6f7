// The cut-out shape of the main window.

#include <QTest>
#include <QWidget>

#include "app/windowshape.h"

using namespace marnock;

class TestWindowShape : public QObject {
  Q_OBJECT

 private slots:
  void pixels_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    QTest::newRow("client corner") << QPoint(0, 0) << false;
    QTest::newRow("first pixel row above the shape") << QPoint(275, 0) << false;
    QTest::newRow("top edge") << QPoint(275, 1) << true;
    QTest::newRow("cut top-left corner") << QPoint(5, 5) << false;
    QTest::newRow("cut top-right corner") << QPoint(544, 5) << false;
    QTest::newRow("inside the top-left rounding") << QPoint(30, 30) << true;
    QTest::newRow("left of the rounding, on the straight side") << QPoint(1, 71) << true;
    QTest::newRow("left column is outside") << QPoint(0, 300) << false;
    QTest::newRow("round rectangle's last column") << QPoint(549, 100) << true;
    QTest::newRow("lower rectangle is one column narrower") << QPoint(549, 400) << false;
    QTest::newRow("lower rectangle's last column") << QPoint(548, 400) << true;
    QTest::newRow("lower corners are square") << QPoint(1, 559) << true;
    QTest::newRow("lower right corner square") << QPoint(548, 559) << true;
    QTest::newRow("bottom is exclusive") << QPoint(300, 560) << false;
    QTest::newRow("middle") << QPoint(275, 280) << true;
  }
  void pixels() {
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    QCOMPARE(mainWindowRegion().contains(pixel), inside);
  }

  void roundedRectangleFollowsTheRegionCall() {
    const QRegion region = roundRectRegion(0, 0, 100, 50, 20, 20);
    QCOMPARE(region.boundingRect(), QRect(0, 0, 100, 50));
    QVERIFY(!region.contains(QPoint(0, 0)));
    QVERIFY(!region.contains(QPoint(99, 49)));
    QVERIFY(region.contains(QPoint(50, 0)));
    QVERIFY(region.contains(QPoint(0, 25)));
    QVERIFY(!region.contains(QPoint(100, 25)));  // right is exclusive
    QVERIFY(roundRectRegion(10, 10, 10, 20, 5, 5).isEmpty());
    QCOMPARE(rectRegion(1, 2, 4, 6).boundingRect(), QRect(1, 2, 3, 4));
  }

  void windowIsFramelessAndMasked() {
    QWidget window;
    window.resize(550, 561);
    applyWindowShape(window, mainWindowRegion());
    QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!window.mask().contains(QPoint(3, 3)));
    QVERIFY(!window.mask().contains(QPoint(540, 560)));
    QVERIFY(window.mask().contains(QPoint(275, 300)));
    // The mouse finds nothing of the window outside the shape.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.childAt(QPoint(3, 3)), nullptr);
  }
};

QTEST_MAIN(TestWindowShape)
#include "tst_windowshape.moc"
