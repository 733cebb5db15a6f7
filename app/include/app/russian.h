#pragma once
// Russian for the parts of the interface that Qt draws itself: message-box and
// file-dialog texts, file types, the names of folders and drives.

class QCoreApplication;
class QTranslator;

namespace marnock {

/// Loads Qt's own Russian translations where they are installed, adds the few
/// texts of the file dialog they lack ("Folder", "Drive", ...), and makes
/// Russian the default locale, so file types are named in Russian too.
void installRussianTexts(QCoreApplication& app);

/// The translator of those missing texts alone (for tests).
QTranslator* makeRussianGaps(QCoreApplication& app);

}  // namespace marnock
