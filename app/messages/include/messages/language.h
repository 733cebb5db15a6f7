#pragma once
// The language of the words the user reads: Russian, the program's own, or English. Chosen
// once at start-up (the setting "lang" in the program, MARNOCK_LANG in pbltool), before any
// message is worded; every function of the message table words in it from then on.

#include <string>
#include <string_view>

namespace marnock {

enum class Language { Russian, English };

/// The language the message table words in from now on (Russian until told otherwise).
void setMessageLanguage(Language language);
Language messageLanguage();

/// A setting's or the environment's text as a language: "en" is English; anything else,
/// "ru" and the empty text among them, is Russian.
Language languageFromName(std::string_view name);

/// The text stored for a language: "ru" or "en".
std::string languageName(Language language);

/// The language the setting "lang" names, its text read as languageFromName reads it.
inline constexpr const char* kLanguageSetting = "lang";

/// The name of the choice and the title of its message, in both languages: "Язык / Language".
std::string languageTitle();

/// The word, in both languages, that a new choice of language takes effect at the next start.
std::string languageChangeText();

}  // namespace marnock
