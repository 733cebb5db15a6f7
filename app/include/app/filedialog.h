#pragma once
// The Open and Save As dialogs of the document commands, on Qt's own file dialog, and the
// Export window in the program's own look (its "Обзор…" on Qt's file dialog).

#include <core/settingstore.h>
#include <document/documentcommands.h>

#include <QString>
#include <string>

class QWidget;

namespace marnock {

/// A format as the dialogs name it among the file types: "Avid ALE (*.ale)".
QString formatFileType(const ClipFormat& format);

class QtFileChooser final : public FileChooser {
 public:
  /// owner: the main window, over which the dialog is modal.
  explicit QtFileChooser(QWidget* owner) : owner_(owner) {}
  /// Open and Save As: the file dialog with its types, "Adobe Premiere Batchlist (*.pbl)"
  /// first, then (Open) the interchange formats; Export: the ExportDialog proposing the list's
  /// name in initialLocation, the format used last selected. The answer carries the type
  /// chosen.
  std::optional<ChosenFile> chooseFile(FileDialogKind kind,
                                       const std::string& initialLocation) override;

  /// Where Export keeps the format used last (under kExportFormatKey); none: the first.
  void setFormatStore(SettingStore* store) { store_ = store; }
  /// The open document's file (UTF-8); Export names its file after it ("clips" while empty).
  void setDocumentPath(std::string path) { documentPath_ = std::move(path); }

  static constexpr const char* kExportFormatKey = "exportformat";

 private:
  std::optional<ChosenFile> chooseExport(const std::string& initialLocation);

  QWidget* owner_;
  SettingStore* store_ = nullptr;
  std::string documentPath_;
};

}  // namespace marnock
