// The main window's chrome and window commands: refreshChrome against the
// state it shows, the highlight rule, the three toggles, the keyboard
// shortcuts, the calculator and the about box, the grid's context menu and the
// mouse on the background.

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "app/qtext.h"
#include "bottomrow.h"
#include "documentstate.h"
#include "form1testcase.h"
#include "ui/about/form3.h"
#include "ui/calculator/form2.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/shapes.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

using namespace marnock;
using namespace marnock::testing;

namespace {

// The two colours that shape2() may report: red while a clip is loaded for editing, teal
// otherwise.
const QColor kEditRed(255, 0, 0);
const QColor kPanelTeal(0, 192, 192);

// Object names of the toolbar buttons. A picture's name is the button's name with another last
// digit, so "open3" shows "open1" or "open2".
const char* const kAllButtons[] = {"new3",     "open3",   "save3",   "saveas3", "sor3",
                                   "calck3",   "about3",  "mini3",   "exit3",   "sound5",
                                   "prirash5", "sortir5", "premier3"};

}  // namespace

// Drives the main window with pointer and keys and reads back what it shows. The last digit of a
// picture's name is the state that most tests compare: 1 is plain and 2 highlighted, save4 is the
// disabled Save button, and a switched-off toggle shows 3, or 4 when highlighted. The sound toggle
// differs in one place: switched on and plain it shows sound6. Each test and each data row gets a
// new window from init().
class TestForm1Chrome : public Form1TestCase {
  Q_OBJECT
  /// A point of the window background, clear of every control.
  static QPoint background() { return {8, 300}; }

  // The clips are put in against their sorted order: "b" is row 0 and "a" row 1. Reel, name and IN
  // point all agree that "a" comes first, so the sorting tests do not depend on which of them is
  // compared first.
  void twoClips() {
    append(clip("002", "b", 1000, 1500));
    append(clip("001", "a", 250, 500));
    form().refreshGrid();
    form().refreshChrome();
  }
  // Clip names in list order, which makes a sort, a deletion or another list visible in one
  // comparison.
  QStringList names() {
    QStringList out;
    for (int i = 0; i < form().document().list().clipCount(); ++i)
      out << toQt(form().document().list()[i].name());
    return out;
  }
 private slots:
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  // ---- refreshChrome ------------------------------------------------------------

  void refreshChrome_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("clips");
    QTest::addColumn<bool>("inPlus");
    QTest::addColumn<bool>("outPlus");
    QTest::addColumn<int>("flags");            // bits: 1 sound, 2 autoIncrement, 4 sortOnSave
    QTest::addColumn<QStringList>("toggles");  // sound5, prirash5, sortir5
    QTest::newRow("start state") << false << false << 0 << false << false << 7
                                 << QStringList{"sound6", "prirash1", "sortir1"};
    QTest::newRow("modified, editing, both offsets plus, every flag off")
        << true << true << 3 << true << true << 0 << QStringList{"sound3", "prirash3", "sortir3"};
    QTest::newRow("only the sound off")
        << true << false << 2 << true << false << 6 << QStringList{"sound3", "prirash1", "sortir1"};
    QTest::newRow("only the increment on")
        << false << true << 1 << false << true << 2 << QStringList{"sound3", "prirash1", "sortir3"};
  }
  void refreshChrome() {
    QFETCH(bool, modified);
    QFETCH(bool, editing);
    QFETCH(int, clips);
    QFETCH(bool, inPlus);
    QFETCH(bool, outPlus);
    QFETCH(int, flags);
    QFETCH(QStringList, toggles);
    // Clips of 60 frames with gaps of 40 between them: the third one, i = 2, runs from 200 to 260.
    for (int i = 0; i < clips; ++i) append(clip("001", "c", i * 100, i * 100 + 60));
    form().refreshGrid();
    // Loading row 0 needs a clip in the list, so a data row that sets editing must also ask for at
    // least one.
    if (editing) load(0);
    // The boxes are ticked before the signs are clicked, because a sign is disabled in a new
    // window and a disabled one does not take the click.
    panel().Check3->setChecked(true);
    panel().Check2->setChecked(true);
    if (inPlus) fx->click(panel().Label2);
    if (outPlus) fx->click(panel().Label3);
    // The members are given in the order sound, sorting, increment, while the bits run sound,
    // increment, sorting; hence the crossed shifts. A value of 6 has bits 2 and 4 set and gives
    // sound 0, sorting 1, increment 1, which is the row "only the sound off".
    fx->flags = Flags{uint8_t(flags & 1), uint8_t((flags >> 2) & 1), uint8_t((flags >> 1) & 1)};
    // Set after loading and clicking, so that nothing done above can alter the value the row asks
    // for.
    markModified(form().document(), modified);
    // Every picture out of order first: save3 enabled and all highlighted.
    button("save3")->setEnabled(true);
    for (const char* name : kAllButtons) form().toolbar()->highlight(button(name));

    form().refreshChrome();

    QCOMPARE(button("save3")->isEnabled(), modified);
    QCOMPARE(button("save3")->picture(), QString(modified ? "save1" : "save4"));
    for (const char* name :
         {"new3", "open3", "saveas3", "sor3", "calck3", "about3", "mini3", "exit3", "premier3"}) {
      // "saveas3" loses its last digit and gains a 1, so "saveas1" is expected: plain, although it
      // was highlighted just before.
      QCOMPARE(button(name)->picture(), QString(name).chopped(1) + "1");
    }
    QCOMPARE(button("sound5")->picture(), toggles[0]);
    QCOMPARE(button("prirash5")->picture(), toggles[1]);
    QCOMPARE(button("sortir5")->picture(), toggles[2]);
    QCOMPARE(shape2(), editing ? kEditRed : kPanelTeal);
    // No catalogue is installed in this program, so the window speaks the Russian of its source
    // texts.
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: ") + QString::number(clips));
    QCOMPARE(label("Label2"), QString(inPlus ? "IN:+" : "IN:-"));
    QCOMPARE(label("Label3"), QString(outPlus ? "OUT:+" : "OUT:-"));
  }

  // ---- Highlight rule ------------------------------------------------------------

  void highlightRule_data() {
    // The target is either one of the words handled in the test or the object name of a label. The
    // second column says whether open3 keeps its highlight after the pointer has gone there.
    QTest::addColumn<QString>("onto");
    QTest::addColumn<bool>("stays");
    QTest::newRow("the window background puts it back") << "background" << false;
    QTest::newRow("the caption strip puts it back") << "Label1" << false;
    QTest::newRow("the disabled Save button counts as background") << "save3" << false;
    QTest::newRow("the grid leaves it on") << "grid" << true;
    QTest::newRow("a status label leaves it on") << "Label4" << true;
    QTest::newRow("an entry box leaves it on") << "reel1" << true;
  }
  void highlightRule() {
    QFETCH(QString, onto);
    QFETCH(bool, stays);
    PictureButton* open = button("open3");
    // The highlight has to be on first; without it the rows that expect it gone would pass for no
    // reason.
    fx->pointAt(open);
    QCOMPARE(open->picture(), QString("open2"));

    if (onto == "background") {
      fx->pointAt(&form(), background());
    } else if (onto == "grid") {
      fx->pointAt(form().grid()->surface());
    } else if (onto == "reel1") {
      fx->pointAt(panel().reel1);
    } else if (onto == "save3") {
      // The pointer is sent to the window at the place where the button stands, since a disabled
      // button counts as background. geometry() is in the parent's coordinates, which suits a
      // direct child of the window.
      fx->pointAt(&form(), button("save3")->geometry().center());
    } else {
      fx->pointAt(&form(), form().findChild<QLabel*>(onto)->geometry().center());
    }

    QCOMPARE(open->picture(), QString(stays ? "open2" : "open1"));
    // Holds in all rows, not just the one for Save: a disabled button must never take the
    // highlight.
    QCOMPARE(button("save3")->picture(), QString("save4"));
  }

  void movingToAnotherButtonMovesTheHighlight() {
    fx->pointAt(button("open3"));
    fx->pointAt(button("premier3"));
    QCOMPARE(button("open3")->picture(), QString("open1"));
    QCOMPARE(button("premier3")->picture(), QString("premier2"));
    // Save has to be enabled before it can be highlighted, which takes a modified document and a
    // refresh. The refresh puts premier3 back to plain too, so the last comparison says that it
    // stays so.
    markModified(form().document(), true);
    form().refreshChrome();
    fx->pointAt(button("save3"));
    QCOMPARE(button("save3")->picture(), QString("save2"));
    QCOMPARE(button("premier3")->picture(), QString("premier1"));
  }

  void rightPressOnTheBackgroundClearsTheHighlight() {
    fx->pointAt(button("about3"));
    QCOMPARE(button("about3")->picture(), QString("about2"));
    // Remembered to show that a right press, unlike a left one, cannot move the window.
    const QPoint where = form().pos();
    QTest::mousePress(&form(), Qt::RightButton, {}, background());
    QTest::mouseRelease(&form(), Qt::RightButton, {}, background());
    Form1Fixture::settle();
    QCOMPARE(button("about3")->picture(), QString("about1"));
    QCOMPARE(form().pos(), where);
    QVERIFY(fx->takeTones().isEmpty());
  }

  void leftPressOnTheSurfaceDragsTheWindow_data() {
    QTest::addColumn<QString>("widget");  // empty: the window background
    QTest::addColumn<int>("button");
    // How many window drags the fixture should have counted: 1 where the target is part of the
    // window's surface, 0 where it handles the press itself or the button is the wrong one.
    QTest::addColumn<int>("drags");
    QTest::newRow("background") << "" << int(Qt::LeftButton) << 1;
    QTest::newRow("caption strip") << "Label1" << int(Qt::LeftButton) << 1;
    QTest::newRow("clip count") << "Label4" << int(Qt::LeftButton) << 1;
    QTest::newRow("total time") << "Label5" << int(Qt::LeftButton) << 1;
    QTest::newRow("document path") << "Label6" << int(Qt::LeftButton) << 1;
    QTest::newRow("a disabled sign") << "Label2" << int(Qt::LeftButton) << 1;
    QTest::newRow("right press on the background") << "" << int(Qt::RightButton) << 0;
    QTest::newRow("a toolbar button") << "open3" << int(Qt::LeftButton) << 0;
    QTest::newRow("the list") << "Pic3" << int(Qt::LeftButton) << 0;
    QTest::newRow("the reel box") << "reel1" << int(Qt::LeftButton) << 0;
  }
  // The drag starts once the pointer moves with the button held, and once only; a press
  // and release in place (at the same instant, too) is a click and never starts one.
  void leftPressOnTheSurfaceDragsTheWindow() {
    QFETCH(QString, widget);
    QFETCH(int, button);
    QFETCH(int, drags);
    twoClips();
    QWidget* target = widget.isEmpty() ? &form() : form().findChild<QWidget*>(widget);
    QVERIFY(target != nullptr);
    // A new window has this sign disabled. Checked here because the row is about a press on a
    // disabled child still reaching the window's surface.
    if (widget == "Label2") QVERIFY(!target->isEnabled());
    const QPoint at = widget.isEmpty() ? background() : QPoint(3, 3);
    const auto held = Qt::MouseButton(button);

    // First a press and release without moving. The count must stay 0, also for targets that drag
    // later on.
    QTest::mousePress(target, held, {}, at);
    QTest::mouseRelease(target, held, {}, at, 0);
    Form1Fixture::settle();
    QCOMPARE(fx->windowDrags, 0);

    QTest::mousePress(target, held, {}, at);
    // Two pixels beyond the system's drag distance; with a distance of 10 the pointer ends 12
    // pixels to the right.
    const QPoint away = at + QPoint(QApplication::startDragDistance() + 2, 0);
    // Built by hand so that it carries the held button among its pressed buttons, which is how a
    // receiver tells a drag from plain movement. The event's own button is none, as for any move.
    QMouseEvent move(QEvent::MouseMove, QPointF(away), QPointF(target->mapToGlobal(away)),
                     Qt::NoButton, held, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    // The second move repeats the first while the button is still down. The count stays at 1, so
    // the drag is not started anew for every move.
    QApplication::sendEvent(target, &move);
    QTest::mouseRelease(target, held, {}, away);
    Form1Fixture::settle();
    QCOMPARE(fx->windowDrags, drags);
  }

  // Both places belong to the grid but hold no row, so a press there has nothing to select and
  // could easily fall through to the window behind.
  void pressOnTheEmptyGridStaysWithTheGrid_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QPoint>("where");
    QTest::newRow("frame below the rows") << "Pic1" << QPoint(100, 200);
    QTest::newRow("strip below a header") << "Pic2" << QPoint(20, 24);
  }
  void pressOnTheEmptyGridStaysWithTheGrid() {
    QFETCH(QString, widget);
    QFETCH(QPoint, where);
    twoClips();
    fx->pointAt(&form(), background());  // the pointer may still rest on about3
    fx->pointAt(button("about3"));
    QCOMPARE(button("about3")->picture(), QString("about2"));
    auto* target = form().findChild<QWidget*>(widget);
    QVERIFY(target != nullptr);
    const QPoint windowAt = form().pos();
    // Both buttons are tried, because on the window's own background the right one refreshes the
    // chrome and the left one may start a drag.
    QTest::mousePress(target, Qt::RightButton, {}, where);
    QTest::mouseRelease(target, Qt::RightButton, {}, where);
    QTest::mousePress(target, Qt::LeftButton, {}, where);
    QTest::mouseRelease(target, Qt::LeftButton, {}, where);
    Form1Fixture::settle();
    // Not the window's surface: no chrome refresh, no window drag.
    QCOMPARE(button("about3")->picture(), QString("about2"));
    QCOMPARE(form().pos(), windowAt);
    QVERIFY(fx->takeTones().isEmpty());
  }

  void gridShowsThePlainArrow() {
    for (const char* name : {"Pic1", "Pic3", "VSCROL", "HSCROL", "zakr1"}) {
      auto* part = form().findChild<QWidget*>(name);
      QVERIFY2(part != nullptr, name);
      QVERIFY2(part->cursor().shape() == Qt::ArrowCursor, name);
    }
    // Pic2 is the one part named here with another cursor, the horizontal resize arrow.
    QCOMPARE(form().findChild<QWidget*>("Pic2")->cursor().shape(), Qt::SizeHorCursor);
  }

  // ---- Toggles ------------------------------------------------------------------

  void toggles_data() {
    // Each row starts from a given sound state and flag state, clicks once and names what must
    // follow: the stored text, whether it beeps, and the highlighted picture before and after.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("soundBefore");
    QTest::addColumn<bool>("flagBefore");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("beeps");
    QTest::addColumn<QString>("oldHighlight");
    QTest::addColumn<QString>("newHighlight");
    // The beep follows the state after the click. Switching the sound off is silent although it
    // was on when the button was pressed, and the next row beeps although it was off.
    QTest::newRow("sound off is silent") << "sound5"
                                         << "sound" << true << true << " 0" << false << "sound2"
                                         << "sound4";
    QTest::newRow("sound on beeps") << "sound5"
                                    << "sound" << false << false << " 1" << true << "sound4"
                                    << "sound2";
    QTest::newRow("increment off with sound on beeps")
        << "prirash5"
        << "incr" << true << true << " 0" << true << "prirash2"
        << "prirash4";
    QTest::newRow("increment on with sound off is silent")
        << "prirash5"
        << "incr" << false << false << " 1" << false << "prirash4"
        << "prirash2";
    QTest::newRow("sorting off with sound on beeps")
        << "sortir5"
        << "sort" << true << true << " 0" << true << "sortir2"
        << "sortir4";
    QTest::newRow("sorting on with sound on beeps")
        << "sortir5"
        << "sort" << true << false << " 1" << true << "sortir4"
        << "sortir2";
  }
  void toggles() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QFETCH(bool, soundBefore);
    QFETCH(bool, flagBefore);
    QFETCH(QString, stored);
    QFETCH(bool, beeps);
    QFETCH(QString, oldHighlight);
    QFETCH(QString, newHighlight);
    // Points into the fixture's own flags, which the window changes directly, so the same pointer
    // shows the result after the click.
    uint8_t* flag = name == "sound5"     ? &fx->flags.soundOn
                    : name == "prirash5" ? &fx->flags.autoIncrement
                                         : &fx->flags.sortOnSave;
    // For sound5 this and the next assignment write the same flag. The two rows for it give equal
    // values in both columns, so the second write does not undo the first.
    fx->flags.soundOn = soundBefore ? 1 : 0;
    *flag = flagBefore ? 1 : 0;
    form().refreshChrome();
    PictureButton* toggle = button(name.toLatin1().constData());
    fx->pointAt(toggle);
    QCOMPARE(toggle->picture(), oldHighlight);

    fx->click(toggle);

    QCOMPARE(int(*flag), flagBefore ? 0 : 1);
    QCOMPARE(fx->stored(key), stored);
    QCOMPARE(fx->takeTones(), beeps ? QStringList{QStringLiteral("2000/30")} : QStringList{});
    // The old state's highlight stays until the pointer moves again.
    QCOMPARE(toggle->picture(), oldHighlight);
    fx->pointAt(toggle, QPoint(20, 20));
    QCOMPARE(toggle->picture(), newHighlight);
  }

  void doubleClickOnAButtonIsOneClick_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("a toggle flips once") << "prirash5";
    QTest::newRow("a command runs once") << "new3";
  }
  void doubleClickOnAButtonIsOneClick() {
    QFETCH(QString, name);
    PictureButton* target = button(name.toLatin1().constData());
    // A double click reaches the button as two presses. Taken as two clicks, it would flip the
    // toggle back to 1 and sound twice; as one, it leaves 0 stored and a single tone.
    fx->doubleClick(target);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    if (name == "prirash5") {
      QCOMPARE(int(fx->flags.autoIncrement), 0);
      QCOMPARE(fx->stored("incr"), QString(" 0"));
    }
    // The next click is a click again.
    fx->click(target);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  }

  void toggledFlagsSurviveARestart() {
    fx->click(button("sound5"));
    fx->click(button("prirash5"));
    // The old window is destroyed before the next one is built, so the pictures compared below are
    // drawn from the kept flags and not left over. Sorting was not touched and must still be on.
    fx->window.reset();
    fx->start();
    QCOMPARE(int(fx->flags.soundOn), 0);
    QCOMPARE(int(fx->flags.autoIncrement), 0);
    QCOMPARE(int(fx->flags.sortOnSave), 1);
    QCOMPARE(button("sound5")->picture(), QString("sound3"));
    QCOMPARE(button("prirash5")->picture(), QString("prirash3"));
  }

  // ---- Shortcuts ----------------------------------------------------------------

  void shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("editing");
    // Names the one outcome a key should have. The test compares all outcomes with it, so a row
    // for Ctrl+N also proves that no about box opened, no file was written and the program did not
    // end. "nothing" matches none of them.
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QStringList>("tones");
    const int ctrl = int(Qt::ControlModifier);
    const QStringList command = Form1Fixture::tonesOf({beeps::command});
    QTest::newRow("Ctrl+A opens the about box")
        << int(Qt::Key_A) << ctrl << false << "about" << command;
    QTest::newRow("Ctrl+D runs Save As") << int(Qt::Key_D) << ctrl << false << "saveAs" << command;
    QTest::newRow("Ctrl+Enter minimizes silently")
        << int(Qt::Key_Return) << ctrl << false << "minimized" << QStringList{};
    QTest::newRow("Ctrl+Enter on the keypad minimizes silently")
        << int(Qt::Key_Enter) << (ctrl | int(Qt::KeypadModifier)) << false << "minimized"
        << QStringList{};
    QTest::newRow("Ctrl+J types the same character as Ctrl+Enter")
        << int(Qt::Key_J) << ctrl << false << "minimized" << QStringList{};
    QTest::newRow("Ctrl+N runs New") << int(Qt::Key_N) << ctrl << false << "emptied" << command;
    QTest::newRow("Ctrl+O runs Open") << int(Qt::Key_O) << ctrl << false << "open" << command;
    QTest::newRow("Ctrl+Q closes the program")
        << int(Qt::Key_Q) << ctrl << false << "ended" << Form1Fixture::tonesOf({beeps::closing});
    QTest::newRow("Ctrl+S saves while save3 is disabled")
        << int(Qt::Key_S) << ctrl << false << "saved"
        << Form1Fixture::tonesOf({beeps::saveCurrent});
    QTest::newRow("Esc while editing leaves edit mode")
        << int(Qt::Key_Escape) << 0 << true << "notEditing" << QStringList{};
    QTest::newRow("Esc outside edit mode does nothing")
        << int(Qt::Key_Escape) << 0 << false << "nothing" << QStringList{};
    QTest::newRow("Ctrl+B is no shortcut")
        << int(Qt::Key_B) << ctrl << false << "nothing" << QStringList{};
  }
  void shortcuts() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, editing);
    QFETCH(QString, effect);
    QFETCH(QStringList, tones);
    twoClips();
    // With a path set, Ctrl+S can write without asking for a name. The file does not exist
    // beforehand, so finding it afterwards means that it was saved.
    const QString file = fx->dir.filePath("list.pbl");
    nameDocument(form().document(), fromQt(file));
    form().refreshChrome();
    if (editing) load(0);
    // Drops tones left from the preparation, so that the comparison below sees those of the key
    // alone.
    fx->takeTones();

    fx->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(fx->takeTones(), tones);
    QCOMPARE(form().aboutWindow() != nullptr, effect == "about");
    QCOMPARE(form().isMinimized(), effect == "minimized");
    QCOMPARE(form().document().list().clipCount(), effect == "emptied" ? 0 : 2);
    QCOMPARE(fx->processEnds, effect == "ended" ? 1 : 0);
    QCOMPARE(QFile::exists(file), effect == "saved");
    QCOMPARE(form().session().editing(), editing && effect != "notEditing");
    // The chooser has been given no answer, so Open and Save As end as if cancelled; this is why
    // the list still holds its two clips after Ctrl+O.
    QCOMPARE(fx->chooser.calls.size(), size_t(effect == "saveAs" || effect == "open" ? 1 : 0));
    if (!fx->chooser.calls.empty()) QCOMPARE(fx->chooser.calls[0].openMode, effect == "open");
  }

  void shortcutRunsOnceWhateverHasTheFocus_data() {
    // The targets include text boxes, check boxes and the grid, which could each take a key for
    // themselves or pass it on a second time. "nothing" stands for a window without a focused
    // widget.
    QTest::addColumn<QString>("target");
    for (const char* target : {"edbox1_0", "edbox1_1", "edbox1_4", "reel1", "name1", "Text1",
                               "Check1", "Check4", "grid", "nothing"}) {
      QTest::newRow(target) << target;
    }
  }
  void shortcutRunsOnceWhateverHasTheFocus() {
    QFETCH(QString, target);
    twoClips();
    // Ticked before the focus is set. focusTarget() then confirms that the named widget really has
    // it, since one that is disabled would refuse.
    panel().Check1->setChecked(true);
    panel().Check4->setChecked(true);
    // Called again before each key, because the windows opened by the shortcuts take the focus
    // away from the target.
    const auto focusTarget = [&] {
      if (target == "grid") {
        fx->focusOn(form().grid()->surface());
      } else if (target == "nothing") {
        if (Form1Fixture::focus() != nullptr) Form1Fixture::focus()->clearFocus();
        Form1Fixture::settle();
        QCOMPARE(Form1Fixture::focus(), nullptr);
      } else {
        fx->focusOn(form().findChild<QWidget*>(target));
        QCOMPARE(Form1Fixture::focus()->objectName(), target);
      }
    };

    focusTarget();
    fx->key(Qt::Key_O, Qt::ControlModifier);
    // Exactly one call: a key handled by the widget and again by the window would open the chooser
    // twice. The calls are kept, so the count goes on to 2 at the end of this test.
    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));

    focusTarget();
    fx->key(Qt::Key_A, Qt::ControlModifier);
    QVERIFY(form().aboutWindow() != nullptr);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    form().aboutWindow()->close();
    fx->show();

    focusTarget();
    // Even an unmodified document is saved by Ctrl+S; the key does not depend on the Save button
    // being enabled.
    markModified(form().document(), false);
    fx->key(Qt::Key_S, Qt::ControlModifier);  // no path: Save As, cancelled
    QCOMPARE(fx->chooser.calls.size(), size_t(2));
    QVERIFY(!fx->chooser.calls[1].openMode);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  }

  void textBoxesStillGetTheKey() {
    fx->focusOn(panel().reel1);
    panel().reel1->setText("ABC");
    // The cursor is put at the start with nothing selected, so a selection of the whole text can
    // only come from the box's own handling of Ctrl+A.
    panel().reel1->setCursorPosition(0);
    fx->key(Qt::Key_A, Qt::ControlModifier);
    // The about box takes the focus; the key had reached the box before.
    QVERIFY(form().aboutWindow() != nullptr);
    QCOMPARE(panel().reel1->selectedText(), QString("ABC"));
    form().aboutWindow()->close();
    fx->show();

    fx->focusOn(panel().name1);
    panel().name1->setText("v001");
    // At the start of the text a forward delete would take the "v" and leave "001". With the
    // cursor at the end there would be nothing to delete and the check could not fail.
    panel().name1->setCursorPosition(0);
    fx->key(Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D must not also delete a character of the name.
    QCOMPARE(panel().name1->text(), QString("v001"));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command, beeps::command}));
  }

  void keysOfTheCalculatorAreItsOwn() {
    fx->clickButton("calck3");
    Form2* calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    // The calculator is a window of its own, so its keys are tried only once it is active;
    // otherwise the main window might still be the one that receives them.
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    calculator->edbox1(5)->setFocus();
    Form1Fixture::settle();
    fx->takeTones();

    QTest::keyClick(calculator->edbox1(5), Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(calculator->edbox1(5), Qt::Key_A, Qt::ControlModifier);
    Form1Fixture::settle();
    QVERIFY(fx->chooser.calls.empty());
    QVERIFY(form().aboutWindow() == nullptr);

    QTest::keyClick(calculator->edbox1(5), Qt::Key_Q, Qt::ControlModifier);
    Form1Fixture::settle();
    // A window deleted with deleteLater() goes when its deferred event is handled, which ordinary
    // event processing inside a test does not do. Sending these events by hand lets the check
    // below find the window gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(form().calculatorWindow() == nullptr);
    // Ctrl+Q ends the program from the main window; here it may close only the calculator.
    QCOMPARE(fx->processEnds, 0);
    QVERIFY(form().isVisible());
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  }

  void noShortcutWhileADialogIsUp() {
    QDialog dialog(&form());
    // Made before the dialog is shown, so that it appears with it and can take the focus.
    auto* edit = new QLineEdit(&dialog);
    dialog.setModal(true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_N, Qt::ControlModifier);
    Form1Fixture::settle();
    QVERIFY(fx->chooser.calls.empty());
    QVERIFY(fx->takeTones().isEmpty());
  }

  // ---- Window buttons -------------------------------------------------------------

  void calculatorOpensOnceAndSendsIntoTheEntryBoxes() {
    fx->clickButton("calck3");
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QPointer<Form2> calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    QVERIFY(calculator->isVisible());
    // 00:00:10:00 plus 00:00:02:05 gives 00:00:12:05, which is the value looked for after the
    // window is restored and in each of the entry boxes.
    calculator->edbox1(5)->setTimeCode("00:00:10:00");
    calculator->edbox1(6)->setTimeCode("00:00:02:05");
    calculator->add();
    // Minimised on purpose: the second click has to bring back this same window with its result,
    // not open an empty new one.
    calculator->showMinimized();
    Form1Fixture::settle();

    fx->clickButton("calck3");
    QCOMPARE(form().calculatorWindow(), calculator.data());
    QVERIFY(!calculator->isMinimized());
    QCOMPARE(calculator->result(), QString("00:00:12:05"));

    // The item names follow the order of the entry boxes, so send13 fills box 0 and send17 box 4.
    const char* items[] = {"send13", "send14", "send15", "send16", "send17"};
    for (int box = 0; box < 5; ++box) {
      QAction* item = calculator->sendMenu()->findChild<QAction*>(items[box]);
      QVERIFY(item != nullptr);
      item->trigger();
      QCOMPARE(panel().edbox1[size_t(box)]->text(), QString("00:00:12:05"));
    }
  }

  void calculatorStandsBesideTheMainWindowAndGoesWithIt() {
    fx->clickButton("calck3");
    QPointer<Form2> calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(calculator));
    // A window of its own: not stacked on the main window, so it has a task-bar
    // entry and stays up when the main window is minimised.
    QVERIFY(calculator->parentWidget() == nullptr);
    // Checked besides the parent, because a window can also be tied to another at the level of the
    // window system, which would keep it above the main window.
    QVERIFY(calculator->windowHandle()->transientParent() == nullptr);
    form().showMinimized();
    Form1Fixture::settle();
    QVERIFY(calculator->isVisible());
    QVERIFY(!calculator->isMinimized());

    // It works on the main window's slots and boxes, so it cannot outlive it.
    delete fx;
    // cleanup() ends the window through fx, so a new fixture is started in place of the deleted
    // one.
    fx = nullptr;
    QVERIFY(calculator.isNull());
    fx = new Form1Fixture;
    fx->start();
  }

  void aboutButtonBeepsThenShowsTheBox() {
    fx->pointAt(button("about3"));
    fx->clickButton("about3");
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QPointer<form3> about = form().aboutWindow();
    QVERIFY(about != nullptr);
    QVERIFY(about->isVisible());
    // The main window gave up the activation: the pictures are back in order.
    QCOMPARE(button("about3")->picture(), QString("about1"));
    // A click while the box is open must leave the same box in place and not build a second one.
    fx->clickButton("about3");
    QCOMPARE(form().aboutWindow(), about.data());
  }

  // The about box closes on the first press of a double click; the second one
  // lands on the list below it and must not open a row for editing.
  void doubleClickThatClosedTheAboutBoxEditsNothing() {
    twoClips();
    fx->clickButton("about3");
    QPointer<form3> about = form().aboutWindow();
    QVERIFY(about != nullptr);
    QVERIFY(QTest::qWaitForWindowActive(about));
    fx->takeTones();
    // A press without its release, because the box already goes away on the press.
    QTest::mousePress(about, Qt::LeftButton, {}, QPoint(100, 100));
    Form1Fixture::settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(about.isNull());

    QWidget* surface = form().grid()->surface();
    // Rows are 17 pixels high, so y = 25 is 8 pixels into the second row, index 1. The first row
    // would cover 0 to 16.
    const QPoint row1(30, 17 + 8);
    // Sent alone, without a first press on the list, as happens when the first press went to the
    // box. A complete double click, as at the end of this test, would begin on the list itself and
    // is rightly taken as one.
    QMouseEvent second(QEvent::MouseButtonDblClick, QPointF(row1),
                       QPointF(surface->mapToGlobal(row1)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(surface, &second);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, row1);
    Form1Fixture::settle();
    QVERIFY(!form().session().editing());
    QCOMPARE(int(form().grid()->selectedRow()), 1);  // an ordinary press
    QVERIFY(fx->takeTones().isEmpty());

    // A double click of its own on the list still edits.
    fx->doubleClick(surface, row1);
    QVERIFY(form().session().editing());
  }

  void minimizeButtonBeepsFirst() {
    fx->pointAt(button("mini3"));
    fx->clickButton("mini3");
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QVERIFY(form().isMinimized());
    // The highlight is gone although the pointer had been on the button, so the window does not
    // come back with a lit picture.
    QCOMPARE(button("mini3")->picture(), QString("mini1"));
  }

  void sortButtonSortsAndRedraws() {
    twoClips();
    // The count of redraws so far; sorting must add to it. The exact number is left open.
    const int redraws = form().grid()->redrawCount();
    form().grid()->setSelectedRow(1);
    // Cleared first, so that a sort which marks the document as changed would be seen.
    markModified(form().document(), false);
    fx->clickButton("sor3");
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(names(), (QStringList{"a", "b"}));
    QVERIFY(form().grid()->redrawCount() > redraws);
    // Sorting changes neither the selected row nor modified.
    QCOMPARE(form().document().selectedRow(), 1);
    QVERIFY(!form().document().modified());
  }

  // ---- Edit mode and sorting --------------------------------------------------------

  void sortWhileEditingWritesTheLoadedClip_data() {
    // The second way relies on sorting on save being switched on, as it is in a new window.
    QTest::addColumn<QString>("how");
    QTest::newRow("the Sort button") << "sor3";
    QTest::newRow("Ctrl+S with sorting on save") << "Ctrl+S";
  }
  void sortingAShortListDoesNotRedraw_data() {
    QTest::addColumn<int>("clips");
    QTest::newRow("empty list") << 0;
    QTest::newRow("one clip") << 1;
  }
  void sortingAShortListDoesNotRedraw() {
    QFETCH(int, clips);
    fx->fillList(clips);
    // Taken after the list is filled, so redraws from the filling do not count. With fewer than
    // two clips there is no order to change: the button still sounds but the grid is left alone.
    const int redraws = form().grid()->redrawCount();
    fx->clickButton("sor3");
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(form().grid()->redrawCount(), redraws);
  }

  void sortWhileEditingWritesTheLoadedClip() {
    QFETCH(QString, how);
    twoClips();
    // Gives Ctrl+S a path, so that it saves and sorts instead of asking for a name.
    nameDocument(form().document(), fromQt(fx->dir.filePath("list.pbl")));
    load(0);  // "b", which sorting moves to row 1
    QCOMPARE(panel().name1->text(), QString("b"));
    if (how == "sor3") {
      fx->clickButton("sor3");
    } else {
      fx->key(Qt::Key_S, Qt::ControlModifier);
    }
    QCOMPARE(names(), (QStringList{"a", "b"}));
    // While a clip is being edited the selection follows it, here from row 0 to row 1. Without
    // editing, a sort leaves the row number as it was.
    QCOMPARE(form().document().selectedRow(), 1);

    // The edit is finished after the sort. Had the panel kept the old row number 0, the new name
    // would land on "a"; names() and the IN point of 250 show that "a" is untouched.
    panel().name1->setText("b-new");
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);

    QVERIFY(!form().session().editing());
    QCOMPARE(names(), (QStringList{"a", "b-new"}));
    QCOMPARE(form().document().list()[0].inPoint(), 250);
  }

  void editedClipGoneAfterOpenWritesNothing() {
    twoClips();
    // Row 1 exists in the new list too, so a check of the row number alone would pass and
    // overwrite "y". The clip itself has to be recognised as gone.
    load(1);
    // Another list with as many rows is opened meanwhile.
    const QString other = [&] {
      ClipList list;
      list.append(clip("009", "x", 0, 100));
      list.append(clip("009", "y", 100, 200));
      return fx->writeList("other.pbl", list);
    }();
    fx->chooser.expect(fromQt(other));
    fx->key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(names(), (QStringList{"x", "y"}));
    // The refusal is a message with an Ok button, and its answer has to be waiting before Return
    // is pressed.
    fx->prompt.expect(Answer::Ok);
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(),
             QStringList{QString::fromUtf8(
                 "Редактируемая строка больше не существует. Изменения не сохранены.")});
    QCOMPARE(names(), (QStringList{"x", "y"}));
    // The refused edit does not stay open: edit mode ends and the new list is as it was read.
    QVERIFY(!form().session().editing());
  }

  // ---- Context menu -------------------------------------------------------------

  void contextMenu_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("effect");
    QTest::newRow("about5") << QString::fromUtf8("О программе") << "about";
    QTest::newRow("sort1") << QString::fromUtf8("Сортировать") << "sorted";
    QTest::newRow("edit1") << QString::fromUtf8("Редактировать") << "editing";
    QTest::newRow("delit1") << QString::fromUtf8("Удалить") << "deleted";
  }
  void contextMenu() {
    QFETCH(QString, item);
    QFETCH(QString, effect);
    twoClips();
    markModified(form().document(), false);
    QWidget* surface = form().grid()->surface();
    // The left click selects row 0, which is "b", and gives the menu's commands their clip. The
    // right click on the same place opens the menu.
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 8));
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    QVERIFY(menu->isVisible());
    QAction* action = nullptr;
    // The item is found by its visible text, so the rows also fix the wording of the menu in
    // Russian.
    for (QAction* candidate : menu->actions())
      if (candidate->text() == item) action = candidate;
    QVERIFY(action != nullptr);
    // The menu is put away and the action triggered directly, which spares the test from aiming at
    // a place inside the popup.
    menu->hide();
    action->trigger();
    Form1Fixture::settle();

    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(form().aboutWindow() != nullptr, effect == "about");
    QCOMPARE(form().session().editing(), effect == "editing");
    if (effect == "editing") QCOMPARE(panel().name1->text(), QString("b"));
    // The order left by twoClips(). Deleting takes row 0, the selected "b", and leaves "a"; the
    // about box and editing change nothing here.
    QStringList expected{"b", "a"};
    if (effect == "sorted") expected = {"a", "b"};
    if (effect == "deleted") expected = {"a"};
    QCOMPARE(names(), expected);
    // Of the four commands only the deletion counts as a change to the document; sorting does not.
    QCOMPARE(form().document().modified(), effect == "deleted");
  }

  // ---- The bottom row at its fullest ------------------------------------------------

  // The total keeps its place while no source shows, and steps down for one's name only
  // while it shows.
  void totalStepsDownOnlyWhileASourceShows() {
    QLabel* total = form().findChild<QLabel*>("Label5");
    QCOMPARE(total->geometry(), QRect(304, 528, 228, 21));
    ShownSource shown(QStringLiteral("LTC"), QStringLiteral("10:00:00:00"));
    form().activateSource(&shown);
    // Five pixels lower, from 528 to 533, with the same left edge and size.
    QCOMPARE(total->geometry(), QRect(304, 533, 228, 21));
    // The window was handed a pointer to a local object, so the source is taken back before that
    // object goes out of scope.
    form().deactivateSource(&shown);
    QCOMPARE(total->geometry(), QRect(304, 528, 228, 21));
  }

  void bottomRowReadsCleanly_data() { bottomRowCases(); }
  void bottomRowReadsCleanly() {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    // Lives until the end of the row, so it outlasts the measurement that shows it in the window.
    // The texts measured here are the Russian ones.
    ShownSource shown(source, caption);
    const QString crowding = crowdingWithJournalSign(*fx, shown);
    QVERIFY2(crowding.isEmpty(), qPrintable(crowding));
  }
};

// Supplies main() with a QApplication, which the windows need, and runs the class's private slots;
// the moc include has to follow for a class declared in a source file.
QTEST_MAIN(TestForm1Chrome)
#include "tst_form1_chrome.moc"
