// The batch list named on the command line.

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "app/commandline.h"

using namespace marnock;

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void rawText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");  // null: ignored
    QTest::newRow("quoted path") << R"("C:\clips\a.pbl")"
                                 << R"(C:\clips\a.pbl)";
    QTest::newRow("quoted path with blanks") << R"("C:\my clips\a.pbl")"
                                             << R"(C:\my clips\a.pbl)";
    QTest::newRow("without quotes loses its ends") << R"(C:\clips\a.pbl)" << QString();
    QTest::newRow("capital extension") << R"("C:\clips\a.PBL")" << QString();
    QTest::newRow("other extension") << R"("C:\clips\a.txt")" << QString();
    QTest::newRow("empty") << "" << QString();
    QTest::newRow("four characters") << ".pbl" << QString();
    QTest::newRow("quoted video") << R"("C:\clips\day 1.mov")"
                                  << R"(C:\clips\day 1.mov)";
    QTest::newRow("quoted video, capital extension") << R"("C:\clips\A001.MXF")"
                                                     << R"(C:\clips\A001.MXF)";
    QTest::newRow("video without quotes") << R"(C:\clips\a.mov)" << QString();
    QTest::newRow("five characters, the least") << R"(".pbl")"
                                                << ".pbl";
    QTest::newRow("ends are not examined") << "x.pbly"
                                           << ".pbl";
    QTest::newRow("Cyrillic path") << QString::fromUtf8("\"D:\\Кассеты\\съёмка.pbl\"")
                                   << QString::fromUtf8("D:\\Кассеты\\съёмка.pbl");
  }
  void rawText() {
    QFETCH(QString, text);
    QFETCH(QString, path);
    const std::optional<QString> found = batchListFromRawCommandLine(text);
    QCOMPARE(found.has_value(), !path.isNull());
    if (found) QCOMPARE(*found, path);
  }

  void splitArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain path") << QStringList{"/home/ed/a.pbl"} << "/home/ed/a.pbl";
    QTest::newRow("path with blanks")
        << QStringList{"/home/ed/my clips.pbl"} << "/home/ed/my clips.pbl";
    QTest::newRow("quotes kept by the shell")
        << QStringList{"\"/home/ed/a.pbl\""} << "/home/ed/a.pbl";
    QTest::newRow("relative path") << QStringList{"a.pbl"} << "a.pbl";
    QTest::newRow("capital extension") << QStringList{"/home/ed/a.PBL"} << QString();
    QTest::newRow("other extension") << QStringList{"/home/ed/a.txt"} << QString();
    QTest::newRow("video") << QStringList{"/home/ed/day 1.mp4"} << "/home/ed/day 1.mp4";
    QTest::newRow("video, capital extension")
        << QStringList{"/home/ed/A001.M2TS"} << "/home/ed/A001.M2TS";
    QTest::newRow("quoted video") << QStringList{"\"/home/ed/a.mkv\""} << "/home/ed/a.mkv";
    QTest::newRow("a sound file") << QStringList{"/home/ed/a.wav"} << QString();
    QTest::newRow("extension alone") << QStringList{".pbl"} << QString();
    QTest::newRow("quoted extension alone") << QStringList{"\".pbl\""} << QString();
    QTest::newRow("no argument") << QStringList{} << QString();
    QTest::newRow("two lists") << QStringList{"a.pbl", "b.pbl"} << QString();
    QTest::newRow("an option before") << QStringList{"-x", "a.pbl"} << QString();
    QTest::newRow("single quote at one end") << QStringList{"\"a.pbl"} << QString("\"a.pbl");
  }
  void splitArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    const std::optional<QString> found = batchListFromArguments(arguments);
    QCOMPARE(found.has_value(), !path.isNull());
    if (found) QCOMPARE(*found, path);
  }

  void relativePathIsMadeAbsolute_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("absolute");
#ifdef Q_OS_WIN
    QTest::newRow("bare name") << "list.pbl"
                               << "C:/Tapes"
                               << R"(C:\Tapes\list.pbl)";
    QTest::newRow("name in a subfolder") << R"(day 1\list.pbl)"
                                         << "C:/Tapes"
                                         << R"(C:\Tapes\day 1\list.pbl)";
    QTest::newRow("name in the folder above") << R"(..\list.pbl)"
                                              << "C:/Tapes/day1"
                                              << R"(C:\Tapes\list.pbl)";
    QTest::newRow("absolute path stays as it is") << R"(D:\a\..\b.pbl)"
                                                  << "C:/Tapes"
                                                  << R"(D:\a\..\b.pbl)";
#else
    QTest::newRow("bare name") << "list.pbl"
                               << "/home/ed"
                               << "/home/ed/list.pbl";
    QTest::newRow("name in a subfolder") << "day 1/list.pbl"
                                         << "/home/ed"
                                         << "/home/ed/day 1/list.pbl";
    QTest::newRow("name in the working folder") << "./list.pbl"
                                                << "/home/ed"
                                                << "/home/ed/list.pbl";
    QTest::newRow("name in the folder above") << "../list.pbl"
                                              << "/home/ed/day1"
                                              << "/home/ed/list.pbl";
    QTest::newRow("Cyrillic name")
        << QString::fromUtf8("Кассета.pbl") << QString::fromUtf8("/home/монтаж")
        << QString::fromUtf8("/home/монтаж/Кассета.pbl");
    QTest::newRow("absolute path stays as it is") << "/a/../b.pbl"
                                                  << "/home/ed"
                                                  << "/a/../b.pbl";
    QTest::newRow("backslash is part of a name here") << R"(C:\a.pbl)"
                                                      << "/home/ed"
                                                      << R"(/home/ed/C:\a.pbl)";
#endif
  }
  void relativePathIsMadeAbsolute() {
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, absolute);
    QCOMPARE(absoluteListPath(path, folder), absolute);
  }

#ifndef Q_OS_WIN
  void relativeArgumentArrivesAbsolute() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(scratch.path()));
    const std::optional<QString> found = batchListFromCommandLine({"marnock", "list.pbl"});
    const std::optional<QString> quoted = batchListFromCommandLine({"marnock", "\"sub/b.pbl\""});
    QDir::setCurrent(was);
    QCOMPARE(found.value_or("none"), QDir(scratch.path()).filePath("list.pbl"));
    QCOMPARE(quoted.value_or("none"), QDir(scratch.path()).filePath("sub/b.pbl"));
  }

  void programNameIsSkipped() {
    QCOMPARE(batchListFromCommandLine({"/usr/bin/marnock", "/tmp/a.pbl"}).value_or("none"),
             QString("/tmp/a.pbl"));
    QVERIFY(!batchListFromCommandLine({"/usr/bin/marnock"}).has_value());
    QVERIFY(!batchListFromCommandLine({"/usr/bin/marnock.pbl"}).has_value());
  }
#endif
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
