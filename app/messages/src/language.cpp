#include "messages/language.h"

#include <atomic>

namespace marnock {

namespace {

std::atomic<Language> current{Language::Russian};

}  // namespace

void setMessageLanguage(Language language) { current.store(language, std::memory_order_relaxed); }

Language messageLanguage() { return current.load(std::memory_order_relaxed); }

Language languageFromName(std::string_view name) {
  return name == "en" ? Language::English : Language::Russian;
}

std::string languageName(Language language) { return language == Language::English ? "en" : "ru"; }

std::string languageTitle() { return "Язык / Language"; }

std::string languageChangeText() {
  return "Язык будет изменён при следующем запуске программы. / The language will change at the "
         "next start.";
}

}  // namespace marnock
