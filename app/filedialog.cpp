#include "app/filedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include "app/qtext.h"

namespace marnock {

std::optional<std::string> QtFileChooser::choose(bool openMode,
                                                 const std::string& initialLocation) {
  QFileDialog dialog(owner_, openMode ? QStringLiteral("Open - Marnock v1.3")
                                      : QStringLiteral("Save As - Marnock v1.3"));
  // Qt's own dialog looks the same on every desktop and speaks Russian through
  // the translations main loads; the native one would do neither reliably.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The commands ask before replacing a file and report a missing one
  // themselves, and add ".pbl" by their own rule.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilter(QStringLiteral("Adobe Premiere Batchlist (*.pbl)"));
  // Names in columns, as the classic system dialogs open; the detail view is a
  // click away.
  dialog.setViewMode(QFileDialog::List);

  const QString location = toQt(initialLocation);
  const QFileInfo info(location);
  if (location.isEmpty() || info.isDir() || location.endsWith(QLatin1Char('/')) ||
      location.endsWith(QLatin1Char('\\'))) {
    dialog.setDirectory(location);
  } else {
    // A named document's full path: the dialog opens in its folder.
    dialog.setDirectory(info.absolutePath());
  }
  // The name field starts blank, so Enter alone does not pick the current file.
  dialog.selectFile(QString());

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return fromQt(QDir::toNativeSeparators(files.constFirst()));
}

}  // namespace marnock
