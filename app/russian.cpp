#include "app/russian.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstring>

namespace marnock {

namespace {

// Texts of Qt's file dialog that its Russian catalogue does not hold (Qt 6.4):
// the type column names folders, drives and links with these.
class RussianGaps final : public QTranslator {
 public:
  using QTranslator::QTranslator;

  bool isEmpty() const override { return false; }

  QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                    int /*n*/) const override {
    if (context == nullptr || sourceText == nullptr) return {};
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0 &&
        std::strcmp(context, "QFileSystemModel") != 0)
      return {};
    struct Text {
      const char* english;
      const char* russian;
    };
    static const Text texts[] = {
        {"Folder", "Папка"},       {"File Folder", "Папка с файлами"},
        {"File", "Файл"},          {"Drive", "Диск"},
        {"Alias", "Ярлык"},        {"Shortcut", "Ярлык"},
        {"Unknown", "Неизвестно"},
    };
    for (const Text& text : texts)
      if (std::strcmp(sourceText, text.english) == 0) return QString::fromUtf8(text.russian);
    return {};
  }
};

}  // namespace

QTranslator* makeRussianGaps(QCoreApplication& app) { return new RussianGaps(&app); }

void installRussianTexts(QCoreApplication& app) {
  auto* qt = new QTranslator(&app);
  // The Windows program carries the catalogue in itself; elsewhere it is Qt's.
  if (qt->load(QStringLiteral("qtbase_ru"), QStringLiteral(":/translations")) ||
      qt->load(QStringLiteral("qtbase_ru"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(qt);
  } else {
    delete qt;
  }
  // Installed last, so it is asked first; it answers only for the texts Qt's
  // catalogue lacks.
  QCoreApplication::installTranslator(makeRussianGaps(app));
  QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

}  // namespace marnock
