// The English catalogue is complete: lupdate, run over the program's folders into a copy of
// translations/marnock_en.ts, finds no text without its finished translation and none that the
// sources have dropped; each translation keeps the placeholders of its source; the catalogue
// built into the program loads.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

namespace {

struct Message {
  QString context;
  QString source;
  QString translation;
  QString type;  ///< the translation's type: empty when finished
};

std::vector<Message> readCatalogue(const QString& path) {
  std::vector<Message> messages;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return messages;
  QXmlStreamReader xml(&file);
  QString context;
  Message current;
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement()) {
      if (xml.isEndElement() && xml.name() == QLatin1String("message")) {
        current.context = context;
        messages.push_back(current);
        current = Message{};
      }
      continue;
    }
    if (xml.name() == QLatin1String("name")) {
      context = xml.readElementText();
    } else if (xml.name() == QLatin1String("source")) {
      current.source = xml.readElementText();
    } else if (xml.name() == QLatin1String("translation")) {
      current.type = xml.attributes().value(QLatin1String("type")).toString();
      current.translation = xml.readElementText();
    }
  }
  return messages;
}

QSet<QString> placeholders(const QString& text) {
  QSet<QString> found;
  static const QRegularExpression pattern(QStringLiteral("%\\d+"));
  for (const QRegularExpressionMatch& match : pattern.globalMatch(text))
    found.insert(match.captured());
  return found;
}

}  // namespace

class TestTranslations : public QObject {
  Q_OBJECT

 private slots:
  void everyTextOfTheSourcesIsTranslated() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(QStringLiteral("marnock_en.ts"));
    QVERIFY(QFile::copy(QStringLiteral(MARNOCK_TS_EN), copy));
    QProcess lupdate;
    QStringList arguments{QStringLiteral("-silent"), QStringLiteral("-locations"),
                          QStringLiteral("none"),    QStringLiteral("-source-language"),
                          QStringLiteral("ru"),      QStringLiteral("-target-language"),
                          QStringLiteral("en")};
    arguments << QString::fromUtf8(MARNOCK_TRANSLATED_FOLDERS).split(QLatin1Char('|'));
    arguments << QStringLiteral("-ts") << copy;
    lupdate.start(QStringLiteral(MARNOCK_LUPDATE), arguments);
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitStatus(), QProcess::NormalExit);
    QVERIFY2(lupdate.exitCode() == 0, lupdate.readAllStandardError().constData());

    const std::vector<Message> messages = readCatalogue(copy);
    QVERIFY(!messages.empty());
    QStringList faults;
    for (const Message& m : messages) {
      const QString where = m.context + QStringLiteral(": ") + m.source;
      if (m.type == QLatin1String("unfinished") || m.translation.isEmpty())
        faults << QStringLiteral("not translated: ") + where;
      else if (m.type == QLatin1String("vanished") || m.type == QLatin1String("obsolete"))
        faults << QStringLiteral("no longer in the sources: ") + where;
      else if (placeholders(m.source) != placeholders(m.translation))
        faults << QStringLiteral("placeholders differ: ") + where;
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
  }

  void catalogueIsBuiltIn() {
    QTranslator english;
    QVERIFY(english.load(QStringLiteral("marnock_en"), QStringLiteral(":/i18n")));
    QCOMPARE(english.translate("marnock::ListView", "О программе"), QString("About"));
  }
};

QTEST_MAIN(TestTranslations)
#include "tst_translations.moc"
