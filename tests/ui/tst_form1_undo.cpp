// Undo and redo in the main window: the keys wherever the focus is, the grid's menu items,
// what the window shows after a step; and the recovery of a crashed program's clips at
// start-up.

#include <document/journal.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <filesystem>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "app/qtext.h"
#include "form1testcase.h"
#include "ui/main/listview.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

// The expected wording is spelled out here, so a changed prompt text fails the tests. The title is
// shared by the recovery question, the reports about damaged and unreadable journals, and the
// notice that no journal can be kept.
const QString kRecoverTitle = QString::fromUtf8("Восстановление");
const QString kRecoverText =
    QString::fromUtf8("Программа была закрыта аварийно. Восстановить несохранённые клипы?");

// Names count from 1 while positions count from 0, and each clip is 50 frames long with a gap of
// 50 after it. makeClips(3) gives a1 at 0-50, a2 at 100-150 and a3 at 200-250; n of 0 gives an
// empty list.
ClipList makeClips(int n, const char* prefix = "a") {
  ClipList list;
  for (int i = 0; i < n; ++i)
    list.append(ClipRecord("001", std::string(prefix).append(std::to_string(i + 1)), i * 100,
                           i * 100 + 50, ""));
  return list;
}

// The class below has a member of the same name that reads the window's list and hides this one,
// so inside the class this function must be called as ::names.
QStringList names(const ClipList& list) {
  QStringList out;
  for (int i = 0; i < list.clipCount(); ++i) out << toQt(list[i].name());
  return out;
}

}  // namespace

// init() opens a fresh window before each test and each data row. A test that needs its own start
// drops that window with fx->window.reset(), then lays out files, the journal folder and the
// prompt answers, and only then calls fx->start(), because recovery and its questions happen
// during the start.
class TestForm1Undo : public Form1TestCase {
  Q_OBJECT

  QStringList names() { return ::names(form().document().list()); }
  // The lookup goes by object name and gives null for a name the menu does not hold. The callers
  // use the result unchecked, so the names must match those given in the menu.
  QAction* menuItem(const char* name) {
    return form().grid()->contextMenu()->findChild<QAction*>(name);
  }
  /// The context menu opened over the first row; the items' enabled states as shown.
  QPair<bool, bool> openMenu() {
    // Rows are 17 pixels high, so y = 8 falls in the middle of row 0 as long as the grid is not
    // scrolled.
    QTest::mouseClick(form().grid()->surface(), Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    // The states are read while the menu is still open, as the user would see them; the pair is
    // undo first, redo second.
    QPair<bool, bool> states{menuItem("undo1")->isEnabled(), menuItem("redo1")->isEnabled()};
    menu->hide();
    return states;
  }
  /// The path of name in folder as a listing of the folder gives it (on Windows with the
  /// system's separator before the name).
  static QString asFound(const std::string& folder, const char* name) {
    // The path goes in and out as UTF-8 through u8string, because a plain std::string would be
    // read in the system's narrow encoding on Windows and could spoil a folder name with non-ASCII
    // letters.
    const std::u8string path =
        (std::filesystem::path(std::u8string(folder.begin(), folder.end())) / name).u8string();
    return toQt(std::string(path.begin(), path.end()));
  }
  /// One clip typed and committed through the panel, as the user logs it.
  void logClip(const QString& in, const QString& out) {
    // The digits are typed without separators: "00000500" becomes 00:00:05:00, which is five
    // seconds.
    fx->typeTimeCode(EntryPanel::kIn, in);
    fx->key(Qt::Key_Return);
    fx->typeTimeCode(EntryPanel::kOut, out);
    fx->key(Qt::Key_Return);
  }
  /// A journal as a program killed after logging clips leaves it, in folder.
  void leaveCrashedJournal(const std::string& folder, const ClipList& clips,
                           const std::string& path, int selected) {
    // The journal refers to the document, so the document is declared first and outlives it.
    Document document;
    Journal journal(document);
    // The journal must be started before the changes, so that the list, the path, the selected row
    // and the modified mark all reach it.
    QCOMPARE(journal.start(folder), JournalStatus::Ok);
    document.apply(Change::listReplaced(clips, path));
    document.setSelectedRow(static_cast<int16_t>(selected));
    markModified(document, true);
    // The copy is taken while the journal is still running, with no orderly end written or carried
    // out. It gets a fixed name of its own, so it stays in the folder whatever becomes of the live
    // file, and the tests know what to look for.
    QFile::copy(toQt(journal.path()), toQt(folder) + "/journal-1-1.mjl");
  }

 private slots:
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  // ---- The keys ----------------------------------------------------------------

  void keysWhereverTheFocusIs_data() {
    // These words are matched one by one in the test; a word it does not know would end at the
    // grid.
    QTest::addColumn<QString>("focus");
    QTest::newRow("IN box") << "in";
    QTest::newRow("reel box") << "reel";
    QTest::newRow("name box") << "name";
    QTest::newRow("comment box") << "comment";
    QTest::newRow("grid") << "grid";
  }
  void keysWhereverTheFocusIs() {
    QFETCH(QString, focus);
    // Put in straight, not committed through the panel: an undone commit would put the
    // panel's name and IN back, and this looks at the boxes keeping what was typed.
    append(clip("001", "v001", 100, 500));
    append(clip("001", "v002", 500, 1000));
    form().refreshGrid();
    QCOMPARE(names(), QStringList({"v001", "v002"}));
    fx->takeTones();

    panel().Check4->setChecked(true);
    // The cast gives the whole chain the common type QWidget*, as the first branch would otherwise
    // have the type of the time code box.
    QWidget* target = focus == "in"        ? static_cast<QWidget*>(panel().edbox1[EntryPanel::kIn])
                      : focus == "reel"    ? panel().reel1
                      : focus == "name"    ? panel().name1
                      : focus == "comment" ? panel().Text1
                                           : form().grid()->surface();
    Form1Fixture::focusOn(target);
    // The cast yields null for the grid, and the checks on kept typing are then skipped.
    auto* box = qobject_cast<QLineEdit*>(target);
    // Typing gives the line edit an undo history of its own. Without it, Ctrl+Z taken by the box
    // would change nothing there and the comparison of texts would prove little. The IN box is
    // only focused and keeps the text it has.
    if (box != nullptr && focus != "in") {
      box->selectAll();
      Form1Fixture::type("xyz");
    }
    const QString typed = box != nullptr ? box->text() : QString();

    // The last append is the step taken back, so v002 goes and v001 stays.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"v001"}));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::undo}));
    // The box kept its typing: the key was the list's, not the box's own undo.
    if (box != nullptr) QCOMPARE(box->text(), typed);
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 1"));

    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"v001", "v002"}));
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Shift+Z is the second key for redo and must bring v002 back just as Ctrl+Y did.
    fx->key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(names(), QStringList({"v001", "v002"}));
    // The tones were emptied after the first undo, so three remain: Ctrl+Y, Ctrl+Z and
    // Ctrl+Shift+Z. Redo sounds the same tone as undo.
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::undo, beeps::undo, beeps::undo}));
    if (box != nullptr) QCOMPARE(box->text(), typed);
  }

  // With an empty history the keys must be silent as well as harmless: no tone, no clip, and no
  // modified mark on an untouched document.
  void nothingToUndoDoesNothing() {
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(fx->takeTones().isEmpty());
    QCOMPARE(form().document().list().clipCount(), 0);
    QVERIFY(!form().document().modified());
  }

  void modifiedAndSaveButtonFollowTheSavedState() {
    fx->window.reset();
    const QString file = fx->writeList("list.pbl", makeClips(3));
    // The list is read from a file so that the document begins in a saved state, which the undo
    // can later return to.
    fx->start(file);
    fx->takeTones();
    QCOMPARE(form().document().list().clipCount(), 3);
    // Row 1 is a2, the middle clip, so the undo has to put it back in its place and not merely at
    // the end.
    form().grid()->setSelectedRow(1);
    Form1Fixture::focusOn(form().grid()->surface());
    fx->key(Qt::Key_Delete);
    QVERIFY(form().document().modified());
    QVERIFY(button("save3")->isEnabled());
    QCOMPARE(label("Label5"), toQt(form().document().totalTimeCaption()));

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"a1", "a2", "a3"}));
    QCOMPARE(form().document().selectedRow(), 1);
    // One step back from the deletion is exactly the state that was read from the file, so the
    // modified mark clears and saving is disabled again.
    QVERIFY(!form().document().modified());
    QVERIFY(!button("save3")->isEnabled());
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 3"));
    // Three clips of 50 frames make 150 frames, which is six seconds at 25 frames a second.
    QCOMPARE(label("Label5"), QString::fromUtf8("Общее время: 00:00:06:00"));

    // Redo leaves the saved state again, so both the mark and the button must come back.
    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"a1", "a3"}));
    QVERIFY(form().document().modified());
    QVERIFY(button("save3")->isEnabled());
  }

  void editModeEndsAsEscWouldBeforeTheStep() {
    append(clip("001", "a", 0, 50));
    append(clip("001", "b", 100, 150));
    form().refreshGrid();
    fx->typeTimeCode(EntryPanel::kIn, "00000100");
    // What the panel holds before editing is kept here, since loading a clip for editing takes the
    // panel over and ending the edit must give this text back.
    const QString panelIn = panel().edbox1[EntryPanel::kIn]->text();
    // The removal comes before the clip is loaded, so the step exists already and the undo key is
    // pressed in the middle of an edit. It removes "b", while row 0, "a", is the one being edited.
    form().document().apply(Change::rowsRemoved(1));  // a step to undo
    load(0);
    QVERIFY(form().session().editing());
    fx->takeTones();
    // One key press has to do both: leave edit mode, with the panel and the grid restored, and
    // bring "b" back.
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!form().session().editing());
    QCOMPARE(panel().edbox1[EntryPanel::kIn]->text(), panelIn);
    QCOMPARE(shape2(), form().findChild<ShapeFrame*>("Shape2")->fillColor());
    QVERIFY(form().grid()->isEnabled());
    QCOMPARE(names(), QStringList({"a", "b"}));
  }

  void changedRowIsSelectedAndInView() {
    fx->fillList(300);
    form().grid()->setSelectedRow(250);
    form().deleteClip();
    // The view is moved to the top after the deletion, so row 250 is far out of sight and only the
    // undo itself can bring it back into view.
    form().grid()->scrollToRow(0);
    QCOMPARE(form().grid()->vOffset(), 0);
    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form().document().selectedRow(), 250);
    // Row 250 begins at 250 * 17 = 4250. With 197 pixels of rows in view, the whole row shows when
    // the offset lies between 4070 and 4250.
    const int top = 250 * 17;
    QVERIFY2(top >= form().grid()->vOffset() && top + 17 <= form().grid()->vOffset() + 197,
             qPrintable(QString::number(form().grid()->vOffset())));
    // The bar is measured in the coordinates of the whole list, not of the visible part, so its
    // top is 4251 wherever the view stands.
    QCOMPARE(form().grid()->selectionBar().top(), top + 1);
  }

  // ---- The menu ------------------------------------------------------------------

  void menuItemsGreyedAsTheHistoryStands() {
    append(clip("001", "a", 0, 50));
    form().refreshGrid();
    // Appending the clip is itself a step, so the history is emptied to begin with both items
    // greyed.
    form().history().clear();
    QCOMPARE(openMenu(), qMakePair(false, false));
    form().deleteClip();
    QCOMPARE(openMenu(), qMakePair(true, false));
    fx->takeTones();
    menuItem("undo1")->trigger();
    Form1Fixture::settle();
    QCOMPARE(names(), QStringList({"a"}));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::undo}));
    // The only step has been taken back, so the two items trade places: nothing left to undo, one
    // step to redo.
    QCOMPARE(openMenu(), qMakePair(false, true));
    menuItem("redo1")->trigger();
    Form1Fixture::settle();
    QCOMPARE(names(), QStringList());
    QCOMPARE(openMenu(), qMakePair(true, false));
  }

  // A commit taken back puts the panel back as it was before it, so logging again gives
  // the same name from the same IN; made again, the panel goes on from it.
  void undoneCommitPutsThePanelBack() {
    logClip("00000100", "00000500");
    logClip("00000500", "00001000");
    // The boxes are read anew on each call, because their text changes with every step below.
    auto in = [&] { return panel().edbox1[EntryPanel::kIn]->text(); };
    auto out = [&] { return panel().edbox1[EntryPanel::kOut]->text(); };
    // After the second commit the panel stands ready for the next clip: the next name, and IN at
    // the last clip's OUT, ten seconds.
    QCOMPARE(panel().name1->text(), QString("v003"));
    QCOMPARE(in(), QString("00:00:10:00"));

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"v001"}));
    // The panel returns to the moment just before the second commit, with its name, IN and the
    // typed OUT of ten seconds still there.
    QCOMPARE(panel().name1->text(), QString("v002"));
    QCOMPARE(in(), QString("00:00:05:00"));
    QCOMPARE(out(), QString("00:00:10:00"));

    fx->key(Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(names(), QStringList({"v001", "v002"}));
    QCOMPARE(panel().name1->text(), QString("v003"));
    QCOMPARE(in(), QString("00:00:10:00"));

    fx->key(Qt::Key_Z, Qt::ControlModifier);
    logClip("00000500", "00000800");  // logged again: the same name, no gap
    QCOMPARE(names(), QStringList({"v001", "v002"}));
    // The clip logged again starts at five seconds like the one taken back, so it leaves no gap
    // after v001, though it now ends at eight.
    QCOMPARE(form().document().list()[1].inText(), std::string("00:00:05:00"));
    QCOMPARE(panel().name1->text(), QString("v003"));
  }

  // ---- Recovery ----------------------------------------------------------------------

  void recoveryYesRestoresAndSkipsTheCommandLine() {
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    QDir().mkpath(toQt(folder));
    const QString file = fx->writeList("old.pbl", makeClips(2, "old"));
    // The journal names the same file that is given on the command line but holds other clips, so
    // the names tell which of the two was used. Row 3 is the last of its four clips.
    leaveCrashedJournal(folder, makeClips(4, "new"), fromQt(file), 3);
    fx->journalFolder = folder;
    // Answers are queued before the start, because the question is asked while fx->start() runs.
    fx->prompt.expect(Answer::Yes);
    fx->start(file);

    QCOMPARE(fx->prompt.shown().size(), size_t(1));
    const PromptMessage& asked = fx->prompt.shown().front();
    QCOMPARE(toQt(asked.title), kRecoverTitle);
    QCOMPARE(toQt(asked.text), kRecoverText);
    QCOMPARE(asked.icon, PromptIcon::Warning);
    QCOMPARE(asked.buttons, PromptButtons::YesNo);
    QCOMPARE(asked.defaultButton, Answer::Yes);
    // The program's own question, in the program's own look.
    QCOMPARE(asked.look, PromptLook::Program);

    // The journal's clips win: had the command line been read as well, old1 and old2 would be
    // here.
    QCOMPARE(names(), QStringList({"new1", "new2", "new3", "new4"}));
    QCOMPARE(toQt(form().document().documentPath()), file);
    QCOMPARE(label("Label6"), file);
    QCOMPARE(form().document().selectedRow(), 3);
    // The recovered clips differ from what the file holds, so they count as unsaved.
    QVERIFY(form().document().modified());
    QVERIFY(button("save3")->isEnabled());
    // The recovery is not a step of the history; otherwise Ctrl+Z could take the recovered clips
    // away.
    QVERIFY(!form().history().canUndo());
    // The crashed program's journal is gone; this program's own holds the clips now.
    QVERIFY(!QFile::exists(toQt(folder) + "/journal-1-1.mjl"));
    // The new journal is replayed without any edit since the start, which shows that the recovered
    // clips were written to it at once and would survive a second crash.
    const Replayed own = replayJournal(form().journal().path());
    QCOMPARE(own.outcome, ReplayOutcome::Replayed);
    QCOMPARE(::names(own.list), QStringList({"new1", "new2", "new3", "new4"}));
  }

  void recoveryNoSetsTheJournalAsideAndReadsTheCommandLine() {
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    QDir().mkpath(toQt(folder));
    const QString file = fx->writeList("old.pbl", makeClips(2, "old"));
    leaveCrashedJournal(folder, makeClips(4, "new"), "", 0);
    fx->journalFolder = folder;
    fx->prompt.expect(Answer::No);
    fx->start(file);
    // After a No the start goes on as usual: the file from the command line is read and counts as
    // unmodified.
    QCOMPARE(names(), QStringList({"old1", "old2"}));
    QVERIFY(!form().document().modified());
    QVERIFY(!QFile::exists(toQt(folder) + "/journal-1-1.mjl"));
    // The journal is renamed, not deleted, so the clips that were refused are still on the disk.
    QVERIFY(QFile::exists(toQt(folder) + "/journal-1-1.mjl.aside"));
  }

  void damagedJournalRestoresWhatItHoldsAndSaysSo() {
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    QDir().mkpath(toQt(folder));
    leaveCrashedJournal(folder, makeClips(2, "new"), "", 0);
    QFile journal(toQt(folder) + "/journal-1-1.mjl");
    QVERIFY(journal.open(QIODevice::Append));
    // The length is given because the bytes contain zeros, at which a plain string would end. The
    // last escape stops before "garbage" since g is not a hex digit; a word beginning with a to f
    // would be swallowed by it.
    journal.write("\x30\x00\x00\x00garbage", 11);  // a record cut short
    journal.close();
    fx->journalFolder = folder;
    // The answers are used in this order: Yes to the recovery question, then Ok to the report that
    // the journal was damaged.
    fx->prompt.expect(Answer::Yes);
    fx->prompt.expect(Answer::Ok);
    fx->start();
    // Both clips were recorded whole before the broken tail, so the damage costs neither of them.
    QCOMPARE(names(), QStringList({"new1", "new2"}));
    QCOMPARE(fx->prompt.shown().size(), size_t(2));
    QCOMPARE(toQt(fx->prompt.shown()[1].title), kRecoverTitle);
    QVERIFY(toQt(fx->prompt.shown()[1].text).contains(QString::fromUtf8("повреждён")));
    QCOMPARE(fx->prompt.shown()[1].look, PromptLook::Program);
  }

  void journalThatCannotBeKeptIsToldOnceAndSignedWhileItLasts() {
    fx->window.reset();
    // A file stands where the data folder should be made.
    fx->writeFile("taken", "not a folder");
    // A folder cannot be made below a plain file, so creating the journal folder fails here
    // whatever rights the user running the tests has.
    const std::string folder = fromQt(fx->dir.filePath("taken/data"));
    fx->journalFolder = folder;
    fx->prompt.expect(Answer::Ok);
    fx->start();
    Form1Fixture::settle();

    QCOMPARE(fx->prompt.shown().size(), size_t(1));
    const PromptMessage& told = fx->prompt.shown().front();
    QCOMPARE(toQt(told.title), kRecoverTitle);
    QCOMPARE(told.icon, PromptIcon::Warning);
    // A fault of the system, told in the system's box.
    QCOMPARE(told.look, PromptLook::System);
    const QString text = toQt(told.text);
    // Only the beginning and the error code's label are compared, because the reason between them
    // comes from the system and differs with platform and language.
    QVERIFY2(text.startsWith(
                 QString::fromUtf8(
                     "Несохранённые клипы не будут восстановлены после сбоя программы: не удалось "
                     "создать папку журнала восстановления «") +
                 toQt(folder) + QString::fromUtf8("»: ")),
             qPrintable(text));
    QVERIFY(text.contains(QString::fromUtf8("(код ошибки ")));
    auto* sign = form().findChild<QLabel*>(QStringLiteral("journal1"));
    QVERIFY(sign != nullptr);
    QVERIFY(sign->isVisible());
    QCOMPARE(sign->text(), QString::fromUtf8("Без журнала"));
    // The tooltip carries the full text of the notice, so the reason can still be read after the
    // box is closed.
    QCOMPARE(sign->toolTip(), text);

    // Work goes on, and the reason is not told again.
    logClip("00000100", "00000500");
    Form1Fixture::settle();
    QCOMPARE(names().size(), 1);
    QCOMPARE(fx->prompt.shown().size(), size_t(1));
    QVERIFY(sign->isVisible());
  }

  void journalThatProtectsShowsNoSign() {
    fx->window.reset();
    fx->journalFolder = fromQt(fx->dir.filePath("data"));
    fx->start();
    logClip("00000100", "00000500");
    Form1Fixture::settle();
    QVERIFY(fx->prompt.shown().empty());
    // The sign is part of the window even when all is well; it is hidden, not absent.
    QVERIFY(!form().findChild<QLabel*>(QStringLiteral("journal1"))->isVisible());
  }

  void unreadableJournalIsSetAsideAndSaidSo_data() {
    QTest::addColumn<int>("damage");
    // The numbers choose the kind of damage in the test below: 0 and 1 overwrite one byte, 2 or
    // anything else makes the file too large.
    QTest::newRow("mark damaged") << 0;
    QTest::newRow("first record damaged") << 1;
    QTest::newRow("larger than any journal") << 2;
  }
  void unreadableJournalIsSetAsideAndSaidSo() {
    QFETCH(int, damage);
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    QDir().mkpath(toQt(folder));
    const QString file = fx->writeList("old.pbl", makeClips(2, "old"));
    leaveCrashedJournal(folder, makeClips(4, "new"), "", 0);
    const QString journalPath = toQt(folder) + "/journal-1-1.mjl";
    {
      // The inner block closes the file, so the damage is written out before the program starts
      // and reads it.
      QFile journal(journalPath);
      QVERIFY(journal.open(QIODevice::ReadWrite));
      if (damage == 0) {
        journal.seek(3);
        journal.write("X", 1);  // in the mark
      } else if (damage == 1) {
        // The first payload begins after the 8 bytes of the mark and 8 bytes of record header, at
        // offset 16, so offset 18 is its third byte.
        journal.seek(8 + 8 + 2);
        journal.write("\xFF", 1);  // in the first record's payload: its CRC no longer fits
      } else {
        // One byte over the limit is the smallest size that must be refused. The cast comes before
        // the addition, so the sum is made in 64 bits.
        QVERIFY(journal.resize(qint64(kMaxJournalBytes) + 1));
      }
    }
    fx->journalFolder = folder;
    // A single Ok is queued: with nothing readable to restore, the user is told and not asked.
    fx->prompt.expect(Answer::Ok);
    fx->start(file);

    QCOMPARE(fx->prompt.shown().size(), size_t(1));
    const PromptMessage& told = fx->prompt.shown().front();
    QCOMPARE(toQt(told.title), kRecoverTitle);
    QCOMPARE(toQt(told.text),
             QString::fromUtf8("Найден журнал восстановления после аварийного закрытия программы, "
                               "но прочитать его не удалось. Журнал отложен под именем «") +
                 asFound(folder, "journal-1-1.mjl.aside") + QString::fromUtf8("»."));
    QCOMPARE(told.icon, PromptIcon::Warning);
    QCOMPARE(told.buttons, PromptButtons::Ok);
    QCOMPARE(told.look, PromptLook::Program);
    QVERIFY(!QFile::exists(journalPath));
    QVERIFY(QFile::exists(journalPath + ".aside"));
    // The start goes on as without a journal: the list named on the command line.
    QCOMPARE(names(), QStringList({"old1", "old2"}));
    QVERIFY(!form().document().modified());
  }

#ifdef Q_OS_UNIX
  void foldersPipesAndLinksUnderJournalNamesLeaveTheStartAlone_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("link to a journal outside") << "link";
  }
  void foldersPipesAndLinksUnderJournalNamesLeaveTheStartAlone() {
    QFETCH(QString, kind);
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    const std::string outside = fromQt(fx->dir.filePath("outside"));
    QDir().mkpath(toQt(folder));
    QDir().mkpath(toQt(outside));
    const QString file = fx->writeList("old.pbl", makeClips(2, "old"));
    // The name is one that the program takes for a left journal, so only the kind of the entry can
    // make it pass this one over.
    const std::string planted = folder + "/journal-1-1.mjl";
    if (kind == "folder") {
      QVERIFY(QDir().mkpath(toQt(planted)));
    } else if (kind == "pipe") {
      // Opening a pipe for reading normally waits until someone writes to it, so a start that
      // tried to read this one would hang.
      QCOMPARE(::mkfifo(planted.c_str(), 0600), 0);
    } else {
      // The link leads to a whole, readable journal, so its clips "theirs" would be offered if the
      // link were followed.
      leaveCrashedJournal(outside, makeClips(4, "theirs"), "", 0);
      std::filesystem::create_symlink(outside + "/journal-1-1.mjl", planted);
    }
    fx->journalFolder = folder;
    fx->start(file);

    QVERIFY(fx->prompt.shown().empty());
    QCOMPARE(names(), QStringList({"old1", "old2"}));
    // symlink_status looks at the entry itself and does not follow a link, so this tells whether
    // the link, pipe or folder is still in place.
    QVERIFY2(std::filesystem::exists(std::filesystem::symlink_status(planted)), "left where it is");
    QVERIFY(!QFile::exists(toQt(planted) + ".aside"));
  }
#endif

  void normalEndRemovesTheJournal() {
    fx->window.reset();
    const std::string folder = fromQt(fx->dir.filePath("data"));
    fx->journalFolder = folder;
    fx->start();
    logClip("00000100", "00000500");
    // The path is taken before closing, as the journal is no longer there to be asked about
    // afterwards.
    const QString path = toQt(form().journal().path());
    QVERIFY(QFile::exists(path));
    // The logged clip has not been saved, so an answer is queued for the question on closing; No
    // lets the window close without saving.
    fx->prompt.expect(Answer::No);
    form().closeMainWindow();
    QVERIFY(!QFile::exists(path));
    // No file of any name may remain, neither the journal nor one set aside, or the next start
    // could find something to recover.
    QVERIFY(QDir(toQt(folder)).entryList(QDir::Files).isEmpty());
  }
};

// QTEST_MAIN supplies main() and the application object that widgets need. The moc file is
// included below because the Q_OBJECT class is declared in a .cpp and not in a header.
QTEST_MAIN(TestForm1Undo)
#include "tst_form1_undo.moc"
