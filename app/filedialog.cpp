#include "app/filedialog.h"

#include <interchange/formats.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <utility>
#include <vector>

#include "app/exportdialog.h"
#include "app/qtext.h"
#include "marnock/version.h"
#include "messages/failuretexts.h"

namespace marnock {

namespace {

const QString kBatchListFilter = QStringLiteral("Adobe Premiere Batchlist (*.pbl)");

#ifdef MARNOCK_HAVE_MEDIA
/// The video files the player opens, in lower and upper case (the dialog tells case apart).
QString videoFilter() {
  static const char* const kExtensions[] = {"mov", "mp4",  "m4v", "mxf",  "mkv", "avi",
                                            "mts", "m2ts", "mpg", "mpeg", "dv",  "webm"};
  QStringList patterns;
  for (const char* extension : kExtensions) {
    const QString e = QString::fromLatin1(extension);
    patterns << QStringLiteral("*.") + e << QStringLiteral("*.") + e.toUpper();
  }
  return QCoreApplication::translate("marnock::QtFileChooser", "Видео (%1)")
      .arg(patterns.join(u' '));
}
#endif

/// Shows the dialog with the filters; the chosen path and the index of the filter chosen.
std::optional<std::pair<std::string, int>> run(QWidget* owner, bool openMode, const QString& title,
                                               const std::string& initialLocation,
                                               const QStringList& filters) {
  QFileDialog dialog(owner, title);
  // Qt's own dialog looks the same on every desktop and speaks Russian through
  // the translations main loads; the native one would do neither reliably.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  // The commands ask before replacing a file and report a missing one
  // themselves, and add ".pbl" by their own rule.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setAcceptMode(openMode ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QString());
  dialog.setNameFilters(filters);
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
  return std::make_pair(fromQt(QDir::toNativeSeparators(files.constFirst())),
                        static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
}

QString exportTitle() {
  return QCoreApplication::translate("marnock::QtFileChooser", "Экспорт - Marnock v%1")
      .arg(QLatin1String(MARNOCK_VERSION));
}

/// The system's save dialog for Export: the formats' types, preferred's first.
std::optional<ChosenFile> browseExport(QWidget* owner, const ClipFormat& preferred,
                                       const std::string& location) {
  std::vector<const ClipFormat*> types{&preferred};
  for (const ClipFormat* f : clipFormats())
    if (f != &preferred) types.push_back(f);
  QStringList filters;
  for (const ClipFormat* f : types) filters << formatFileType(*f);
  const auto chosen = run(owner, false, exportTitle(), location, filters);
  if (!chosen) return std::nullopt;
  const int index = chosen->second;
  const ClipFormat* type = index >= 0 && static_cast<std::size_t>(index) < types.size()
                               ? types[static_cast<std::size_t>(index)]
                               : &preferred;
  return ChosenFile{chosen->first, type, false};
}

}  // namespace

QString formatFileType(const ClipFormat& format) {
  return toQt(formatNameText(format.id())) + QStringLiteral(" (*.") +
         toQt(std::string(format.extension())) + QLatin1Char(')');
}

std::optional<ChosenFile> QtFileChooser::chooseExport(const std::string& initialLocation) {
  const std::string last = store_ != nullptr ? store_->readSetting(kExportFormatKey, "") : "";
  ExportDialog dialog(
      initialLocation, titleOfPath(documentPath_), last,
      [](QWidget* window, const ClipFormat& preferred, const std::string& location) {
        return browseExport(window, preferred, location);
      },
      owner_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  std::optional<ChosenFile> chosen = dialog.chosen();
  if (chosen && chosen->format != nullptr && store_ != nullptr)
    store_->writeSetting(kExportFormatKey, std::string(chosen->format->id()));
  return chosen;
}

std::optional<ChosenFile> QtFileChooser::chooseFile(FileDialogKind kind,
                                                    const std::string& initialLocation) {
  if (kind == FileDialogKind::Export) return chooseExport(initialLocation);
  QStringList filters{kBatchListFilter};
  std::vector<const ClipFormat*> types{nullptr};
  // Save As writes a batch list only; the other formats are written by Export.
  if (kind == FileDialogKind::Open) {
    for (const ClipFormat* f : clipFormats()) {
      filters << formatFileType(*f);
      types.push_back(f);
    }
  }
  // Open also takes a video, which opens in the player beside the list (where it is built).
#ifdef MARNOCK_HAVE_MEDIA
  const int videoIndex = kind == FileDialogKind::Open ? static_cast<int>(filters.size()) : -1;
  if (kind == FileDialogKind::Open) {
    filters << videoFilter();
    types.push_back(nullptr);
  }
#else
  const int videoIndex = -1;
#endif
  const QString title = kind == FileDialogKind::Open
                            ? QStringLiteral("Open - Marnock v" MARNOCK_VERSION)
                            : QStringLiteral("Save As - Marnock v" MARNOCK_VERSION);
  const auto chosen = run(owner_, kind == FileDialogKind::Open, title, initialLocation, filters);
  if (!chosen) return std::nullopt;
  const int index = chosen->second;
  const ClipFormat* type = index >= 0 && static_cast<std::size_t>(index) < types.size()
                               ? types[static_cast<std::size_t>(index)]
                               : types.front();
  return ChosenFile{chosen->first, type, index >= 0 && index == videoIndex};
}

}  // namespace marnock
