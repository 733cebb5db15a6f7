// The main window's picture buttons: places, tooltips, the pictures for every
// state, clicks and pointer moves as the user makes them, and the artwork itself.

#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

#include "ui/main/picturebutton.h"
#include "ui/main/pictures.h"
#include "ui/main/toolbar.h"

using marnock::Flags;
using marnock::MarnockPointer;
using marnock::PictureButton;
using marnock::Toolbar;

// Test data columns are carried in QVariant, so this lets addColumn and QFETCH handle the pointer
// enum. The macro has to stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(MarnockPointer)

namespace {

// Object names, not picture names: the button called new3 shows the picture new1 at rest. The list
// feeds the click test; places and pictures have tables of their own, so a new button needs a row
// there too.
const QStringList kButtonNames{"new3",     "open3",   "save3",   "saveas3", "sor3",
                               "calck3",   "about3",  "mini3",   "exit3",   "sound5",
                               "prirash5", "sortir5", "premier3"};

// The window as the main window drives the toolbar: a highlight is always
// preceded by a full refresh, and a move over the background only refreshes.
class Window : public QWidget {
 public:
  // The tests change their Flags object after this constructor has run and expect the next refresh
  // to show it, so the object passed in must outlive the window.
  explicit Window(const Flags& flags) : toolbar(this, flags) {
    resize(550, 561);
    // Without tracking, a widget gets move events only while a mouse button is held, and a plain
    // move over the background would never reach mouseMoveEvent.
    setMouseTracking(true);
    // The refresh puts the previously highlighted button back to its normal picture. Swapping the
    // two calls would wipe out the highlight that was just set.
    QObject::connect(&toolbar, &Toolbar::pointerOverButton, this, [this](PictureButton* button) {
      toolbar.refreshPictures(modified);
      toolbar.highlight(button);
    });
    toolbar.refreshPictures(modified);
  }

  // Refreshes even when the value stays the same, so tests also call it to make the toolbar pick
  // up flags they have just written.
  void setModified(bool value) {
    modified = value;
    toolbar.refreshPictures(modified);
  }

  Toolbar toolbar;
  // Kept so that refreshes caused by pointer moves use the same state as the last setModified.
  // Starting at false means Save starts out disabled.
  bool modified = false;

 protected:
  void mouseMoveEvent(QMouseEvent*) override { toolbar.refreshPictures(modified); }
};

QImage rendered(const QString& name) {
  return marnock::picturePixmap(name).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Share of pixels whose colour differs noticeably between two pictures.
double differingShare(const QImage& a, const QImage& b) {
  int differing = 0;
  // The bounds come from a alone, so b must be at least as large and a must not be empty. The
  // pictures compared here are both 50 by 50.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QColor ca = a.pixelColor(x, y);
      const QColor cb = b.pixelColor(x, y);
      // Sum of the four channel differences, from 0 to 1020. Differences of 20, 20, 9 and 0 give
      // 49 and count; 20, 20, 8 and 0 give 48 and do not.
      const int distance = qAbs(ca.red() - cb.red()) + qAbs(ca.green() - cb.green()) +
                           qAbs(ca.blue() - cb.blue()) + qAbs(ca.alpha() - cb.alpha());
      if (distance > 48) ++differing;
    }
  // The cast comes before the division; with integers every share below 1 would become 0.
  return double(differing) / (a.width() * a.height());
}

// Mean HSV saturation (0 … 255) of the opaque pixels.
double meanSaturation(const QImage& image) {
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Leaves out the transparent background and soft edges, whose colour would distort the mean
      // of the drawing itself.
      if (c.alpha() < 200) continue;
      sum += c.hsvSaturation();
      ++count;
    }
  // With no opaque pixel there is nothing to average, and 0 avoids a division by zero.
  return count ? sum / count : 0;
}

}  // namespace

// Qt Test runs the private slots as tests, takes rows from the matching _data slot, and calls init
// and cleanup around every row, so no row sees the window or flags left by another.
class TestToolbar : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    // Assigns to the same member instead of replacing it, since the window built next is tied to
    // this object. Tests that need particular flags set them afterwards.
    flags = Flags{};
    window = std::make_unique<Window>(flags);
    window->show();
    // Simulated pointer moves and the visibility checks need a window that is really on screen. If
    // this fails, the test function for the row is not run.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  }
  void cleanup() { window.reset(); }

  void placesAndTooltips_data();
  void placesAndTooltips();
  void normalPictures_data();
  void normalPictures();
  void highlightOnPointerMove_data();
  void highlightOnPointerMove();
  void backgroundMoveClearsHighlight();
  void disabledSaveTakesNoClickAndNoHighlight();
  void clickReportsTheButtonName_data();
  void clickReportsTheButtonName();
  void onlyALeftReleaseOverTheButtonClicks();
  void toggleClickKeepsTheOldHighlight();
  void everyPictureExists();
  void statesOfAFamilyLookDifferent_data();
  void statesOfAFamilyLookDifferent();
  void disabledSaveIsGrey();
  void picturesFollowTheDevicePixelRatio();
  void unknownPictureIsNull();
  void pointersHaveTheirHotSpots_data();
  void pointersHaveTheirHotSpots();
  void windowIconsExist();

 private:
  // For names the tests take for granted. QVERIFY can't be used in a function that returns a
  // value, so a missing button aborts the whole run instead of handing back null.
  PictureButton* button(const char* name) {
    PictureButton* found = window->toolbar.button(QString::fromLatin1(name));
    if (!found) qFatal("no button %s", name);
    return found;
  }

  // Declared before window, so it is destroyed after it and the toolbar never outlives its flags.
  Flags flags;
  std::unique_ptr<Window> window;
};

// Places are the top left corners in window coordinates: one row at y 32, the other at y 501,
// whose 50 pixel buttons end at 551, inside the window height of 561. Tooltips must match
// character for character.
void TestToolbar::placesAndTooltips_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QPoint>("place");
  QTest::addColumn<QString>("tooltip");
  QTest::newRow("new") << "new3" << QPoint(22, 32) << "Удалить все строчки Cntrl + N";
  QTest::newRow("open") << "open3" << QPoint(78, 32) << "Открыть Batch list Cntrl + O";
  QTest::newRow("save") << "save3" << QPoint(134, 32) << "Сохранить Cntrl + S";
  QTest::newRow("save as") << "saveas3" << QPoint(191, 32) << "Сохранить как Cntrl + D";
  QTest::newRow("sort") << "sor3" << QPoint(248, 32) << "Сортировать";
  QTest::newRow("calculator") << "calck3" << QPoint(306, 32) << "Калькулятор Time Code";
  QTest::newRow("about") << "about3" << QPoint(363, 32) << "Сведения о программе Cntrl + A";
  QTest::newRow("minimize, quoted shortcut")
      << "mini3" << QPoint(420, 32) << QStringLiteral("Свернуть программу \"Ctrl+Enter\"");
  QTest::newRow("exit") << "exit3" << QPoint(476, 32) << "Выход из программы Cntrl + Q";
  QTest::newRow("sound, with backslash")
      << "sound5" << QPoint(22, 501) << QStringLiteral("Вкл\\Выкл Звука");
  QTest::newRow("auto increment") << "prirash5" << QPoint(78, 501)
                                  << "Автоматическое приращение номеров";
  QTest::newRow("sort on save") << "sortir5" << QPoint(134, 501)
                                << "Сортировка по времени при сохранении";
  QTest::newRow("premiere") << "premier3" << QPoint(232, 501) << "Загрузить в Adobe Premiere";
}

void TestToolbar::placesAndTooltips() {
  QFETCH(QString, name);
  QFETCH(QPoint, place);
  QFETCH(QString, tooltip);
  // Looks the name up directly, so an unknown one fails only its own row; the button() helper
  // would stop the run.
  PictureButton* b = window->toolbar.button(name);
  QVERIFY(b);
  QCOMPARE(b->parentWidget(), window.get());
  QCOMPARE(b->objectName(), name);
  // Geometry is relative to the parent, so this is a window position only because the parent was
  // checked above.
  QCOMPARE(b->geometry(), QRect(place, QSize(50, 50)));
  QCOMPARE(b->toolTip(), tooltip);
  QVERIFY(b->isVisible());
  // BitmapCursor is the shape Qt reports for a cursor made from a pixmap, so this tells the custom
  // pointer from a standard one.
  QCOMPARE(b->cursor().shape(), Qt::BitmapCursor);
}

void TestToolbar::normalPictures_data() {
  QTest::addColumn<bool>("modified");
  QTest::addColumn<int>("soundOn");
  QTest::addColumn<int>("autoIncrement");
  QTest::addColumn<int>("sortOnSave");
  QTest::addColumn<QStringList>("expected");  // save3 sound5 prirash5 sortir5
  QTest::newRow("unmodified, all on")
      << false << 1 << 1 << 1 << QStringList{"save4", "sound6", "prirash1", "sortir1"};
  QTest::newRow("modified, all on")
      << true << 1 << 1 << 1 << QStringList{"save1", "sound6", "prirash1", "sortir1"};
  QTest::newRow("sound off") << true << 0 << 1 << 1
                             << QStringList{"save1", "sound3", "prirash1", "sortir1"};
  QTest::newRow("increment off") << true << 1 << 0 << 1
                                 << QStringList{"save1", "sound6", "prirash3", "sortir1"};
  QTest::newRow("sort on save off")
      << true << 1 << 1 << 0 << QStringList{"save1", "sound6", "prirash1", "sortir3"};
  QTest::newRow("all off, unmodified")
      << false << 0 << 0 << 0 << QStringList{"save4", "sound3", "prirash3", "sortir3"};
  // Flags are bytes, and 2, 255 and 7 must give the same pictures as 1. Code that compared a flag
  // with 1 would fail here.
  QTest::newRow("any non-zero byte is on")
      << false << 2 << 255 << 7 << QStringList{"save4", "sound6", "prirash1", "sortir1"};
}

void TestToolbar::normalPictures() {
  QFETCH(bool, modified);
  QFETCH(int, soundOn);
  QFETCH(int, autoIncrement);
  QFETCH(int, sortOnSave);
  QFETCH(QStringList, expected);
  // Start from highlights everywhere so a button the refresh forgets shows up.
  window->setModified(true);
  // Save had to be enabled first, because a disabled button ignores highlight() and would not
  // start from a highlighted picture.
  for (PictureButton* b : window->toolbar.buttons()) window->toolbar.highlight(b);

  // Writing the flags changes nothing on screen by itself; the setModified below makes the toolbar
  // read them.
  flags.soundOn = uint8_t(soundOn);
  flags.autoIncrement = uint8_t(autoIncrement);
  flags.sortOnSave = uint8_t(sortOnSave);
  window->setModified(modified);

  QCOMPARE(button("save3")->isEnabled(), modified);
  QCOMPARE(button("save3")->picture(), expected[0]);
  QCOMPARE(button("sound5")->picture(), expected[1]);
  QCOMPARE(button("prirash5")->picture(), expected[2]);
  QCOMPARE(button("sortir5")->picture(), expected[3]);
  // Families whose resting picture depends on neither the modified state nor a flag. For new, the
  // button new3 must show new1.
  const QStringList plain{"new", "open", "saveas", "sor", "calck", "about", "mini", "exit"};
  for (const QString& family : plain)
    QCOMPARE(window->toolbar.button(family + "3")->picture(), family + "1");
  QCOMPARE(button("premier3")->picture(), QString("premier1"));
}

// flagOn sets all three flags at once but matters only to sound, prirash and sortir, which have a
// second highlight for the off state: sound2 when on, sound4 when off.
void TestToolbar::highlightOnPointerMove_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("flagOn");
  QTest::addColumn<QString>("highlighted");
  QTest::newRow("new") << "new3" << true << "new2";
  QTest::newRow("open") << "open3" << true << "open2";
  QTest::newRow("save while modified") << "save3" << true << "save2";
  QTest::newRow("save as") << "saveas3" << true << "saveas2";
  QTest::newRow("sort") << "sor3" << true << "sor2";
  QTest::newRow("calculator") << "calck3" << true << "calck2";
  QTest::newRow("about") << "about3" << true << "about2";
  QTest::newRow("minimize") << "mini3" << true << "mini2";
  QTest::newRow("exit") << "exit3" << true << "exit2";
  QTest::newRow("premiere") << "premier3" << true << "premier2";
  QTest::newRow("sound on") << "sound5" << true << "sound2";
  QTest::newRow("sound off") << "sound5" << false << "sound4";
  QTest::newRow("increment on") << "prirash5" << true << "prirash2";
  QTest::newRow("increment off") << "prirash5" << false << "prirash4";
  QTest::newRow("sort on save on") << "sortir5" << true << "sortir2";
  QTest::newRow("sort on save off") << "sortir5" << false << "sortir4";
}

void TestToolbar::highlightOnPointerMove() {
  QFETCH(QString, name);
  QFETCH(bool, flagOn);
  QFETCH(QString, highlighted);
  const uint8_t value = flagOn ? 1 : 0;
  flags = Flags{value, value, value};
  // Save takes pointer moves only while enabled, so its row needs the modified state; the other
  // rows are unaffected.
  window->setModified(true);
  PictureButton* b = window->toolbar.button(name);
  QSignalSpy over(&window->toolbar, &Toolbar::pointerOverButton);

  QTest::mouseMove(b, QPoint(25, 25));
  // The move may arrive a little later, so the count is polled. The window's handler highlights
  // during the same signal, so the picture can then be compared without waiting.
  QTRY_COMPARE(over.count(), 1);
  QCOMPARE(over.first().first().value<PictureButton*>(), b);
  QCOMPARE(b->picture(), highlighted);

  // Moving to the next button takes the highlight with it.
  PictureButton* other = button(name == "new3" ? "open3" : "new3");
  QTest::mouseMove(other, QPoint(10, 10));
  // The neighbour is new3, except in the row for new3 itself, where it is open3; the expected
  // picture follows that choice.
  QTRY_COMPARE(other->picture(), other == button("new3") ? QString("new2") : QString("open2"));
  QCOMPARE(b->picture(), window->toolbar.normalPicture(b, true));
}

void TestToolbar::backgroundMoveClearsHighlight() {
  QTest::mouseMove(button("calck3"), QPoint(25, 25));
  QTRY_COMPARE(button("calck3")->picture(), QString("calck2"));
  // This point lies between the two rows of buttons, which end at y 82 and start again at y 501,
  // so the window itself gets the move.
  QTest::mouseMove(window.get(), QPoint(275, 300));
  QTRY_COMPARE(button("calck3")->picture(), QString("calck1"));
}

void TestToolbar::disabledSaveTakesNoClickAndNoHighlight() {
  window->setModified(false);
  PictureButton* save = button("save3");
  QVERIFY(!save->isEnabled());
  QSignalSpy clicked(&window->toolbar, &Toolbar::buttonClicked);
  QSignalSpy over(&window->toolbar, &Toolbar::pointerOverButton);

  QTest::mouseMove(save, QPoint(25, 25));
  QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(25, 25));
  // A signal that must not come can't be polled for, so late events get a short time to arrive
  // before the counts are checked for zero.
  QTest::qWait(20);
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(over.count(), 0);
  QCOMPARE(save->picture(), QString("save4"));
  // Even asked directly, a disabled button keeps its disabled picture.
  window->toolbar.highlight(save);
  QCOMPARE(save->picture(), QString("save4"));

  window->setModified(true);
  QCOMPARE(save->picture(), QString("save1"));
  // The same click at the same point now gets through, which shows that the zero counts above came
  // from the disabled state and not from a missed target.
  QTest::mouseClick(save, Qt::LeftButton, {}, QPoint(25, 25));
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.first().first().toString(), QString("save3"));
}

void TestToolbar::clickReportsTheButtonName_data() {
  QTest::addColumn<QString>("name");
  for (const QString& name : kButtonNames) QTest::newRow(qPrintable(name)) << name;
}

void TestToolbar::clickReportsTheButtonName() {
  QFETCH(QString, name);
  // Needed for the save3 row, as a disabled Save would report no click.
  window->setModified(true);
  QSignalSpy clicked(&window->toolbar, &Toolbar::buttonClicked);
  QTest::mouseClick(window->toolbar.button(name), Qt::LeftButton, {}, QPoint(40, 12));
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(clicked.first().first().toString(), name);
}

void TestToolbar::onlyALeftReleaseOverTheButtonClicks() {
  PictureButton* b = button("about3");
  QSignalSpy clicked(&window->toolbar, &Toolbar::buttonClicked);
  QSignalSpy released(b, &PictureButton::released);

  QTest::mouseClick(b, Qt::RightButton, {}, QPoint(25, 25));
  QCOMPARE(clicked.count(), 0);
  // The right button still emits released, with the button as its argument, but leads to no
  // buttonClicked.
  QCOMPARE(released.count(), 1);
  QCOMPARE(released.first().first().value<Qt::MouseButton>(), Qt::RightButton);

  // Pressed over the picture, released beside it: the user changed their mind.
  QTest::mousePress(b, Qt::LeftButton, {}, QPoint(25, 25));
  // x 70 is 20 pixels beyond the right edge of the 50 pixel button. Such a release emits neither
  // signal, so released stays at the 1 left by the right click.
  QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(70, 25));
  QCOMPARE(clicked.count(), 0);
  QCOMPARE(released.count(), 1);

  // Close to the lower left corner, so the whole square must take clicks and not just the drawn
  // middle.
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(1, 48));
  QCOMPARE(clicked.count(), 1);
  QCOMPARE(released.count(), 2);
  QCOMPARE(released.last().first().value<Qt::MouseButton>(), Qt::LeftButton);
}

void TestToolbar::toggleClickKeepsTheOldHighlight() {
  PictureButton* sound = button("sound5");
  // The window flips the flag on the click, as the real one does.
  connect(&window->toolbar, &Toolbar::buttonClicked, window.get(), [this](const QString& name) {
    // Flips 1 to 0 without a refresh, which is why the picture below does not change at once.
    if (name == "sound5") flags.soundOn ^= 1;
  });
  QTest::mouseMove(sound, QPoint(25, 25));
  QTRY_COMPARE(sound->picture(), QString("sound2"));

  QTest::mouseClick(sound, Qt::LeftButton, {}, QPoint(25, 25));
  QCOMPARE(flags.soundOn, uint8_t(0));
  // The flag is already off, yet the highlight for the on state stays until the pointer moves
  // again.
  QCOMPARE(sound->picture(), QString("sound2"));

  // A move of one pixel is enough: the window refreshes, then highlights again, now choosing
  // sound4 because the flag is 0. Leaving the button afterwards shows sound3, the normal picture
  // for off.
  QTest::mouseMove(sound, QPoint(26, 26));
  QTRY_COMPARE(sound->picture(), QString("sound4"));
  QTest::mouseMove(window.get(), QPoint(275, 300));
  QTRY_COMPARE(sound->picture(), QString("sound3"));
}

// The list is written out by hand, so a new picture state must be added here as well. It also
// holds send1 and send2, which match no name in kButtonNames.
void TestToolbar::everyPictureExists() {
  const QStringList names{"new1",     "new2",     "open1",    "open2",   "save1",   "save2",
                          "save4",    "saveas1",  "saveas2",  "sor1",    "sor2",    "calck1",
                          "calck2",   "about1",   "about2",   "mini1",   "mini2",   "exit1",
                          "exit2",    "sound6",   "sound2",   "sound3",  "sound4",  "prirash1",
                          "prirash2", "prirash3", "prirash4", "sortir1", "sortir2", "sortir3",
                          "sortir4",  "premier1", "premier2", "send1",   "send2"};
  for (const QString& name : names) {
    QVERIFY2(QFile::exists(":/buttons/" + name + ".svg"), qPrintable(name));
    const QImage image = rendered(name);
    QCOMPARE(image.size(), QSize(50, 50));
    // Not blank: the middle of every picture is drawn and opaque.
    QVERIFY2(image.pixelColor(25, 25).alpha() == 255, qPrintable(name));
  }
  // Whatever the toolbar can show in any state is among them.
  for (const bool modified : {false, true})
    for (const uint8_t value : {uint8_t(0), uint8_t(1)}) {
      // The three flags change together, so with the modified state this makes four combinations,
      // enough to bring out both the on and the off pictures of each toggle.
      flags = Flags{value, value, value};
      window->setModified(modified);
      for (PictureButton* b : window->toolbar.buttons()) {
        QVERIFY(names.contains(window->toolbar.normalPicture(b, modified)));
        QVERIFY(names.contains(window->toolbar.highlightedPicture(b)));
      }
    }
}

void TestToolbar::statesOfAFamilyLookDifferent_data() {
  QTest::addColumn<QStringList>("states");
  const QStringList plain{"new",   "open", "saveas", "sor",     "calck",
                          "about", "mini", "exit",   "premier", "send"};
  for (const QString& family : plain)
    QTest::newRow(qPrintable(family)) << QStringList{family + "1", family + "2"};
  // Save has a third picture, save4, for its disabled state. The three toggles below have four
  // each: normal and highlighted, for on and for off.
  QTest::newRow("save") << QStringList{"save1", "save2", "save4"};
  QTest::newRow("sound") << QStringList{"sound6", "sound2", "sound3", "sound4"};
  QTest::newRow("prirash") << QStringList{"prirash1", "prirash2", "prirash3", "prirash4"};
  QTest::newRow("sortir") << QStringList{"sortir1", "sortir2", "sortir3", "sortir4"};
}

void TestToolbar::statesOfAFamilyLookDifferent() {
  QFETCH(QStringList, states);
  // Every pair of states differs over a good part of the picture, not a few pixels.
  for (qsizetype i = 0; i < states.size(); ++i)
    for (qsizetype j = i + 1; j < states.size(); ++j) {
      const double share = differingShare(rendered(states[i]), rendered(states[j]));
      // A picture has 2500 pixels, so more than 200 must differ noticeably. A family with four
      // states gives six pairs, and the message names the pair that failed.
      QVERIFY2(share > 0.08,
               qPrintable(QString("%1 vs %2: %3").arg(states[i], states[j]).arg(share)));
    }
}

void TestToolbar::disabledSaveIsGrey() {
  QVERIFY(meanSaturation(rendered("save4")) < 40);
  // The coloured picture is measured too, which shows that the low value for save4 is not just
  // what the measure gives for any picture. The wide gap between 40 and 120 leaves room for small
  // changes in the artwork.
  QVERIFY(meanSaturation(rendered("save1")) > 120);
}

void TestToolbar::picturesFollowTheDevicePixelRatio() {
  // The size is given in logical pixels: 50 at a ratio of 2 gives 100 real pixels, and the stored
  // ratio makes the pixmap still cover 50 on screen.
  const QPixmap sharp = marnock::picturePixmap("new1", {50, 50}, 2.0);
  QCOMPARE(sharp.size(), QSize(100, 100));
  QCOMPARE(sharp.devicePixelRatio(), 2.0);
  QCOMPARE(marnock::picturePixmap("new1").size(), QSize(50, 50));
}

void TestToolbar::unknownPictureIsNull() {
  QVERIFY(marnock::picturePixmap("new9").isNull());
  QVERIFY(!marnock::pictureExists("new9"));
  QVERIFY(marnock::pictureExists("new1"));
  // A button told an unknown name simply shows nothing and keeps working.
  PictureButton b("stray");
  // The name is kept as given although no artwork belongs to it, and the size must not shrink to
  // that of an empty pixmap.
  b.setPicture("nothing");
  QCOMPARE(b.picture(), QString("nothing"));
  QCOMPARE(b.size(), QSize(50, 50));
}

// Hot spots are in logical pixels of a 32 by 32 pointer, counted from its top left corner. If the
// artwork moves, the matching point here and in the cursor code must move with it.
void TestToolbar::pointersHaveTheirHotSpots_data() {
  QTest::addColumn<MarnockPointer>("which");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QPoint>("hotSpot");
  QTest::newRow("window arrow tip") << MarnockPointer::Window << "window" << QPoint(2, 2);
  QTest::newRow("button fingertip") << MarnockPointer::Button << "button" << QPoint(11, 1);
  QTest::newRow("time code beam centre")
      << MarnockPointer::TimeCode << "timecode" << QPoint(16, 16);
  QTest::newRow("calculator arrow tip")
      << MarnockPointer::Calculator << "calculator" << QPoint(2, 2);
}

void TestToolbar::pointersHaveTheirHotSpots() {
  QFETCH(MarnockPointer, which);
  QFETCH(QString, file);
  QFETCH(QPoint, hotSpot);
  QVERIFY(QFile::exists(":/pointers/" + file + ".svg"));
  const QCursor cursor = marnock::marnockCursor(which);
  QCOMPARE(cursor.shape(), Qt::BitmapCursor);
  QCOMPARE(cursor.hotSpot(), hotSpot);
  const QImage image = cursor.pixmap().toImage();
  // Compared in logical pixels, because on a dense screen the pixmap may hold more real ones.
  QCOMPARE(image.deviceIndependentSize().toSize(), QSize(32, 32));
  // The hot spot sits on the drawing, not on empty space beside it.
  const qreal ratio = image.devicePixelRatio();
  // pixelColor expects real pixels, so the logical point is scaled first: (11, 1) at a ratio of 2
  // reads the pixel (22, 2).
  QVERIFY(image.pixelColor(QPoint(hotSpot.x() * ratio, hotSpot.y() * ratio)).alpha() > 0);
}

void TestToolbar::windowIconsExist() {
  QVERIFY(QFile::exists(":/icons/marnock.svg"));
  QVERIFY(QFile::exists(":/icons/calculator.svg"));
  QVERIFY(!marnock::marnockIcon().isNull());
  QVERIFY(!marnock::calculatorIcon().isNull());
  // Asking for a pixmap makes the icon render. QIcon may return one smaller than requested, so the
  // exact size is checked.
  QCOMPARE(marnock::marnockIcon().pixmap(32, 32).size(), QSize(32, 32));
}

// Supplies main() with the application object that widgets and pixmaps need. The moc file is
// included below because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestToolbar)
#include "tst_toolbar.moc"
