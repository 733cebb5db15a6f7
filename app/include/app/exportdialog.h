#pragma once
// The grid's "Экспорт…" in the program's own look: the caption, the five interchange formats
// in a list (every row in sight, the arrows move), the file's path in a teal field below it
// with "Обзор…" beside it, and ОК / Отмена. The path starts as the folder, the list's name and
// the selected format's extension; as the selection moves, a trailing extension of a format
// follows it, any other name stays as typed. Enter, in the list or the field, takes; Esc
// cancels; ОК is disabled (and Enter does nothing) while the field holds no name.

#include <document/documentcommands.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/look.h"

class QLineEdit;
class QListWidget;
class QPushButton;

namespace marnock {

class ExportDialog : public LookDialog {
  Q_OBJECT
 public:
  /// Shows the system's save dialog over window for format's type (first among the types),
  /// starting in the folder of location; the path and the type chosen there, nothing when
  /// cancelled.
  using Browse = std::function<std::optional<ChosenFile>(QWidget* window, const ClipFormat& format,
                                                         const std::string& location)>;

  /// folder: where the file goes unless another is typed or browsed (UTF-8, native
  /// separators or "/"); listName: the file's name without its extension; formatId: the
  /// format selected at first (the first one when it is none's).
  ExportDialog(const std::string& folder, const std::string& listName, std::string_view formatId,
               Browse browse, QWidget* parent);

  /// The full native path in the field (a bare name taken in folder) and the format
  /// selected; nothing while the field holds no name.
  std::optional<ChosenFile> chosen() const;

  QListWidget* formatList() const { return list_; }
  QLineEdit* nameField() const { return name_; }

 private:
  const ClipFormat* selectedFormat() const;
  /// The selected format's extension in place of a trailing format extension of the path.
  void followFormat();
  void browseForFile();
  void updateOk();

  QString folder_;
  Browse browse_;
  QListWidget* list_ = nullptr;
  QLineEdit* name_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace marnock
