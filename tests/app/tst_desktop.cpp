// The hand-off of a saved list to the desktop, which must never reach this program.

#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "app/desktop.h"
#include "scriptedprompt.h"

using namespace marnock;

namespace {

// A raw string, so the backslashes stand as they are. The tests pass it as the program's own path
// on every platform, so the Windows path rules are checked on Linux too.
const QString kProgram = QStringLiteral(R"(C:\Users\ed\AppData\Local\Marnock\marnock.exe)");

}  // namespace

// Stands in for the desktop's opening of a file URL.
class UrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> opened;
 public slots:
  // Qt calls this by the name given to setUrlHandler, so it must stay a slot named "open" that
  // takes a single QUrl.
  void open(const QUrl& url) { opened.push_back(url); }
};

class TestDesktop : public QObject {
  Q_OBJECT

 private slots:
  // QTest runs this before each test function and each data row. The catcher lives as long as the
  // test object, so URLs from an earlier row would otherwise be counted again.
  void init() {
    catcher_.opened.clear();
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher_, "open");
  }
  // Runs after a failed test as well, so the handler never outlasts the test that needed it.
  void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

  // Two rules are covered: desktop entry ids match with their case, while program paths match as a
  // whole, whatever their case or slashes. So C:\Tools\marnock.exe is not ours, though its file
  // name is the same.
  void ownHandler_data() {
    QTest::addColumn<QString>("handler");
    QTest::addColumn<bool>("own");
    QTest::newRow("our desktop entry") << "marnock.desktop" << true;
    QTest::newRow("another desktop entry") << "org.gnome.TextEditor.desktop" << false;
    QTest::newRow("desktop entry ids keep their case") << "Marnock.desktop" << false;
    QTest::newRow("nothing associated") << "" << false;
    QTest::newRow("our program's path") << kProgram << true;
    QTest::newRow("our path in other case and slashes")
        << "c:/users/ED/appdata/local/marnock/MARNOCK.EXE" << true;
    QTest::newRow("Premiere") << R"(C:\Program Files\Adobe\Premiere 6.0\Premiere.exe)" << false;
    QTest::newRow("a program of the same name elsewhere") << R"(C:\Tools\marnock.exe)" << false;
  }
  void ownHandler() {
    QFETCH(QString, handler);
    QFETCH(bool, own);
    QCOMPARE(isOwnHandler(handler, QString::fromLatin1(kDesktopEntryId), kProgram), own);
  }

  // An empty handler means nothing is associated, so it must not equal an empty program path and
  // pass for this program.
  void noProgramPathMatchesNoPath() { QVERIFY(!isOwnHandler("", "marnock.desktop", "")); }

  void handedToAnotherProgram() {
    testing::ScriptedPrompt prompt;
    QStringList asked;
    QtDesktop desktop(prompt, kProgram, [&](const QString& path) {
      asked << path;
      return QStringLiteral("premiere.desktop");
    });
    desktop.openDocument("/home/ed/съёмка 1.pbl");
    QCOMPARE(asked, QStringList{QString::fromUtf8("/home/ed/съёмка 1.pbl")});
    QVERIFY(prompt.shown.empty());
    QCOMPARE(catcher_.opened,
             QList<QUrl>{QUrl::fromLocalFile(QString::fromUtf8("/home/ed/съёмка 1.pbl"))});
  }

  // An empty lookup result is no reason to refuse: the URL still goes to the desktop, without a
  // prompt.
  void handedToNobodyStillAsksTheDesktop() {
    testing::ScriptedPrompt prompt;
    QtDesktop desktop(prompt, kProgram, [](const QString&) { return QString(); });
    desktop.openDocument("/home/ed/a.pbl");
    QVERIFY(prompt.shown.empty());
    QCOMPARE(catcher_.opened.size(), 1);
  }

  void handedToThisProgramIsRefused_data() {
    QTest::addColumn<QString>("handler");
    QTest::newRow("Linux desktop entry") << "marnock.desktop";
    QTest::newRow("Windows program path") << kProgram.toUpper();
  }
  void handedToThisProgramIsRefused() {
    QFETCH(QString, handler);
    testing::ScriptedPrompt prompt;
    prompt.expect(Answer::Ok);
    QtDesktop desktop(prompt, kProgram, [&](const QString&) { return handler; });
    desktop.openDocument("/home/ed/a.pbl");
    QVERIFY(catcher_.opened.empty());
    // A failed QCOMPARE returns from the function, so front() below is reached only with one
    // message present.
    QCOMPARE(prompt.shown.size(), size_t{1});
    const PromptMessage& message = prompt.shown.front();
    QCOMPARE(message.title, std::string("/home/ed/a.pbl"));
    QCOMPARE(QString::fromStdString(message.text),
             QString::fromUtf8("С этим файлом не связана ни одна программа для монтажа."));
    QCOMPARE(message.icon, PromptIcon::Error);
    QCOMPARE(message.buttons, PromptButtons::Ok);
  }

#ifndef _WIN32
  // xdg-mime is asked for the file's type, then for that type's program.
  void linuxLookupAsksXdgMimeForTypeThenProgram() {
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    QFile script(bin.filePath(QStringLiteral("xdg-mime")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The fake answers only for '/tmp/a b.pbl', whose space shows that the path arrives as one
    // argument. '/tmp/other.pbl' gets no type printed, so its lookup must end in an empty string.
    script.write(
        "#!/bin/sh\n"
        "case \"$1 $2\" in\n"
        "  'query filetype') [ \"$3\" = '/tmp/a b.pbl' ] && echo application/x-premiere-batchlist "
        ";;\n"
        "  'query default') [ \"$3\" = application/x-premiere-batchlist ] && echo marnock.desktop "
        ";;\n"
        "esac\n");
    // Closing flushes the script, and Linux refuses to execute a file still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // Put in front, so the fake is found before an installed xdg-mime.
    qputenv("PATH", bin.path().toLocal8Bit() + ":" + path);
    const QString handler = associatedHandler(QStringLiteral("/tmp/a b.pbl"));
    const QString unknown = associatedHandler(QStringLiteral("/tmp/other.pbl"));
    // Restored before the comparisons, since a failing one returns at once and would leave the
    // changed PATH to later tests.
    qputenv("PATH", path);
    QCOMPARE(handler, QStringLiteral("marnock.desktop"));
    QCOMPARE(unknown, QString());
  }

  void linuxLookupWithoutXdgMimeIsNobody() {
    const QByteArray path = qgetenv("PATH");
    // With no xdg-mime to be found, the lookup must give the same empty string as a file without
    // an association.
    qputenv("PATH", "/nonexistent");
    const QString handler = associatedHandler(QStringLiteral("/tmp/a.pbl"));
    qputenv("PATH", path);
    QCOMPARE(handler, QString());
  }
#endif

 private:
  UrlCatcher catcher_;
};

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
