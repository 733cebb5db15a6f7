#pragma once
// The hand-off of a saved batch list to the program the desktop associates with it.

#include <core/userprompt.h>
#include <document/documentcommands.h>

#include <QString>
#include <functional>

namespace marnock {

/// The desktop entry this program is installed under on Linux.
inline constexpr const char* kDesktopEntryId = "marnock.desktop";

/// Whether the handler the desktop names for a file is this program itself:
/// handler is a desktop entry id (Linux, compared exactly with desktopEntryId) or
/// a program's path (Windows, compared with programPath without regard to case or
/// to the kind of slash). An empty handler is nobody.
bool isOwnHandler(const QString& handler, const QString& desktopEntryId,
                  const QString& programPath);

/// Who the desktop would open path with: the desktop entry id from xdg-mime on
/// Linux, the program's path from the shell's associations on Windows; empty when
/// nothing is associated or the question cannot be asked.
QString associatedHandler(const QString& path);

class QtDesktop final : public Desktop {
 public:
  using HandlerLookup = std::function<QString(const QString& path)>;

  /// programPath: this program's own file, native separators.
  QtDesktop(UserPrompt& prompt, QString programPath, HandlerLookup lookup = associatedHandler);
  /// Opens the file with its program, unless that program is this one: a second
  /// copy of the editor is no hand-off, so the user is told that no editing
  /// program is associated with the file.
  void openDocument(const std::string& path) override;

 private:
  UserPrompt& prompt_;
  QString programPath_;
  HandlerLookup lookup_;
};

}  // namespace marnock
