// The settings store: keys, defaults, the stored forms and lenient reading.

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "app/settings.h"

using namespace marnock;

class TestSettings : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
  }

  void emptyStoreGivesDefaults() {
    Settings settings(iniPath());
    const Flags flags = settings.readFlags();
    QCOMPARE(flags.soundOn, 1);
    QCOMPARE(flags.sortOnSave, 1);
    QCOMPARE(flags.autoIncrement, 1);
    QCOMPARE(settings.columnWidths(), (std::array<int, 6>{50, 72, 88, 88, 88, 97}));
  }

  void flagTexts_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("stored on with its blank") << " 1" << 1;
    QTest::newRow("stored off with its blank") << " 0" << 0;
    QTest::newRow("bare digit off") << "0" << 0;
    QTest::newRow("other small number is on") << "7" << 1;
    QTest::newRow("exponent form read leniently") << "1e2" << 1;
    QTest::newRow("zero with trailing text") << "0abc" << 0;
    QTest::newRow("fraction rounds half to even to zero") << "0.5" << 0;
    QTest::newRow("largest byte") << "255" << 1;
    QTest::newRow("beyond a byte is the default") << "300" << 1;
    QTest::newRow("negative is the default") << "-5" << 1;
    QTest::newRow("word is the default") << "abc" << 1;
    QTest::newRow("empty text is the default") << "" << 1;
    QTest::newRow("lone point is the default") << "." << 1;
  }
  void flagTexts() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    {
      QSettings raw(iniPath(), QSettings::IniFormat);
      raw.setValue("propertis/sound", stored);
      raw.setValue("propertis/sort", stored);
      raw.setValue("propertis/incr", stored);
    }
    Settings settings(iniPath());
    const Flags flags = settings.readFlags();
    QCOMPARE(int(flags.soundOn), expected);
    QCOMPARE(int(flags.sortOnSave), expected);
    QCOMPARE(int(flags.autoIncrement), expected);
  }

  void widthTexts_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("expected");
    QTest::newRow("stored form with its blank") << " 120" << 120;
    QTest::newRow("bare number") << "60" << 60;
    QTest::newRow("zero is taken") << "0" << 0;
    QTest::newRow("beyond a header drag is not limited") << "400" << 400;
    QTest::newRow("fraction rounds") << "60.5" << 60;
    QTest::newRow("exponent form") << "1e2" << 100;
    QTest::newRow("trailing text ignored") << "70px" << 70;
    QTest::newRow("negative is the default") << "-5" << 50;
    QTest::newRow("word is the default") << "abc" << 50;
    QTest::newRow("empty is the default") << "" << 50;
    QTest::newRow("huge is the default") << "1e30" << 50;
  }
  void widthTexts() {
    QFETCH(QString, stored);
    QFETCH(int, expected);
    {
      QSettings raw(iniPath(), QSettings::IniFormat);
      raw.setValue("propertis/REELCOL", stored);
    }
    Settings settings(iniPath());
    const std::array<int, 6> widths = settings.columnWidths();
    QCOMPARE(widths[0], expected);
    QCOMPARE(widths[1], 72);  // the others keep their defaults
  }

  void storedFormsHaveTheirBlank() {
    {
      Settings settings(iniPath());
      settings.setFlag(settingkeys::sound, 0);
      settings.setFlag(settingkeys::incr, 1);
      settings.setColumnWidths({51, 73, 89, 90, 91, 300});
    }
    QSettings raw(iniPath(), QSettings::IniFormat);
    QCOMPARE(raw.value("propertis/sound").toString(), QString(" 0"));
    QCOMPARE(raw.value("propertis/incr").toString(), QString(" 1"));
    const char* keys[] = {"REELCOL", "NAMECOL", "INCOL", "OUTCOL", "DURCOL", "COMCOL"};
    const char* texts[] = {" 51", " 73", " 89", " 90", " 91", " 300"};
    for (int i = 0; i < 6; ++i)
      QCOMPARE(raw.value(QString("propertis/") + keys[i]).toString(), QString(texts[i]));
  }

  void valuesSurviveAnotherRun() {
    {
      Settings settings(iniPath());
      settings.setFlag(settingkeys::sort, 0);
      settings.setColumnWidths({60, 70, 80, 90, 100, 110});
      settings.setOpenFolder(QString::fromUtf8("/home/монтаж/кассеты/"));
      settings.setProgramPath("/opt/marnock/marnock");
    }
    Settings again(iniPath());
    QCOMPARE(int(again.readFlags().sortOnSave), 0);
    QCOMPARE(again.columnWidths(), (std::array<int, 6>{60, 70, 80, 90, 100, 110}));
    QCOMPARE(again.openFolder(), QString::fromUtf8("/home/монтаж/кассеты/"));
    QCOMPARE(again.programPath(), QString("/opt/marnock/marnock"));
    QCOMPARE(again.readSetting("savepach", "C:\\"), std::string("C:\\"));
  }

  void libraryInterfaceSharesTheKeys() {
    Settings settings(iniPath());
    SettingStore& store = settings;
    store.writeSetting("openpach", "/tmp/lists/");
    QCOMPARE(settings.openFolder(), QString("/tmp/lists/"));
    settings.setSaveFolder("/srv/");
    QCOMPARE(store.readSetting("savepach", ""), std::string("/srv/"));
    QCOMPARE(store.readSetting("never", "fallback"), std::string("fallback"));
  }

  void everythingLivesUnderOneSection() {
    {
      Settings settings(iniPath());
      settings.setFlag(settingkeys::sound, 1);
    }
    QSettings raw(iniPath(), QSettings::IniFormat);
    QCOMPARE(raw.childGroups(), QStringList{"propertis"});
  }

  void givenStoreIsUsed() {
    QSettings raw(iniPath(), QSettings::IniFormat);
    Settings settings(&raw);
    settings.setFlag(settingkeys::incr, 0);
    QCOMPARE(raw.value("propertis/incr").toString(), QString(" 0"));
  }

 private:
  QString iniPath() const { return dir_->filePath("marnock.ini"); }
  std::unique_ptr<QTemporaryDir> dir_;
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
