#pragma once
// Stand-ins for the file dialogs and the desktop of the document commands, which can write
// what the user would notice into an event log (loggingfakes.h). Only for targets that link
// marnock_document.

#include <document/documentcommands.h>

#include <cstddef>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "loggingfakes.h"

namespace marnock::testing {

/// The file dialogs answered from a queue. A dialog that finds no answer queued is
/// cancelled and counted as unexpected, so a test can fail on it. Each dialog goes into the
/// log as "open dialog <start>" or "save dialog <start>" (Save As and Export).
class ScriptedChooser final : public FileChooser {
 public:
  explicit ScriptedChooser(EventLog* log = nullptr) : log_(log) {}
  struct Call {
    bool openMode = false;
    std::string initialLocation;
  };
  /// The dialog's next result, nothing meaning cancelled; type is the file type chosen
  /// with it. Without a type the answer is the batch list, or for Export the format of the
  /// path's extension (the first format when none).
  void expect(std::optional<std::string> result, const ClipFormat* type = nullptr) {
    results_.push_back({std::move(result), type});
  }
  std::optional<ChosenFile> chooseFile(FileDialogKind kind,
                                       const std::string& initialLocation) override {
    const bool openMode = kind == FileDialogKind::Open;
    if (log_)
      log_->push_back(std::string(openMode ? "open dialog " : "save dialog ") + initialLocation);
    calls.push_back({openMode, initialLocation});
    if (results_.empty()) {
      ++unexpected;
      return std::nullopt;
    }
    auto [path, type] = std::move(results_.front());
    results_.pop_front();
    if (!path) return std::nullopt;
    if (!type && kind == FileDialogKind::Export) type = clipFormatForPath(*path);
    if (!type && kind == FileDialogKind::Export) type = clipFormats().front();
    return ChosenFile{std::move(*path), type};
  }
  /// Answers queued but never asked for.
  std::size_t pending() const { return results_.size(); }
  /// Drops the answers still queued.
  void clear() { results_.clear(); }

  std::vector<Call> calls;
  int unexpected = 0;

 private:
  struct Result {
    std::optional<std::string> path;
    const ClipFormat* type = nullptr;
  };
  EventLog* log_;
  std::deque<Result> results_;
};

/// Records the documents handed to the desktop and whether each was there by then; each
/// goes into the log as "desktop <path>".
class RecordingDesktop final : public Desktop {
 public:
  explicit RecordingDesktop(EventLog* log = nullptr) : log_(log) {}
  void openDocument(const std::string& path) override {
    if (log_) log_->push_back("desktop " + path);
    opened.push_back(path);
    existedWhenOpened.push_back(std::filesystem::exists(path));
  }
  std::vector<std::string> opened;
  std::vector<bool> existedWhenOpened;

 private:
  EventLog* log_;
};

}  // namespace marnock::testing
