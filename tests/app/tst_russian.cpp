// Qt's own parts of the interface in Russian: the texts its catalogue lacks
// come from the program's own translator.

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

#include "app/russian.h"

class TestRussian : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { marnock::installRussianTexts(*QCoreApplication::instance()); }

  void folderTypeIsRussian() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Qt names a folder "File Folder" on Windows, "Folder" elsewhere.
#ifdef _WIN32
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(dir.path())), QString("Папка с файлами"));
#else
    QCOMPARE(QAbstractFileIconProvider().type(QFileInfo(dir.path())), QString("Папка"));
#endif
  }

  void otherTextsAreLeftToQt() {
    // A text the program does not know stays Qt's (or its catalogue's).
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Not a Qt text"),
             QString("Not a Qt text"));
    QCOMPARE(QCoreApplication::translate("SomeOtherContext", "Folder"), QString("Folder"));
  }

  void defaultLocaleIsRussian() { QCOMPARE(QLocale().language(), QLocale::Russian); }
};

QTEST_MAIN(TestRussian)
#include "tst_russian.moc"
