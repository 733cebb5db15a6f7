// Marnock: logs video clips by time code and saves them as Adobe Premiere batch lists.

#include <core/beep.h>
#include <core/flags.h>
#include <core/systemtone.h>
#include <core/timecode.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <csignal>

#include "app/commandline.h"
#include "app/desktop.h"
#include "app/filedialog.h"
#include "app/fonts.h"
#include "app/language.h"
#include "app/qtext.h"
#include "app/qtprompt.h"
#include "app/settings.h"
#include "ui/main/form1.h"

namespace {

// The dialogs stand over the main window, which exists only after the context
// it is built from.
class MainWindowChooser final : public marnock::FileChooser {
 public:
  std::optional<marnock::ChosenFile> chooseFile(marnock::FileDialogKind kind,
                                                const std::string& initialLocation) override {
    marnock::QtFileChooser chooser(owner);
    chooser.setFormatStore(settings);
    if (owner != nullptr) chooser.setDocumentPath(owner->document().documentPath());
    return chooser.chooseFile(kind, initialLocation);
  }
  marnock::Form1* owner = nullptr;
  marnock::SettingStore* settings = nullptr;
};

}  // namespace

int main(int argc, char* argv[]) {
#ifdef SIGXFSZ
  // A write past the file-size limit (ulimit -f), of a list or of the settings,
  // fails as a full disk does instead of ending the program with unsaved clips.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  QApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QString::fromLatin1(marnock::kSettingsOrganisation));
  QCoreApplication::setApplicationName(QString::fromLatin1(marnock::kSettingsApplication));

  marnock::Settings settings;
  // Every window is built in the language "lang" names; Qt's own dialogs and buttons speak
  // it too (Russian unless English is chosen).
  marnock::installLanguage(app, marnock::storedLanguage(settings));
  marnock::installFontSubstitutes();

  const std::unique_ptr<marnock::ToneOutput> tones = marnock::makeSystemToneOutput();
  marnock::Flags flags;
  marnock::TimeCodeState timeCodes;
  const marnock::Beeper beeper(*tones, flags);
  marnock::QtPrompt prompt;
  MainWindowChooser chooser;
  chooser.settings = &settings;
  marnock::QtDesktop desktop(prompt,
                             QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));

  marnock::Form1 form(
      marnock::Form1Context{timeCodes, flags, beeper, prompt, settings, chooser, desktop});
  prompt.setOwner(&form);
  chooser.owner = &form;
  // Centred before start-up, so a message about the list stands where the window will.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    form.move(area.center() - form.rect().center());
  }
  // The crash journal lives with the user's data of this program.
  form.setJournalFolder(
      marnock::fromQt(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
  form.startUp(marnock::batchListFromCommandLine(QCoreApplication::arguments()),
               QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));

  form.show();
  // A keyboard-first tool: typing goes into the IN box from the first moment.
  form.activateWindow();
  return QApplication::exec();
}
