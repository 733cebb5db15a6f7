#include "app/language.h"

#include <core/preferences.h>

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

#include "app/russian.h"

namespace marnock {

Language storedLanguage(const Preferences& preferences) {
  return languageFromName(preferences.text(settingkeys::lang));
}

bool installLanguage(QCoreApplication& app, Language language) {
  if (language == Language::English) {
    auto* english = new QTranslator(&app);
    if (english->load(QStringLiteral("marnock_en"), QStringLiteral(":/i18n"))) {
      QCoreApplication::installTranslator(english);
      QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
      setMessageLanguage(Language::English);
      return true;
    }
    delete english;
  }
  installRussianTexts(app);
  setMessageLanguage(Language::Russian);
  return language == Language::Russian;
}

}  // namespace marnock
