// The about box: its lines and pictures, and every way it goes away.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include "app/windowshape.h"
#include "ui/about/form3.h"

using namespace marnock;

namespace {

// Looks through the application's top-level widgets instead of the slot, so a second box that the
// slot does not know of is counted too. A closed box still waiting to be deleted is hidden and
// does not count.
int openBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<form3*>(widget) != nullptr && widget->isVisible()) ++count;
  }
  return count;
}

}  // namespace

// Each test gets a new owner window and opens the box over it. The box is reached through slot,
// which becomes null when the box is deleted, and that is how the tests tell a box that is gone
// from one that is merely hidden.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void texts_data();
  void texts();
  void pictures();
  void shape();

  void closesOnClick_data();
  void closesOnClick();
  void closesOnEsc();
  void otherKeysDoNothing_data();
  void otherKeysDoNothing();
  void closesWhenOwnerIsActivated();
  void showingAgainChangesNothing();
  void showingAfterCloseLoadsAgain();

 private:
  void open();

  QWidget* owner = nullptr;
  // A child of owner, deleted with it.
  QLineEdit* ownerBox = nullptr;
  QPointer<form3> slot;
};

// The owner has to be active before the box opens, so that the box taking the activation, and the
// owner getting it back, are real changes.
void AboutTest::init() {
  owner = new QWidget;
  ownerBox = new QLineEdit(owner);
  owner->resize(300, 200);
  owner->show();
  owner->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(owner));
}

void AboutTest::cleanup() {
  // Does nothing when the test has closed the box already. Otherwise slot clears itself here, so
  // the next test starts without a box.
  delete slot.data();
  delete owner;
  owner = nullptr;
}

// Passing the same slot each time is what lets showAbout find a box that is still open; the tests
// that show it twice depend on this.
void AboutTest::open() {
  form3* box = form3::showAbout(owner, slot);
  QVERIFY(box != nullptr);
  QCOMPARE(slot.data(), box);
  QVERIFY(QTest::qWaitForWindowActive(box));
}

// Each row names a label by its object name and gives its exact text and rectangle, so a change to
// the box's layout or wording has to be made here as well.
void AboutTest::texts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QRect>("place");

  QTest::newRow("title") << "Label1"
                         << "Программа Marnock V 1.3" << QRect(4, 10, 376, 22);
  QTest::newRow("description 1") << "Label2"
                                 << "предназначена для быстрого набивания" << QRect(4, 38, 374, 22);
  QTest::newRow("description 2") << "Label3"
                                 << "Time Code точек для последующего" << QRect(5, 63, 374, 22);
  QTest::newRow("description 3") << "Label4"
                                 << "использования в Adobe Premiere 5-6" << QRect(4, 87, 374, 22);
  QTest::newRow("author") << "Label5"
                          << "Разработка: проект Marnock" << QRect(4, 114, 374, 22);
  QTest::newRow("credit") << "Label6"
                          << "Звук, графика и код — участники проекта" << QRect(4, 217, 374, 22);
  QTest::newRow("year and maker") << "Label7"
                                  << "2026 · проект Marnock" << QRect(5, 249, 374, 22);
  QTest::newRow("contact") << "Label8"
                           << "Отзывы и вопросы — в трекер проекта" << QRect(6, 274, 374, 22);
}

void AboutTest::texts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  QFETCH(QRect, place);

  open();
  auto* label = slot->findChild<QLabel*>(name);
  QVERIFY(label != nullptr);
  QCOMPARE(label->text(), text);
  QCOMPARE(label->geometry(), place);
  QVERIFY(label->alignment().testFlag(Qt::AlignHCenter));
  QCOMPARE(label->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  QVERIFY(label->font().bold());
  // The whole line fits its 22-pixel strip.
  QVERIFY(QFontMetrics(label->font()).horizontalAdvance(text) <= place.width());
}

void AboutTest::pictures() {
  open();
  const QList<QPair<QString, QRect>> pictures = {{"Image1", QRect(100, 137, 60, 75)},
                                                 {"Image2", QRect(231, 137, 60, 74)}};
  for (const auto& [name, place] : pictures) {
    auto* image = slot->findChild<QLabel*>(name);
    QVERIFY2(image != nullptr, qPrintable(name));
    QCOMPARE(image->geometry(), place);
    const QImage drawn = image->pixmap().toImage();
    // The picture must be exactly as large as its label, so it is neither scaled nor cropped.
    QCOMPARE(drawn.size(), place.size());
    // Something is drawn: the centre of each picture is not see-through.
    QVERIFY2(qAlpha(drawn.pixel(30, 45)) > 0, qPrintable(name));
  }
}

void AboutTest::shape() {
  open();
  QCOMPARE(slot->size(), QSize(383, 305));
  QCOMPARE(slot->palette().color(QPalette::Window), QColor(0, 0, 192));
  const QRegion mask = slot->mask();
  // The middle of the box and points at the middle of its top and left edges belong to the shape;
  // the two points after them lie in corners that the rounding cuts away.
  QVERIFY(mask.contains(QPoint(191, 152)));
  QVERIFY(mask.contains(QPoint(191, 1)));
  QVERIFY(mask.contains(QPoint(1, 152)));
  QVERIFY(!mask.contains(QPoint(2, 2)));
  QVERIFY(!mask.contains(QPoint(380, 302)));
  // The rounded rectangle (3, 22)-(387, 327) of the framed window, whose client
  // area starts at (3, 22).
  QCOMPARE(mask.boundingRect(), QRect(QPoint(0, 0), QPoint(383, 304)));
  // The bounding box alone would also accept a shape with square corners, so the whole region is
  // compared. Both points of the rectangle above are inclusive, giving 384 columns by 305 rows,
  // one column more than the window's width of 383.
  QCOMPARE(mask, roundRectRegion(0, 0, 384, 305, 80, 80));
  // Off the task bar: a dialog standing over the window that owns it.
  QCOMPARE(slot->windowType(), Qt::Dialog);
  QCOMPARE(slot->windowHandle()->transientParent(), owner->windowHandle());
  QVERIFY(slot->windowFlags().testFlag(Qt::FramelessWindowHint));
}

// The points are in the box's coordinates and cover its bare surface, its text lines and its
// pictures, since a click must close it wherever it lands.
void AboutTest::closesOnClick_data() {
  QTest::addColumn<QPoint>("where");
  QTest::addColumn<int>("button");

  QTest::newRow("background") << QPoint(30, 150) << int(Qt::LeftButton);
  QTest::newRow("title line") << QPoint(190, 20) << int(Qt::LeftButton);
  QTest::newRow("contact line") << QPoint(190, 285) << int(Qt::LeftButton);
  QTest::newRow("first picture") << QPoint(130, 170) << int(Qt::LeftButton);
  QTest::newRow("second picture") << QPoint(260, 170) << int(Qt::LeftButton);
  QTest::newRow("right button") << QPoint(30, 150) << int(Qt::RightButton);
}

void AboutTest::closesOnClick() {
  QFETCH(QPoint, where);
  QFETCH(int, button);

  open();
  // childAt gives null on the bare surface, and the click then goes to the box itself. A child
  // takes the click in its own coordinates: (190, 20) on a label standing at (4, 10) becomes (186,
  // 10).
  QWidget* target = slot->childAt(where);
  QTest::mouseClick(target != nullptr ? target : slot.data(), Qt::MouseButton(button), {},
                    target != nullptr ? target->mapFrom(slot.data(), where) : where);
  // Keeps the event loop running until the pointer clears, so a deletion put off to a later event
  // is seen too.
  QTRY_VERIFY(slot.isNull());
  QCOMPARE(openBoxes(), 0);
}

void AboutTest::closesOnEsc() {
  open();
  QTest::keyClick(slot.data(), Qt::Key_Escape);
  QTRY_VERIFY(slot.isNull());
}

void AboutTest::otherKeysDoNothing_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<Qt::KeyboardModifiers>("modifiers");

  QTest::newRow("letter") << int(Qt::Key_A) << Qt::KeyboardModifiers();
  QTest::newRow("enter") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
  QTest::newRow("space") << int(Qt::Key_Space) << Qt::KeyboardModifiers();
  QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << Qt::KeyboardModifiers(Qt::ControlModifier);
  QTest::newRow("Ctrl+A") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ControlModifier);
}

void AboutTest::otherKeysDoNothing() {
  QFETCH(int, key);
  QFETCH(Qt::KeyboardModifiers, modifiers);

  open();
  QTest::keyClick(slot.data(), Qt::Key(key), modifiers);
  // Gives a close that was put off to a later event time to happen; without the wait the checks
  // below could pass too early.
  QTest::qWait(20);
  QVERIFY(!slot.isNull());
  QVERIFY(slot->isVisible());
}

void AboutTest::closesWhenOwnerIsActivated() {
  open();
  owner->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(owner));
  QTRY_VERIFY(slot.isNull());
}

void AboutTest::showingAgainChangesNothing() {
  open();
  form3* first = slot;
  // A position of its own for the box, so that loading or placing it again would show below.
  slot->move(10, 20);
  QCOMPARE(form3::showAbout(owner, slot), first);
  QCOMPARE(slot->pos(), QPoint(10, 20));
  QCOMPARE(openBoxes(), 1);
}

void AboutTest::showingAfterCloseLoadsAgain() {
  open();
  slot->close();
  // The old box has to be gone first, or open would be handed that one instead of a new one.
  QTRY_VERIFY(slot.isNull());
  open();
  QCOMPARE(openBoxes(), 1);
  QVERIFY(!slot->mask().isEmpty());
}

QTEST_MAIN(AboutTest)
#include "tst_about.moc"
