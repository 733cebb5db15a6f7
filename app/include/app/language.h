#pragma once
// The language of the whole program, chosen once at start-up from the setting "lang":
// Russian (the default) or English, for the windows (Qt's translation of the texts in tr()),
// Qt's own dialogs and buttons, and the message table.

#include <messages/language.h>

class QCoreApplication;

namespace marnock {

class Preferences;

/// The language "lang" names (see languageFromName).
Language storedLanguage(const Preferences& preferences);

/// Makes language the program's, before any window is built: Russian installs Qt's Russian
/// catalogue as installRussianTexts does and leaves the windows' texts as they are written;
/// English installs the program's English catalogue (":/i18n/marnock_en.qm") and leaves
/// Qt's own texts English. The message table words in it from then on. False when the
/// English catalogue cannot be loaded (the windows then stay Russian, the messages too).
bool installLanguage(QCoreApplication& app, Language language);

}  // namespace marnock
