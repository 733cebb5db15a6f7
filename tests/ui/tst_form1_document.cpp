// The document commands as the user reaches them in the main window: the
// toolbar's New, Open, Save, Save As and hand-off buttons, their shortcuts, a
// file dropped onto the window, and closing with unsaved changes.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <cerrno>
#include <functional>
#include <memory>

#include "app/exportdialog.h"
#include "app/filedialog.h"
#include "app/qtext.h"
#include "documentstate.h"
#include "form1testcase.h"
#include "interchange/formats.h"
#include "lookcheck.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

using namespace marnock;
using namespace marnock::testing;

namespace {

// The system's code for a folder that is not there, as the message gives it.
#ifdef Q_OS_WIN
constexpr int kPathNotFound = 3;  // ERROR_PATH_NOT_FOUND
#else
// The number fills the %1 in the message that failedSaveKeepsTheOldFileAndTheChanges expects, so
// it has to be the code the system itself reports: 3 on Windows, the value of ENOENT elsewhere.
constexpr int kPathNotFound = ENOENT;
#endif

/// n clips on reel 001, named prefix1 … prefixN, 2 seconds each, in reverse
/// time order so that sorting changes their order.
ClipList makeClips(int n, const char* prefix = "a") {
  // The index runs up while the time runs down: for n = 3 the clips are a1 at 300–350, a2 at
  // 200–250 and a3 at 100–150. A list of one clip has no order to change, so a test of sorting
  // needs n of at least 2.
  ClipList list;
  for (int i = 0; i < n; ++i) {
    const int32_t in = (n - i) * 100;
    ClipRecord clip("001", std::string(prefix).append(std::to_string(i + 1)), in, in + 50, "");
    list.append(std::move(clip));
  }
  return list;
}

// A file that cannot be opened gives the same empty array as an empty file. The tests rely on
// this: comparing with QByteArray() checks that nothing was written to a path that did not exist
// before.
QByteArray bytesOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Expected bytes come from the program's own formatter, so a comparison shows that the right list
// reached the file, not that the format itself is right. If formatting fails the result is empty,
// which would look the same as a missing file in bytesOf.
QByteArray formatted(const ClipList& list) {
  return QByteArray::fromStdString(formatBatchList(list).value_or(std::string()));
}

// Keeps the order of the list, so comparing two results checks the sequence of clips as well as
// their presence.
QStringList names(const ClipList& list) {
  QStringList out;
  for (int i = 0; i < list.clipCount(); ++i) out << toQt(list[i].name());
  return out;
}

// These texts are compared character for character with what the window asks, so their spelling
// has to match the program's exactly. A change of wording there needs the same change here.
const QString kUnsaved = QString::fromUtf8("Данные будут потеренны. Сохранить на диске?");
const QString kNoSuchFile = QString::fromUtf8("Такого файла нет");
const QString kReplace = QString::fromUtf8("Фаил с таким именем уже существует. Заменить его?");
const QString kSaveFirst = QString::fromUtf8("Сохранить на диске?");
const QString kEmptyTotal = QString::fromUtf8("Общее время:");

}  // namespace

// The tests share one pattern: put the window into a known state, queue the answers for the prompt
// and the file chooser, run the command as a user would, then check tones, questions, files,
// labels and the document. Answers have to be queued before the command, because the dialogs ask
// for them while it runs. Qt Test calls init and cleanup around each data row, so rows do not
// depend on one another.
class TestForm1Document : public Form1TestCase {
  Q_OBJECT

  QString path(const QString& name) { return fx->dir.filePath(name); }
  // The trailing slash matters: the remembered folders are stored and compared as text, and the
  // same path without the slash would not match.
  std::string folder() { return fromQt(fx->dir.path() + "/"); }

  /// A toolbar click ("new3") or a shortcut ("Ctrl+N").
  void trigger(const QString& how) {
    // For "Ctrl+N" the key is taken out of the parsed sequence and the modifier is passed
    // separately. Text without the "Ctrl+" prefix is taken as a button's name, so a shortcut with
    // another modifier would be looked up as a button.
    if (how.startsWith("Ctrl+")) {
      fx->key(Qt::Key(QKeySequence(how)[0].key()), Qt::ControlModifier);
    } else {
      fx->clickButton(how.toLatin1().constData());
    }
  }

  /// The window's list replaced by n unsaved clips, with or without a file.
  void editedList(int n, const QString& file = QString()) {
    // The modified flag is set after the list and the path, so it ends up true whatever those
    // steps did to it, and the labels and buttons are refreshed last to show the final state. The
    // file is just named, not written. Tests that need a saved list clear the flag afterwards and
    // refresh again.
    form().document().apply(Change::listReplaced(makeClips(n)));
    form().refreshGrid();
    nameDocument(form().document(), fromQt(file));
    markModified(form().document(), true);
    form().refreshChrome();
  }

  /// Checks the window shows the list emptied by New.
  void verifyEmptied() {
    // The boxes are expected at their starting values "001" and "v001", so a caller should put
    // other text in them first or these checks prove little. A failed check leaves just this
    // helper: the caller runs on, though the test is still counted as failed.
    QCOMPARE(form().document().list().clipCount(), 0);
    QCOMPARE(toQt(form().document().documentPath()), QString());
    QCOMPARE(label("Label6"), QString());
    QCOMPARE(label("Label5"), kEmptyTotal);
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 0"));
    QCOMPARE(panel().reel1->text(), QString("001"));
    QCOMPARE(panel().name1->text(), QString("v001"));
    QVERIFY(!form().document().modified());
    QVERIFY(!button("save3")->isEnabled());
  }

 private slots:
  // Qt Test runs this before each row of each test, so every row gets its own window and starts
  // with sorting on save switched off.
  void init() {
    startWindow();
    // The lists are written in their own order unless a test sorts.
    fx->flags.sortOnSave = 0;
  }
  void cleanup() {
    // The count is read while the fixture still exists and compared after the window has been
    // taken down. QCOMPARE returns from the function when it fails, so comparing first would skip
    // endWindow.
    const size_t unanswered = fx->prompt.script.pending();
    endWindow();
    // Every answer a test queued was asked for.
    QCOMPARE(unanswered, size_t(0));
  }

  // ---- New ----------------------------------------------------------------------

  void newList_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer");  // -1: no question
    QTest::addColumn<bool>("emptied");
    QTest::addColumn<QStringList>("tones");
    const QStringList command = Form1Fixture::tonesOf({beeps::command});
    QTest::newRow("new3 on a saved list empties it at once")
        << "new3" << false << true << -1 << true << command;
    QTest::newRow("Ctrl+N on a saved list empties it at once")
        << "Ctrl+N" << false << true << -1 << true << command;
    QTest::newRow("modified, No: the changes are lost")
        << "new3" << true << true << int(Answer::No) << true << command;
    QTest::newRow("modified, Cancel: nothing changes, not even the path")
        << "Ctrl+N" << true << true << int(Answer::Cancel) << false << command;
    QTest::newRow("modified, Yes: saved into its file, then emptied")
        << "new3" << true << true << int(Answer::Yes) << true
        << Form1Fixture::tonesOf({beeps::command, beeps::saveCurrent});
    // The second command tone belongs to Save As, which runs because the list has no file. The
    // test queues no file for that dialog, and this stands for the user cancelling it. New then
    // has to stop as well, or the changes would be lost.
    QTest::newRow("modified unnamed, Yes, Save As cancelled: nothing changes")
        << "new3" << true << false << int(Answer::Yes) << false
        << Form1Fixture::tonesOf({beeps::command, beeps::command});
  }
  void newList() {
    QFETCH(QString, how);
    QFETCH(bool, modified);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, emptied);
    QFETCH(QStringList, tones);
    const QString file = path("list.pbl");
    editedList(3, named ? file : QString());
    // editedList leaves the list modified, so the row's own value is set over it and the toolbar
    // is refreshed again to match.
    markModified(form().document(), modified);
    form().refreshChrome();
    // Values other than the defaults, so that a reset is visible: New has to bring back "001" and
    // "v001", while a cancelled New has to leave "x9" standing.
    panel().reel1->setText("R7");
    panel().name1->setText("x9");
    fx->typeTimeCode(0, "01020304");
    // Queued just for rows that expect a question, because cleanup fails a test that leaves an
    // answer unused.
    if (answer >= 0) fx->prompt.expect(Answer(answer));

    trigger(how);

    QCOMPARE(fx->takeTones(), tones);
    QStringList questions;
    if (answer >= 0) questions << kUnsaved;
    QCOMPARE(fx->takeMessages(), questions);
    if (emptied) {
      verifyEmptied();
    } else {
      QCOMPARE(form().document().list().clipCount(), 3);
      QCOMPARE(toQt(form().document().documentPath()), named ? file : QString());
      QVERIFY(form().document().modified());
      QCOMPARE(panel().name1->text(), QString("x9"));
    }
    // New leaves the IN box as it is.
    QCOMPARE(panel().edbox1[0]->text(), QString("01:02:03:04"));
    // editedList did not create the file, so it exists only if New saved it first. In the other
    // rows bytesOf finds no file and gives an empty array, which shows that the list was not
    // written behind the user's back.
    const bool saved = answer == int(Answer::Yes) && named;
    QCOMPARE(bytesOf(file), saved ? formatted(makeClips(3)) : QByteArray());
  }

  // ---- Open ---------------------------------------------------------------------

  void open_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("typed");    // in the dialog, inside the test folder; empty: cancel
    QTest::addColumn<QString>("opened");   // the file that must be read; empty: none
    QTest::addColumn<QString>("missing");  // the path "Такого файла нет" names
    const QStringList none;
    QTest::newRow("open3 reads the chosen list") << "open3"
                                                 << "clips.pbl"
                                                 << "clips.pbl"
                                                 << "";
    QTest::newRow("Ctrl+O reads the chosen list") << "Ctrl+O"
                                                  << "clips.pbl"
                                                  << "clips.pbl"
                                                  << "";
    // The extension test is case-sensitive and looks for ".pbl" alone. "clips" and "a.txt" both
    // get it appended, and so does "clips.PBL", which turns into "clips.PBL.pbl", a file this test
    // does not create.
    QTest::newRow("a name without extension gets .pbl") << "open3"
                                                        << "clips"
                                                        << "clips.pbl"
                                                        << "";
    QTest::newRow("clips.PBL gets .pbl too and does not exist") << "open3"
                                                                << "clips.PBL"
                                                                << ""
                                                                << "clips.PBL.pbl";
    QTest::newRow("a.txt becomes a.txt.pbl") << "Ctrl+O"
                                             << "a.txt"
                                             << "a.txt.pbl"
                                             << "";
    QTest::newRow("a cancelled dialog leaves the list") << "open3"
                                                        << ""
                                                        << ""
                                                        << "";
  }
  void open() {
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    QFETCH(QString, missing);
    // The four files differ in clip count and names, so reading the wrong one shows up at once:
    // taking a.txt instead of a.txt.pbl would give four "text" clips rather than the single "t1".
    fx->writeList("clips.pbl", makeClips(2, "c"));
    fx->writeList("clips.PBL", makeClips(4, "upper"));
    fx->writeList("a.txt", makeClips(4, "text"));
    fx->writeList("a.txt.pbl", makeClips(1, "t"));
    editedList(3, path("old.pbl"));
    // With the list marked as saved no question about unsaved data comes up, so the prompt can
    // show nothing but the message about a missing file.
    markModified(form().document(), false);
    form().refreshChrome();
    // An empty name queues nothing for the dialog, which is how these rows play a cancelled one.
    if (!typed.isEmpty()) fx->chooser.expect(fromQt(path(typed)));
    if (!missing.isEmpty()) fx->prompt.expect(Answer::Ok);

    trigger(how);

    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QVERIFY(fx->chooser.calls[0].openMode);
    if (!opened.isEmpty()) {
      QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
      // The expected list is read back from the disk rather than rebuilt with makeClips. Where the
      // file system ignores case, clips.pbl and clips.PBL are one file, and the later write
      // decides what it holds.
      const ReadResult expected = readBatchList(fromQt(path(opened)));
      QCOMPARE(names(form().document().list()), names(expected.list));
      QCOMPARE(toQt(form().document().documentPath()), path(opened));
      QCOMPARE(label("Label6"), path(opened));
      QCOMPARE(label("Label4"), QString::fromUtf8("Всего: %1").arg(expected.list.clipCount()));
      QCOMPARE(fx->stored("openpach"), toQt(folder()));
      QVERIFY(fx->takeMessages().isEmpty());
    } else {
      QCOMPARE(names(form().document().list()), names(makeClips(3)));
      QCOMPARE(toQt(form().document().documentPath()), path("old.pbl"));
      if (missing.isEmpty()) {
        QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
        QVERIFY(fx->takeMessages().isEmpty());
      } else {
        // The missing file costs a second command tone beside the one for the command itself; a
        // cancelled dialog has just the first.
        QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command, beeps::command}));
        QCOMPARE(fx->takeMessages(), QStringList{kNoSuchFile});
        const PromptMessage& message = fx->prompt.shown().back();
        QCOMPARE(toQt(message.title), path(missing));
        QCOMPARE(message.icon, PromptIcon::Error);
        QCOMPARE(message.buttons, PromptButtons::Ok);
      }
    }
    // Holds for each outcome: a list just read counts as saved, and a cancelled or failed Open
    // leaves the old list as it was.
    QVERIFY(!form().document().modified());
  }

  // The Open dialog comes first (a video chosen there opens beside the list and asks
  // nothing); a list chosen then has the unsaved-data question before it is read.
  void openAsksAboutUnsavedData_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("named");
    QTest::addColumn<bool>("listRead");
    QTest::newRow("Cancel: the list stays") << int(Answer::Cancel) << true << false;
    QTest::newRow("No: the chosen list is read") << int(Answer::No) << true << true;
    QTest::newRow("Yes: saved, then the chosen list is read") << int(Answer::Yes) << true << true;
    QTest::newRow("Yes on an unnamed list with Save As cancelled: nothing read")
        << int(Answer::Yes) << false << false;
  }
  void openAsksAboutUnsavedData() {
    // The list's own file is named but does not exist yet, so its bytes afterwards tell whether
    // the old list was saved before the new one was read.
    QFETCH(int, answer);
    QFETCH(bool, named);
    QFETCH(bool, listRead);
    const QString file = path("mine.pbl");
    editedList(2, named ? file : QString());
    fx->writeList("other.pbl", makeClips(5, "o"));
    fx->prompt.expect(Answer(answer));
    // Where the program plays videos the Open dialog comes first (a video asks nothing) and
    // the question follows for a list; without the player the question comes first.
#ifdef MARNOCK_HAVE_MEDIA
    const bool dialogFirst = true;
#else
    const bool dialogFirst = false;
#endif
    const bool savesAs = !named && answer == int(Answer::Yes);
    // Lists the dialogs in the order they should appear, true for Open and false for Save As. For
    // Yes on an unnamed list this is {true, false} when the dialog comes first and {false} when
    // the question does, since the cancelled Save As then stops Open before its dialog. For Cancel
    // it is {true} or nothing at all.
    std::vector<bool> expectedModes;
    if (dialogFirst || answer != int(Answer::Cancel)) {
      if (dialogFirst || !savesAs) expectedModes.push_back(true);
      if (savesAs) expectedModes.push_back(false);  // the Save As dialog, cancelled
    }
    // The answers are queued in the same order as the expected dialogs: Open picks other.pbl,
    // while Save As gets no file, which is a cancel.
    for (const bool openMode : expectedModes)
      fx->chooser.expect(openMode ? std::optional<std::string>(fromQt(path("other.pbl")))
                                  : std::nullopt);

    trigger("open3");

    QCOMPARE(fx->takeMessages(), QStringList{kUnsaved});
    const bool savesFirst = answer == int(Answer::Yes) && named;
    QCOMPARE(bytesOf(file), savesFirst ? formatted(makeClips(2)) : QByteArray());
    std::vector<bool> modes;
    for (const auto& request : fx->chooser.calls) modes.push_back(request.openMode);
    QCOMPARE(modes, expectedModes);
    // The dropped-in count tells the lists apart: five clips come from other.pbl, two are the
    // edited ones. Where the old list stays it is still modified, and where the new one is read
    // the flag is clear.
    QCOMPARE(form().document().list().clipCount(), listRead ? 5 : 2);
    QCOMPARE(form().document().modified(), !listRead);
    fx->chooser.clear();
  }

  void openStartsInTheRememberedFolder_data() {
    QTest::addColumn<QString>("remembered");  // "-": never stored
    QTest::addColumn<bool>("usesIt");
    QTest::newRow("the folder of the last list") << "." << true;
    QTest::newRow("a folder since removed") << "gone" << false;
    QTest::newRow("nothing remembered yet") << "-" << false;
  }
  void openStartsInTheRememberedFolder() {
    QFETCH(QString, remembered);
    QFETCH(bool, usesIt);
    fx->writeFile("x.pbl", QByteArray());  // the folder lists an entry
    // "-" leaves this empty and nothing is stored, so the row tests a setting that is absent
    // rather than one that holds an empty text.
    std::string stored;
    if (remembered == ".") stored = folder();
    if (remembered == "gone") stored = folder() + "gone/";
    if (!stored.empty()) fx->store("openpach", toQt(stored));

    trigger("Ctrl+O");

    // No file is queued, so the dialog ends as cancelled; what counts here is the place it was
    // told to start in. A remembered folder that no longer exists gives way to the platform's
    // default folder.
    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QCOMPARE(fx->chooser.calls[0].initialLocation,
             usesIt ? stored : platformDocumentConfig().defaultFolder);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  }

  // ---- Save and Save As ------------------------------------------------------------

  void save_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("sortOnSave");
    QTest::newRow("save3 writes into the list's file at once") << "save3" << true << false;
    QTest::newRow("Ctrl+S writes into the list's file at once") << "Ctrl+S" << true << false;
    // The shortcut does not depend on the state of the button: a list without changes is written
    // again all the same.
    QTest::newRow("Ctrl+S while save3 is disabled still saves") << "Ctrl+S" << false << false;
    QTest::newRow("with sorting on the list is written and shown sorted")
        << "save3" << true << true;
  }
  void save() {
    QFETCH(QString, how);
    QFETCH(bool, modified);
    QFETCH(bool, sortOnSave);
    // Overrides the 0 set by init. The window is already up at this point, so the flag has to be
    // read when saving and not just at start.
    fx->flags.sortOnSave = sortOnSave ? 1 : 0;
    // The file already exists with other content, so finding the formatted list in it shows that
    // Save replaced the old bytes, and did so without a file dialog.
    const QString file = fx->writeFile("list.pbl", "old");
    editedList(3, file);
    markModified(form().document(), modified);
    form().refreshChrome();
    QCOMPARE(button("save3")->isEnabled(), modified);

    trigger(how);

    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::saveCurrent}));
    QVERIFY(fx->chooser.calls.empty());
    ClipList expected = makeClips(3);
    // The expected list goes through the program's own sort. Both the file and the list in the
    // window are compared with it, because saving with sorting on reorders the open document too,
    // not just the written copy.
    if (sortOnSave) sortir(expected);
    QCOMPARE(bytesOf(file), formatted(expected));
    QCOMPARE(names(form().document().list()), names(expected));
    QVERIFY(!form().document().modified());
    QVERIFY(!button("save3")->isEnabled());
    QCOMPARE(button("save3")->picture(), QString("save4"));
    QCOMPARE(label("Label6"), file);
  }

  void saveWithoutAPathRunsSaveAs() {
    // The list has no path, so Save turns into Save As, with that command's name rule: "new" is
    // written as "new.pbl". The folder is remembered under Save As's own key, apart from the one
    // Open uses.
    editedList(2);
    fx->chooser.expect(fromQt(path("new")));

    trigger("save3");

    // Save As's own pattern only; Save's plays only for a named list.
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QVERIFY(!fx->chooser.calls[0].openMode);
    QCOMPARE(bytesOf(path("new.pbl")), formatted(makeClips(2)));
    QCOMPARE(label("Label6"), path("new.pbl"));
    QCOMPARE(fx->stored("savepach"), toQt(folder()));
    QVERIFY(!button("save3")->isEnabled());
  }

  void saveAsOfAnEmptyListOnlyBeeps_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("saveas3") << "saveas3";
    QTest::newRow("Ctrl+D") << "Ctrl+D";
  }
  void saveAsOfAnEmptyListOnlyBeeps() {
    QFETCH(QString, how);
    // Sets the flag alone, leaving the list without clips. The flag still being set at the end
    // shows that the command stopped before it saved anything.
    markModified(form().document(), true);
    trigger(how);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QVERIFY(fx->chooser.calls.empty());
    QVERIFY(fx->takeMessages().isEmpty());
    QVERIFY(form().document().modified());
  }

  void saveAsNameRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("clips becomes clips.pbl") << "clips"
                                             << "clips.pbl";
    QTest::newRow("clips.pbl stays") << "clips.pbl"
                                     << "clips.pbl";
    QTest::newRow("clips.PBL becomes clips.PBL.pbl") << "clips.PBL"
                                                     << "clips.PBL.pbl";
    QTest::newRow("a.txt becomes a.txt.pbl") << "a.txt"
                                             << "a.txt.pbl";
  }
  void saveAsNameRules() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    // before.pbl is a name and not a file on the disk. It gives the dialog its starting point, and
    // it must not turn up in the folder listing below.
    editedList(2, path("before.pbl"));
    // The dialog starts at the list's own file.
    fx->chooser.expect(fromQt(fx->dir.path() + "/" + typed));

    trigger("Ctrl+D");

    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QCOMPARE(fx->chooser.calls[0].initialLocation, fromQt(path("before.pbl")));
    QCOMPARE(bytesOf(path(written)), formatted(makeClips(2)));
    // Listing the whole folder catches a stray file that a check of the target alone would miss,
    // such as an extra "clips" beside "clips.pbl". The settings file shares the folder and is
    // taken out before the comparison.
    QStringList files = QDir(fx->dir.path()).entryList(QDir::Files);
    files.removeAll("marnock.ini");  // the settings store
    QCOMPARE(files, QStringList{written});
    QCOMPARE(toQt(form().document().documentPath()), path(written));
    QCOMPARE(label("Label6"), path(written));
    QVERIFY(!form().document().modified());
    QVERIFY(!button("save3")->isEnabled());
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
  }

  void saveAsOntoAnExistingFile_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("No writes nothing") << int(Answer::No);
    QTest::newRow("Yes replaces it") << int(Answer::Yes);
  }
  void saveAsOntoAnExistingFile() {
    QFETCH(int, answer);
    // A second folder, so that the remembered path can be seen to change to the target's folder;
    // one inside the test folder's own path could not be told from the list's folder.
    QTemporaryDir other;
    const QString target = other.filePath("taken.pbl");
    {
      // The inner block closes the file before the command runs, so its content is flushed to the
      // disk and no open handle stands in the way of replacing it.
      QFile file(target);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("keep me");
    }
    editedList(2, path("mine.pbl"));
    fx->chooser.expect(fromQt(target));
    // Runs while the question is being shown, the one moment that can prove the order. It captures
    // local variables by reference, so it must not be called after the test has returned.
    fx->prompt.observe = [&](const PromptMessage&) {
      // The folder is remembered before the question.
      QCOMPARE(fx->stored("savepach"), other.path() + "/");
    };
    fx->prompt.expect(Answer(answer));

    trigger("saveas3");

    // One tone for Save As and a second for the question about replacing the file.
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command, beeps::command}));
    QCOMPARE(fx->takeMessages(), QStringList{kReplace});
    const PromptMessage& question = fx->prompt.shown().back();
    QCOMPARE(toQt(question.title), target);
    QCOMPARE(question.icon, PromptIcon::Warning);
    QCOMPARE(question.buttons, PromptButtons::YesNo);
    // No is the default, so pressing Enter without reading does not overwrite a file.
    QCOMPARE(question.defaultButton, Answer::No);
    QCOMPARE(fx->stored("savepach"), other.path() + "/");
    // Refusing leaves the document tied to mine.pbl with its changes unsaved. The remembered
    // folder is the exception: it has moved to the target's folder in both rows.
    if (answer == int(Answer::No)) {
      QCOMPARE(bytesOf(target), QByteArray("keep me"));
      QCOMPARE(toQt(form().document().documentPath()), path("mine.pbl"));
      QVERIFY(form().document().modified());
      QVERIFY(button("save3")->isEnabled());
    } else {
      QCOMPARE(bytesOf(target), formatted(makeClips(2)));
      QCOMPARE(label("Label6"), target);
      QVERIFY(!form().document().modified());
    }
  }

  void saveAsStartsInTheRememberedFolder_data() {
    QTest::addColumn<bool>("folderExists");
    QTest::newRow("the folder of the last Save As") << true;
    QTest::newRow("a folder since removed: the default folder") << false;
  }
  void saveAsStartsInTheRememberedFolder() {
    QFETCH(bool, folderExists);
    fx->writeFile("x.pbl", QByteArray());
    const std::string remembered = folderExists ? folder() : folder() + "gone/";
    fx->store("savepach", toQt(remembered));
    // One clip, because Save As on an empty list stops before the dialog, and no path, because a
    // named list makes the dialog start at its own file instead of the remembered folder.
    editedList(1);
    trigger("saveas3");
    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QCOMPARE(fx->chooser.calls[0].initialLocation,
             folderExists ? remembered : platformDocumentConfig().defaultFolder);
  }

  void failedSaveKeepsTheOldFileAndTheChanges_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Save As into a missing folder") << "saveas3";
    QTest::newRow("Save into a folder that is gone") << "save3";
  }
  void failedSaveKeepsTheOldFileAndTheChanges() {
    QFETCH(QString, how);
    // The two rows reach the same failure by different ways: Save As keeps old.pbl as the document
    // and gets the bad path from the dialog, while Save has the bad path as the document's own.
    const bool saveAs = how == "saveas3";
    const QString old = fx->writeList("old.pbl", makeClips(1, "old"));
    // The folder "missing" is not created by the test, so the file cannot be created in it.
    const QString unreachable = path("missing/new.pbl");
    editedList(2, saveAs ? old : unreachable);
    if (saveAs) fx->chooser.expect(fromQt(unreachable));
    fx->prompt.expect(Answer::Ok);

    trigger(how);

    QCOMPARE(fx->takeTones(),
             Form1Fixture::tonesOf({saveAs ? beeps::command : beeps::saveCurrent}));
    QCOMPARE(fx->takeMessages().size(), 1);
    const PromptMessage& message = fx->prompt.shown().back();
    QCOMPARE(toQt(message.title), unreachable);
    // The program's own words for the failure, from its table of messages.
    QCOMPARE(toQt(message.text),
             QString::fromUtf8("Не удалось записать файл «") + unreachable +
                 QString::fromUtf8("»: папка не найдена (код ошибки %1).").arg(kPathNotFound));
    QCOMPARE(message.icon, PromptIcon::Error);
    // old.pbl still holds the single clip it was written with. In the Save As row this also shows
    // that the failed save did not fall back to the document's previous file.
    QCOMPARE(bytesOf(old), formatted(makeClips(1, "old")));
    QVERIFY(!QFile::exists(unreachable));
    QVERIFY(form().document().modified());
    // A failed Save As does not take over the new path: the label stays on old.pbl. The button
    // stays enabled with its "save1" picture, so the user can try again.
    QCOMPARE(label("Label6"), saveAs ? old : unreachable);
    QVERIFY(button("save3")->isEnabled());
    QCOMPARE(button("save3")->picture(), QString("save1"));
  }

  // ---- Drop ---------------------------------------------------------------------

  void drop_data() {
    QTest::addColumn<QStringList>("files");  // in the test folder; "http:" a web address
    QTest::addColumn<bool>("asText");        // plain text, no file list
    QTest::addColumn<QString>("opened");
    QTest::newRow("a .pbl is read") << QStringList{"d.pbl"} << false << "d.pbl";
    // The extension is matched by case here as well, in line with the rule for typed names.
    QTest::newRow("a .PBL is ignored") << QStringList{"f.PBL"} << false << "";
    QTest::newRow("a text that is no file is ignored") << QStringList{"d.pbl"} << true << "";
    QTest::newRow("of several files only the first counts")
        << QStringList{"d.pbl", "e.pbl"} << false << "d.pbl";
    QTest::newRow("a first file that is no batch list ignores the rest")
        << QStringList{"d.doc", "e.pbl"} << false << "";
    QTest::newRow("a web address is no file list") << QStringList{"http:"} << false << "";
  }
  void drop() {
    QFETCH(QStringList, files);
    QFETCH(bool, asText);
    QFETCH(QString, opened);
    // f.PBL, not d.PBL: on Windows that would be the same file as d.pbl.
    for (const char* name : {"d.pbl", "e.pbl", "f.PBL", "d.doc"})
      fx->writeList(name, makeClips(name[0] == 'd' ? 4 : 5, name));
    editedList(2, path("mine.pbl"));
    markModified(form().document(), false);
    form().refreshChrome();

    auto* data = new QMimeData;
    if (asText) {
      data->setText(path(files[0]));
    } else {
      QList<QUrl> urls;
      for (const QString& name : files)
        urls << (name == "http:" ? QUrl("http://example.com/d.pbl")
                                 : QUrl::fromLocalFile(path(name)));
      data->setUrls(urls);
    }
    const bool taken = fx->drop(data);

    // Taking a drop and opening it are separate things. A list of local files is accepted even
    // when its first file is then ignored, as with d.doc, while plain text and a web address are
    // turned down at once.
    QCOMPARE(taken, !asText && files[0] != "http:");
    if (opened.isEmpty()) {
      // An ignored drop is silent: the command tone sounds when a batch list is really being
      // opened.
      QVERIFY(fx->takeTones().isEmpty());
      QCOMPARE(form().document().list().clipCount(), 2);
      QCOMPARE(toQt(form().document().documentPath()), path("mine.pbl"));
    } else {
      QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
      // Each file's clips are named after the file, here "d.pbl1" to "d.pbl4". The count would not
      // be enough, because d.doc also holds four clips.
      QCOMPARE(names(form().document().list()), names(makeClips(4, "d.pbl")));
      QCOMPARE(label("Label6"), QDir::toNativeSeparators(path(opened)));
      QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 4"));
      QVERIFY(!form().document().modified());
    }
    QVERIFY(fx->takeMessages().isEmpty());
  }

  // The platform hands a drag to the first widget under the pointer, or up its
  // parents, that takes drops: over the whole window that must be the window,
  // or a list dropped on the reel box would only type its path there.
  void dropAnywhereReachesTheWindow() {
    // Samples a point at every fourth pixel each way, so a widget narrower than that could slip
    // between the samples. From the topmost child at a point the inner loop climbs to the first
    // widget that takes drops, and the test fails unless that is the window.
    for (int y = 0; y < form().height(); y += 4) {
      for (int x = 0; x < form().width(); x += 4) {
        QWidget* target = form().childAt(x, y);
        while (target != nullptr && !target->acceptDrops()) target = target->parentWidget();
        if (target != nullptr && target != &form())
          QFAIL(qPrintable(QStringLiteral("%1 at (%2, %3) takes the drop")
                               .arg(target->objectName())
                               .arg(x)
                               .arg(y)));
      }
    }
    // The loop alone is not enough: if nothing took drops, each climb would end at null and pass.
    // This makes sure that the window itself is the one accepting.
    QVERIFY(form().acceptDrops());
  }

  // ---- Interchange formats --------------------------------------------------------

  // "Экспорт…" in the grid's menu writes a copy in the format of the chosen file and leaves
  // the window showing the same document.
  void exportFromTheMenuWritesACopy_data() {
    QTest::addColumn<QString>("file");
    // The rows come from the program's own table of formats, so a format added there is tested
    // without a change here. An extension "ale" gives the file "cut.ale".
    for (const ClipFormat* f : clipFormats()) {
      const QString name = QStringLiteral("cut.") + toQt(std::string(f->extension()));
      QTest::newRow(qPrintable(name)) << name;
    }
  }
  void exportFromTheMenuWritesACopy() {
    QFETCH(QString, file);
    editedList(3, path("mine.pbl"));
    fx->chooser.expect(fromQt(path(file)));
    QWidget* surface = form().grid()->surface();
    QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(20, 8));
    Form1Fixture::settle();
    QMenu* menu = form().grid()->contextMenu();
    QVERIFY(menu->isVisible());
    QAction* item = menu->findChild<QAction*>(QStringLiteral("export1"));
    QVERIFY(item != nullptr);
    QCOMPARE(item->text(), QString::fromUtf8("Экспорт…"));
    // The item is clicked at its place in the menu instead of being triggered directly, so the
    // test also covers its being visible and reachable with the mouse.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    Form1Fixture::settle();

    QCOMPARE(fx->chooser.calls.size(), size_t(1));
    QVERIFY(!fx->chooser.calls[0].openMode);
    // The format follows from the extension of the chosen file, but the title passed to the
    // exporter is "mine", the name of the document, and not "cut", the name of the copy.
    const ClipFormat* format = clipFormatForPath(fromQt(file));
    QCOMPARE(bytesOf(path(file)),
             QByteArray::fromStdString(format->exportList(makeClips(3), "mine").bytes));
    // An export is not a save: the document keeps its own path and still counts as modified.
    QCOMPARE(label("Label6"), path("mine.pbl"));
    QVERIFY(form().document().modified());
    QVERIFY(fx->takeMessages().isEmpty());
  }

  // The same through the real Export window: the menu item opens it over the main window,
  // proposing the list's name in its folder; Down twice and Enter write "mine.ale", and the
  // next export offers ALE again.
  void exportThroughItsWindowWritesTheChosenFormat() {
    // As the program's own chooser does: the real dialogs, told the document's file.
    struct RealDialogs final : FileChooser {
      Form1Fixture* fixture = nullptr;
      std::optional<ChosenFile> chooseFile(FileDialogKind kind,
                                           const std::string& initialLocation) override {
        // A new chooser is made for each request, so nothing is carried over in the object itself.
        // What the second export remembers of the first has to come through the settings store.
        QtFileChooser dialogs(&fixture->form());
        dialogs.setFormatStore(fixture->settings.get());
        dialogs.setDocumentPath(fixture->form().document().documentPath());
        return dialogs.chooseFile(kind, initialLocation);
      }
    } realDialogs;
    // init has already started a window with the scripted chooser, so that fixture is replaced and
    // the real dialogs are put in before the new one starts. The tones of starting up are then
    // thrown away.
    delete fx;
    fx = new Form1Fixture;
    realDialogs.fixture = fx;
    fx->fileDialogs = &realDialogs;
    fx->start();
    fx->takeTones();
    editedList(3, path("mine.pbl"));

    // Runs one export from the menu, sends the given keys to the dialog, and returns the name and
    // the format row it offered before the first key. If no dialog appears the result is an empty
    // name and row -1, which the checks below reject.
    const auto exportByMenu = [this](const QStringList& keys) {
      struct Seen {
        QString proposed;
        int row = -1;
      };
      const auto seen = std::make_shared<Seen>();
      // The function starts itself again from a timer and so needs a handle to itself. That handle
      // is weak, because a shared one stored inside the function would keep it alive for good.
      const auto whenUp = std::make_shared<std::function<void(int)>>();
      *whenUp = [seen, keys, weak = std::weak_ptr(whenUp)](int triesLeft) {
        // Looks every 10 ms, with up to 300 retries, or about 3 seconds. Polling has to be under
        // way before the menu item is clicked, since the click does not return until the modal
        // dialog has closed.
        QTimer::singleShot(10, [seen, keys, weak, triesLeft] {
          auto* dialog = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
          // Waits until the dialog is active as well as present, because keys sent too early might
          // not reach it. When the tries run out, a dialog that is up but inactive is used anyway.
          if (triesLeft > 0 && (dialog == nullptr || !dialog->isActiveWindow())) {
            if (const auto again = weak.lock()) (*again)(triesLeft - 1);
            return;
          }
          if (dialog == nullptr) return;
          seen->proposed = dialog->nameField()->text();
          seen->row = dialog->formatList()->currentRow();
          for (const QString& key : keys)
            QTest::keyClick(keysTarget(*dialog), QKeySequence(key)[0].key());
          // If the keys did not close the dialog it is cancelled here; otherwise its event loop
          // would go on and the test would hang.
          if (dialog->isVisible()) dialog->reject();
        });
      };
      (*whenUp)(300);
      QTest::mouseClick(form().grid()->surface(), Qt::RightButton, {}, QPoint(20, 8));
      Form1Fixture::settle();
      QMenu* menu = form().grid()->contextMenu();
      QAction* item = menu->findChild<QAction*>(QStringLiteral("export1"));
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
      Form1Fixture::settle();
      return std::make_pair(seen->proposed, seen->row);
    };

    // The dialog opens on row 0 and proposes mine.csv. Two Downs move to row 2, the ALE format,
    // and Return writes mine.ale, so the proposed csv file must not exist afterwards.
    const auto first = exportByMenu({"Down", "Down", "Return"});
    QCOMPARE(first.first, QDir::toNativeSeparators(path("mine.csv")));
    QCOMPARE(first.second, 0);
    const ClipFormat* ale = clipFormatById("ale");
    QCOMPARE(bytesOf(path("mine.ale")),
             QByteArray::fromStdString(ale->exportList(makeClips(3), "mine").bytes));
    QVERIFY(!QFile::exists(path("mine.csv")));
    QCOMPARE(label("Label6"), path("mine.pbl"));
    QVERIFY(form().document().modified());

    // Escape writes nothing, but the proposal is read before the key is sent, so the remembered
    // format can still be checked.
    const auto second = exportByMenu({"Escape"});
    QCOMPARE(second.first, QDir::toNativeSeparators(path("mine.ale")));
    QCOMPARE(second.second, 2);
    QVERIFY(fx->takeMessages().isEmpty());
  }

  void dropOfAnInterchangeFileImportsIt() {
    QFile ale(path("log.ale"));
    QVERIFY(ale.open(QIODevice::WriteOnly));
    // A minimal log at 25 frames per second with one clip. The Cyrillic name and tape check that
    // UTF-8 text comes through the import, the tape ending up as the clip's reel.
    ale.write(QString::fromUtf8("Heading\r\nFPS\t25\r\n\r\nColumn\r\nName\tStart\tEnd\tTape\r\n\r\n"
                                "Data\r\nПервый\t10:00:00:00\t10:00:05:00\tКассета\r\n")
                  .toUtf8());
    ale.close();
    editedList(2, path("mine.pbl"));
    markModified(form().document(), false);
    form().refreshChrome();
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(path("log.ale"))});
    QVERIFY(fx->drop(data));

    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(toQt(form().document().list()[0].reel()), QString::fromUtf8("Кассета"));
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 1"));
    // An imported list has no path and counts as modified, unlike a dropped .pbl, which keeps its
    // path and is unmodified. Saving it therefore leads to Save As, and the interchange file is
    // not overwritten with a batch list.
    QCOMPARE(label("Label6"), QString());
    QVERIFY(form().document().modified());
    QVERIFY(button("save3")->isEnabled());
    QVERIFY(fx->takeMessages().isEmpty());
  }

  void dropAsksAboutUnsavedData_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("read");
    QTest::newRow("Cancel keeps the list") << int(Answer::Cancel) << false;
    QTest::newRow("No reads the dropped file") << int(Answer::No) << true;
    QTest::newRow("Yes saves, then reads the dropped file") << int(Answer::Yes) << true;
  }
  void dropAsksAboutUnsavedData() {
    QFETCH(int, answer);
    QFETCH(bool, read);
    const QString dropped = fx->writeList("d.pbl", makeClips(4, "d"));
    const QString mine = path("mine.pbl");
    editedList(2, mine);
    fx->prompt.expect(Answer(answer));
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(dropped)});
    // The drop is taken in each row, Cancel included: the answer decides what becomes of the list,
    // not whether the window accepts the file.
    QVERIFY(fx->drop(data));
    const bool saves = answer == int(Answer::Yes);
    QCOMPARE(fx->takeTones(), saves ? Form1Fixture::tonesOf({beeps::command, beeps::saveCurrent})
                                    : Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(fx->takeMessages(), QStringList{kUnsaved});
    // mine.pbl was not on the disk before, so it has content only after Yes. The saved list is the
    // old one of two clips, which shows that saving came before reading.
    QCOMPARE(bytesOf(mine), saves ? formatted(makeClips(2)) : QByteArray());
    QCOMPARE(form().document().list().clipCount(), read ? 4 : 2);
    // A dropped file is named as the system writes paths (backslashes on Windows).
    QCOMPARE(toQt(form().document().documentPath()),
             read ? QDir::toNativeSeparators(dropped) : mine);
  }

  // ---- Hand-off -----------------------------------------------------------------

  void handOff_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("answer");  // -1: no question
    QTest::addColumn<bool>("started");
    QTest::addColumn<QStringList>("tones");
    const QStringList command = Form1Fixture::tonesOf({beeps::command});
    QTest::newRow("a saved list is handed to the desktop")
        << false << true << -1 << true << command;
    // Without a path there is nothing to hand over, and as the list is not modified there is no
    // question either: the command ends after its tone.
    QTest::newRow("an unsaved empty-named list only beeps")
        << false << false << -1 << false << command;
    QTest::newRow("modified, No: nothing is started")
        << true << true << int(Answer::No) << false << command;
    QTest::newRow("modified, Yes: saved, then handed over")
        << true << true << int(Answer::Yes) << true
        << Form1Fixture::tonesOf({beeps::command, beeps::saveCurrent});
    // The second tone is that of Save As, whose dialog gets no file and so counts as cancelled.
    // The list still has no path and nothing is started.
    QTest::newRow("modified unnamed, Yes, Save As cancelled: nothing is started")
        << true << false << int(Answer::Yes) << false
        << Form1Fixture::tonesOf({beeps::command, beeps::command});
  }
  void handOff() {
    QFETCH(bool, modified);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, started);
    QFETCH(QStringList, tones);
    const QString file = path("list.pbl");
    editedList(2, named ? file : QString());
    markModified(form().document(), modified);
    form().refreshChrome();
    if (answer >= 0) fx->prompt.expect(Answer(answer));

    trigger("premier3");

    QCOMPARE(fx->takeTones(), tones);
    if (answer >= 0) {
      QCOMPARE(fx->takeMessages(), QStringList{kSaveFirst});
      const PromptMessage& question = fx->prompt.shown().back();
      QCOMPARE(toQt(question.title), QString::fromUtf8("Предупреждение"));
      // There is no Cancel here, unlike the question before New or Open: No already means that
      // nothing is started. Yes is the default because saving is what lets the command go on.
      QCOMPARE(question.buttons, PromptButtons::YesNo);
      QCOMPARE(question.defaultButton, Answer::Yes);
    }
    // The recorded path is all that is checked. In the row with a saved list the file does not
    // even exist on the disk, since the test merely names it.
    QCOMPARE(fx->desktop.opened,
             started ? std::vector<std::string>{fromQt(file)} : std::vector<std::string>{});
    if (answer == int(Answer::Yes) && named) {
      QCOMPARE(bytesOf(file), formatted(makeClips(2)));
    }
  }

  // ---- Closing ----------------------------------------------------------------------

  void closingModifiedAnsweredYesSaves_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("exit3") << "exit3";
    QTest::newRow("Ctrl+Q") << "Ctrl+Q";
  }
  void closingModifiedAnsweredYesSaves() {
    QFETCH(QString, how);
    const QString file = path("list.pbl");
    editedList(2, file);
    fx->prompt.expect(Answer::Yes);

    trigger(how);

    // The closing tone comes first and the save's tone after it, so the command is heard before
    // the question is answered. The process must end exactly once.
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::closing, beeps::saveCurrent}));
    QCOMPARE(fx->takeMessages(), QStringList{kUnsaved});
    QCOMPARE(bytesOf(file), formatted(makeClips(2)));
    QCOMPARE(fx->processEnds, 1);
    QVERIFY(!form().isVisible());
  }

  void closingRefusedKeepsTheWindow() {
    editedList(2, path("list.pbl"));
    PictureButton* exit = button("exit3");
    // Pointing at the button switches it to its "exit2" picture, so that the return to "exit1"
    // after the refusal is a visible change and not just the starting state.
    fx->pointAt(exit);
    QCOMPARE(exit->picture(), QString("exit2"));
    fx->prompt.expect(Answer::Cancel);
    fx->clickButton("exit3");
    QCOMPARE(fx->processEnds, 0);
    QVERIFY(form().isVisible());
    QCOMPARE(form().document().list().clipCount(), 2);
    QVERIFY(form().document().modified());
    // The refusal put the pictures back.
    QCOMPARE(exit->picture(), QString("exit1"));
    QCOMPARE(fx->takeMessages(), QStringList{kUnsaved});
  }
};

// Supplies main with a QApplication, which the widgets need, and runs the private slots as tests.
// The moc file has to be included after the class because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestForm1Document)
#include "tst_form1_document.moc"
