#pragma once
// The Open and Save As dialogs of the document commands, on Qt's own file dialog.

#include <document/documentcommands.h>

class QWidget;

namespace marnock {

class QtFileChooser final : public FileChooser {
 public:
  /// owner: the main window, over which the dialog is modal.
  explicit QtFileChooser(QWidget* owner) : owner_(owner) {}
  std::optional<std::string> choose(bool openMode, const std::string& initialLocation) override;

 private:
  QWidget* owner_;
};

}  // namespace marnock
