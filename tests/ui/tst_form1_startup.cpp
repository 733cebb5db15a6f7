// The main window's start-up, its shape and look, and its closing.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>

#include "app/commandline.h"
#include "app/qtext.h"
#include "documentstate.h"
#include "form1fixture.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

using namespace marnock;
using namespace marnock::testing;

namespace {

// The clips last 250 and 500 frames, 750 together, which is the 30 seconds that the total shows at
// 25. One comment is in Cyrillic, so a list written and read back also shows whether such text
// survives, and the other is empty.
ClipList twoClips() {
  ClipList list;
  ClipRecord a("001", "v001", 250, 500, "первый");
  ClipRecord b("002", "v002", 1000, 1500, "");
  list.append(a);
  list.append(b);
  return list;
}

QString text(Form1& form, const char* label) {
  return form.findChild<QLabel*>(QString::fromLatin1(label))->text();
}

}  // namespace

// There is no shared set-up here: each test that needs a window makes its own Form1Fixture,
// because stored values, files and awaited answers have to be in place before start(). The tests
// then read the window, the store, the tones and the messages that the fixture has gathered.
class TestForm1Startup : public QObject {
  Q_OBJECT

 private slots:
  void emptyStore() {
    Form1Fixture fx;
    fx.flags = Flags{0, 0, 0};  // start-up must read them, not keep these
    Form1& form = fx.start();
    QCOMPARE(int(fx.flags.soundOn), 1);
    QCOMPARE(int(fx.flags.sortOnSave), 1);
    QCOMPARE(int(fx.flags.autoIncrement), 1);
    QCOMPARE(form.toolbar()->button("sound5")->picture(), QString("sound6"));
    QCOMPARE(form.toolbar()->button("prirash5")->picture(), QString("prirash1"));
    QCOMPARE(form.toolbar()->button("sortir5")->picture(), QString("sortir1"));
    QCOMPARE(form.toolbar()->button("save3")->picture(), QString("save4"));
    QCOMPARE(form.grid()->columnWidths(), (std::array<int, 6>{50, 72, 88, 88, 88, 97}));
    QCOMPARE(text(form, "Label4"), QString::fromUtf8("Всего: 0"));
    // The caption ends in a blank here, where no list was named. After an empty or unreadable list
    // it is expected without one, and the comparison is exact.
    QCOMPARE(text(form, "Label5"), QString::fromUtf8("Общее время: "));
    QCOMPARE(text(form, "Label6"), QString());
    QCOMPARE(fx.panel().reel1->text(), QString("001"));
    QCOMPARE(fx.panel().name1->text(), QString("v001"));
    QCOMPARE(fx.panel().edbox1[0]->text(), QString("**:**:**:**"));
    QCOMPARE(Form1Fixture::focus(), fx.panel().edbox1[0]);
    QVERIFY(!form.document().modified());
    QCOMPARE(form.document().list().clipCount(), 0);
    QCOMPARE(fx.stored("dir"), QString("/opt/marnock/bin/marnock"));
    QVERIFY(fx.takeTones().isEmpty());  // no list named: a silent start
    QVERIFY(fx.prompt.shown().empty());
  }

  void storedOddValues_data() {
    QTest::addColumn<QString>("flagText");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("widthText");
    QTest::addColumn<int>("width");
    // The leading blank is the form in which closing() finds widths stored, so a value written by
    // the program has to read back.
    QTest::newRow("stored off and a stored width") << " 0" << 0 << " 120" << 120;
    QTest::newRow("seven is on") << "7" << 1 << "70" << 70;
    QTest::newRow("word reads as the default") << "abc" << 1 << "abc" << 50;
    QTest::newRow("negative reads as the default") << "-5" << 1 << "-5" << 50;
    // The same text can be out of range for a flag and good for a width: 300 puts the flag back to
    // its default 1 but is taken as a width of 300.
    QTest::newRow("beyond a byte reads as the default") << "300" << 1 << "300" << 300;
    QTest::newRow("exponent read leniently") << "1e2" << 1 << "1e2" << 100;
  }
  void storedOddValues() {
    QFETCH(QString, flagText);
    QFETCH(int, flag);
    QFETCH(QString, widthText);
    QFETCH(int, width);
    Form1Fixture fx;
    // One text goes to the three flags, so they are held to the same reading rule. Only the first
    // column's width is stored, which leaves the others to show their defaults.
    fx.store("sound", flagText);
    fx.store("sort", flagText);
    fx.store("incr", flagText);
    fx.store("REELCOL", widthText);
    Form1& form = fx.start();
    QCOMPARE(int(fx.flags.soundOn), flag);
    QCOMPARE(int(fx.flags.sortOnSave), flag);
    QCOMPARE(int(fx.flags.autoIncrement), flag);
    QCOMPARE(form.toolbar()->button("sound5")->picture(), QString(flag ? "sound6" : "sound3"));
    const std::array<int, 6> widths = form.grid()->columnWidths();
    QCOMPARE(widths[0], width);
    QCOMPARE(widths[1], 72);  // the keys not stored keep their defaults
    QCOMPARE(widths[5], 97);
  }

  void listOnTheCommandLine() {
    Form1Fixture fx;
    const QString path = fx.writeList("a.pbl", twoClips());
    Form1& form = fx.start(path, false);
    QCOMPARE(fx.takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(form.document().list().clipCount(), 2);
    QCOMPARE(form.document().list()[0].comment(), std::string("первый"));
    QCOMPARE(toQt(form.document().documentPath()), path);
    QCOMPARE(text(form, "Label6"), path);
    QCOMPARE(text(form, "Label4"), QString::fromUtf8("Всего: 2"));
    QCOMPARE(text(form, "Label5"), QString::fromUtf8("Общее время: 00:00:30:00"));
    QVERIFY(!form.document().modified());
    QCOMPARE(fx.stored("openpach"), fx.dir.path() + "/");
    QVERIFY(fx.prompt.shown().empty());
  }

  void relativeListOnTheCommandLineIsKeptByItsFullPath() {
    Form1Fixture fx;
    const QString path = fx.writeList("a.pbl", twoClips());
    const QString was = QDir::currentPath();
    // The current folder is moved to the list's own, so that the bare name a.pbl can be made into
    // a full path from there.
    QVERIFY(QDir::setCurrent(fx.dir.path()));
#ifdef Q_OS_WIN
    // Windows hands over the raw command line, which this test program has not got:
    // the list it would name is made absolute the same way.
    const std::optional<QString> raw = batchListFromRawCommandLine(QStringLiteral("\"a.pbl\""));
    QVERIFY(raw.has_value());
    const std::optional<QString> named = absoluteListPath(*raw, QDir::currentPath());
#else
    const std::optional<QString> named =
        batchListFromCommandLine({QStringLiteral("marnock"), QStringLiteral("a.pbl")});
#endif
    // The folder is put back before the window starts. A name that had stayed relative would now
    // point to another place, and the list would not be found.
    QVERIFY(QDir::setCurrent(was));
    Form1& form = fx.start(named, true);
    QCOMPARE(form.document().list().clipCount(), 2);
    QCOMPARE(text(form, "Label6"), QDir::toNativeSeparators(path));
    QCOMPARE(fx.stored("openpach"), QDir::toNativeSeparators(fx.dir.path() + "/"));
    // Started elsewhere later, the hand-off still names the file itself.
    fx.clickButton("premier3");
    QCOMPARE(fx.desktop.opened, std::vector<std::string>{fromQt(QDir::toNativeSeparators(path))});
    QVERIFY(fx.prompt.shown().empty());
  }

  void listWithoutClipsResetsTheNames() {
    Form1Fixture fx;
    const QString path = fx.writeList("empty.pbl", ClipList{});
    Form1& form = fx.start(path);
    QCOMPARE(toQt(form.document().documentPath()), path);
    QCOMPARE(form.document().list().clipCount(), 0);
    // The list was read, so the caption has lost the blank that it has after a start without a
    // list, although there is no time to show in either case.
    QCOMPARE(text(form, "Label5"), QString::fromUtf8("Общее время:"));
    QCOMPARE(fx.panel().reel1->text(), QString("001"));
    QCOMPARE(fx.panel().name1->text(), QString("v001"));
    QVERIFY(fx.prompt.shown().empty());
  }

  void damagedListIsReportedBeforeTheWindowShows_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged file") << true
                                  << QString::fromUtf8(
                                         "Это не список Adobe Premiere (.pbl), или он испорчен.");
    QTest::newRow("missing file") << false << QString::fromUtf8("Файл не найден.");
  }
  void damagedListIsReportedBeforeTheWindowShows() {
    QFETCH(bool, exists);
    QFETCH(QString, reason);
    Form1Fixture fx;
    const QString path =
        exists ? fx.writeFile("bad.pbl", "[HEAD]\r\n[CMNT]\r\n") : fx.dir.filePath("missing.pbl");
    // An earlier folder is stored, so the last check can tell the cases apart: a damaged file
    // still moves the stored folder to its own, while a missing file leaves /earlier/ in place.
    fx.store("openpach", "/earlier/");
    QStringList tonesAtMessage;
    bool visibleAtMessage = true;
    // This runs while the message is being given, the only moment at which the order can be seen:
    // which tones had sounded and whether the window was up. visibleAtMessage starts as true, so
    // the test fails if the callback is never run.
    fx.prompt.observe = [&](const PromptMessage&) {
      tonesAtMessage = fx.takeTones();
      visibleAtMessage = fx.window->isVisible();
    };
    // The answer must be arranged before start(), since the message comes up inside it.
    fx.prompt.expect(Answer::Ok);
    Form1& form = fx.start(path);

    QCOMPARE(fx.prompt.shown().size(), size_t(1));
    const PromptMessage& message = fx.prompt.shown()[0];
    // The message the program has always given, and why on its second line.
    QCOMPARE(
        toQt(message.text),
        QString::fromUtf8("Указанный файл поврежден или имеет неправильный формат.\n") + reason);
    QCOMPARE(toQt(message.title), path);
    QCOMPARE(message.icon, PromptIcon::Error);
    QVERIFY(!visibleAtMessage);
    // The start-up beep had played before the file was read.
    QCOMPARE(tonesAtMessage, Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(toQt(form.document().documentPath()), QString());
    QCOMPARE(form.document().list().clipCount(), 0);
    QCOMPARE(text(form, "Label5"), QString::fromUtf8("Общее время:"));
    QVERIFY(!form.document().modified());
    QCOMPARE(fx.stored("openpach"), exists ? fx.dir.path() + "/" : QString("/earlier/"));
  }

  void windowLook() {
    Form1Fixture fx;
    Form1& form = fx.start();
    QCOMPARE(form.windowTitle(), QString("Marnock v 1.3"));
    QCOMPARE(form.size(), QSize(550, 561));
    QCOMPARE(form.palette().color(QPalette::Window), QColor(255, 128, 0));
    QVERIFY(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!form.windowIcon().isNull());
    auto* strip = form.findChild<QLabel*>("Label1");
    QCOMPARE(strip->text(), QString("   New     Open      Save   SaveAs    Sort     Calck    "
                                    "About  Minimize   Exit"));
    QCOMPARE(strip->geometry(), QRect(20, 88, 506, 17));
    QVERIFY(strip->font().bold());
    QCOMPARE(strip->font().pointSizeF(), 9.75);
    QCOMPARE(form.findChild<QLabel*>("Label4")->geometry(), QRect(368, 500, 158, 24));
    QCOMPARE(form.findChild<QLabel*>("Label5")->geometry(), QRect(304, 528, 228, 21));
    QCOMPARE(form.findChild<QLabel*>("Label6")->geometry(), QRect(55, 11, 444, 15));
    QCOMPARE(form.findChild<QLabel*>("Label6")->frameShape(), QFrame::Box);
    // Shape1 reaches down to 2 + 629 = 631, well past the window's height of 561, so its lower
    // edge lies outside the window.
    QCOMPARE(form.findChild<QWidget*>("Shape1")->geometry(), QRect(2, 2, 546, 629));
    QCOMPARE(form.findChild<QWidget*>("Shape2")->geometry(), QRect(2, 111, 546, 384));
    QCOMPARE(form.findChild<QWidget*>("Shape3")->geometry(), QRect(2, 494, 546, 65));
    QCOMPARE(form.grid()->geometry(), QRect(16, 120, 513, 249));
  }

  void windowShape_data() {
    QTest::addColumn<QPoint>("pixel");
    QTest::addColumn<bool>("inside");
    // The window is 550 by 561, so its pixels run from 0 to 549 and from 0 to 560. The rows try
    // both sides of the shape's edge: the last column and the last row are outside, while (1, 559)
    // is inside.
    QTest::newRow("rounded top-left corner") << QPoint(4, 4) << false;
    QTest::newRow("rounded top-right corner") << QPoint(546, 4) << false;
    QTest::newRow("square bottom-left corner") << QPoint(1, 559) << true;
    QTest::newRow("below the shape") << QPoint(100, 560) << false;
    QTest::newRow("right column below the rounding") << QPoint(549, 400) << false;
    QTest::newRow("caption strip") << QPoint(100, 95) << true;
  }
  void windowShape() {
    QFETCH(QPoint, pixel);
    QFETCH(bool, inside);
    Form1Fixture fx;
    Form1& form = fx.start();
    QCOMPARE(form.mask().contains(pixel), inside);
  }

  void closing_data() {
    QTest::addColumn<bool>("modified");
    QTest::addColumn<int>("clips");
    QTest::addColumn<bool>("named");  // the list has a file
    QTest::addColumn<int>("answer");  // -1: no question expected
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QStringList>("saveTones");  // after the closing pattern
    QTest::addColumn<bool>("written");
    // A named empty list gives the rows without save tones a value of the column's own type,
    // QStringList.
    const QStringList none;
    QTest::newRow("unmodified ends without a question")
        << false << 2 << true << -1 << true << none << false;
    QTest::newRow("No ends and loses the changes")
        << true << 2 << true << int(Answer::No) << true << none << false;
    QTest::newRow("Cancel keeps the window and its list")
        << true << 2 << true << int(Answer::Cancel) << false << none << false;
    QTest::newRow("Yes saves into the list's file, then ends")
        << true << 2 << true << int(Answer::Yes) << true
        << Form1Fixture::tonesOf({beeps::saveCurrent}) << true;
    // The list has no file, so Yes leads on to Save As. With nothing saved the window must stay,
    // or the changes would be lost in spite of the answer.
    QTest::newRow("Yes with the Save As dialog cancelled keeps the window")
        << true << 2 << false << int(Answer::Yes) << false
        << Form1Fixture::tonesOf({beeps::command}) << false;
    QTest::newRow("Yes on an empty unnamed list saves nothing and keeps the window")
        << true << 0 << false << int(Answer::Yes) << false
        << Form1Fixture::tonesOf({beeps::command}) << false;
  }
  void closing() {
    QFETCH(bool, modified);
    QFETCH(int, clips);
    QFETCH(bool, named);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(QStringList, saveTones);
    QFETCH(bool, written);
    Form1Fixture fx;
    Form1& form = fx.start();
    fx.fillList(clips);
    const QString file = fx.dir.filePath("list.pbl");
    // Only the name is given to the document and no file is made, so a file that exists after
    // closing was written by the closing itself.
    if (named) nameDocument(form.document(), fromQt(file));
    // The modified mark is set after the list is filled and named, so the row's value holds
    // whatever those steps did to it.
    markModified(form.document(), modified);
    form.grid()->setColumnWidths({61, 72, 88, 88, 88, 120});
    if (answer >= 0) fx.prompt.expect(Answer(answer));
    // The tones of the start and the set-up are taken out, which leaves the comparison below with
    // the closing pattern and what follows it.
    fx.takeTones();

    const bool closed = form.close();

    QCOMPARE(closed, ends);
    QCOMPARE(fx.processEnds, ends ? 1 : 0);
    QCOMPARE(form.isVisible(), !ends);
    QCOMPARE(fx.takeTones(), Form1Fixture::tonesOf({beeps::closing}) + saveTones);
    QCOMPARE(QFile::exists(file), written);
    if (written) {
      // The file is read back, because its existence alone would not show that the clips are in
      // it.
      const ReadResult back = readBatchList(fromQt(file));
      QCOMPARE(back.status, ReadStatus::Read);
      QCOMPARE(back.list.clipCount(), clips);
    }
    QVERIFY(fx.prompt.unexpected().empty());
    QCOMPARE(fx.prompt.shown().size(), size_t(answer >= 0 ? 1 : 0));
    if (answer >= 0) {
      const PromptMessage& question = fx.prompt.shown()[0];
      QCOMPARE(toQt(question.text),
               QString::fromUtf8("Данные будут потеренны. Сохранить на диске?"));
      QCOMPARE(toQt(question.title), QString::fromUtf8("Предупреждение"));
      QCOMPARE(question.icon, PromptIcon::Warning);
      QCOMPARE(question.buttons, PromptButtons::YesNoCancel);
      // With Cancel as the default, a hasty Enter keeps the window and its changes.
      QCOMPARE(question.defaultButton, Answer::Cancel);
    }
    // Widths are stored at every close request, refused or not.
    QCOMPARE(fx.stored("REELCOL"), QString(" 61"));
    QCOMPARE(fx.stored("NAMECOL"), QString(" 72"));
    QCOMPARE(fx.stored("COMCOL"), QString(" 120"));
    if (!ends) {
      QCOMPARE(form.document().list().clipCount(), clips);
      QVERIFY(form.document().modified());
    }
  }

  void endingClosesTheOtherWindows() {
    Form1Fixture fx;
    Form1& form = fx.start();
    // A plain top-level widget stands for any other window of the program. It must really be
    // exposed before the closing, or finding it hidden afterwards would prove nothing.
    QWidget calculator;
    calculator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&calculator));
    QVERIFY(form.closeMainWindow());
    QVERIFY(!calculator.isVisible());
    QVERIFY(!form.isVisible());
    QCOMPARE(fx.processEnds, 1);
    // Further close requests ask nothing and store nothing more.
    fx.takeTones();
    // The second request returns true at once, without even the closing tones, so closing twice
    // does no harm.
    QVERIFY(form.closeMainWindow());
    QVERIFY(fx.takeTones().isEmpty());
  }

  void deactivationTowardsOwnWindowRefreshesPictures() {
    Form1Fixture fx;
    Form1& form = fx.start();
    PictureButton* button = form.toolbar()->button("open3");
    form.toolbar()->highlight(button);
    QCOMPARE(button->picture(), QString("open2"));
    QWidget other;
    other.show();
    other.activateWindow();
    // The other window is made active by both calls, and the wait below runs the event loop until
    // that has happened. Only then has the main window been told of its deactivation, which turns
    // the picture from open2 back to open1.
    QApplication::setActiveWindow(&other);
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(button->picture(), QString("open1"));
  }

  void programLogsTheStartBeepBeforeLoading() {
#ifdef Q_OS_WIN
    const QString program = QCoreApplication::applicationDirPath() + "/../app/marnock.exe";
#else
    const QString program = QCoreApplication::applicationDirPath() + "/../app/marnock";
#endif
    // This test runs the real program as a process of its own and not a window inside the test, so
    // it is skipped where that program has not been built.
    if (!QFile::exists(program)) QSKIP("the program is not built");
    Form1Fixture fx;
    const QString list = fx.writeList("a.pbl", twoClips());
    const QString log = fx.dir.filePath("tones.log");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
#ifndef Q_OS_WIN
    // The Windows program holds the Windows platform alone (linked statically).
    env.insert("QT_QPA_PLATFORM", "offscreen");
#endif
    env.insert("MARNOCK_TONE_LOG", log);
    // The settings and home folders point into the fixture's own folder, so the program neither
    // reads nor changes those of the person running the test. The sound server is given as a
    // socket that is not there, which leaves the tone log as the record.
    env.insert("XDG_CONFIG_HOME", fx.dir.filePath("config"));
    env.insert("HOME", fx.dir.path());
    env.insert("PULSE_SERVER", "unix:" + fx.dir.filePath("no-such-socket"));
    QProcess process;
    process.setProcessEnvironment(env);
#ifdef Q_OS_WIN
    // As the desktop hands a list over on Windows: its path in double quotes.
    process.setProgram(program);
    // setNativeArguments() passes the text on as it stands. An ordinary argument list would put
    // quotes only around a path that needs them.
    process.setNativeArguments("\"" + QDir::toNativeSeparators(list) + "\"");
    process.start();
#else
    process.start(program, {list});
#endif
    QVERIFY(process.waitForStarted());
    // The log is polled for up to ten seconds, as the time a start takes varies. A log that stays
    // empty fails the test.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(log).size() > 0, 10000);
    // The program would go on running with its window open, so it is ended by force, and the log
    // is read once nothing can add to it.
    process.kill();
    process.waitForFinished();
    QFile file(log);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Only the first line is compared: the start-up tone has to come before whatever else the
    // program may log while loading the list.
    QCOMPARE(file.readLine().trimmed(), QByteArray("2000 30"));
  }
};

QTEST_MAIN(TestForm1Startup)
#include "tst_form1_startup.moc"
