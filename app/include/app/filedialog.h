#pragma once
// The Open, Save As and Export dialogs of the document commands, on Qt's own file dialog.

#include <document/documentcommands.h>

class QWidget;

namespace marnock {

class QtFileChooser final : public FileChooser {
 public:
  /// owner: the main window, over which the dialog is modal.
  explicit QtFileChooser(QWidget* owner) : owner_(owner) {}
  /// The dialogs with their file types: "Adobe Premiere Batchlist (*.pbl)" first, then the
  /// interchange formats (Export: those alone); the answer carries the type chosen.
  std::optional<ChosenFile> chooseFile(FileDialogKind kind,
                                       const std::string& initialLocation) override;

 private:
  QWidget* owner_;
};

}  // namespace marnock
