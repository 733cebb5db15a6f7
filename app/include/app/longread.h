#pragma once
// The long read of a file as the program runs it: on a thread of its own, with the window
// painting meanwhile, and after half a second a progress dialog with "Отмена".

#include <document/documentcommands.h>

#include <QPointer>
#include <QProgressDialog>
#include <QWidget>
#include <chrono>

namespace marnock {

/// Runs a read on a worker thread while this thread goes on with its events. The user's
/// input to the program's windows waits until the read ends (Esc stops the read), so
/// nothing can change the document meanwhile; painting, timers and the like go on. A read
/// lasting longer than showAfter shows a modal dialog over owner: the path as its title,
/// "Чтение файла…", a bar of its progress and "Отмена", which, as Esc does, stops the read.
class QtLongRead final : public LongRead {
 public:
  static constexpr std::chrono::milliseconds kShowAfter{500};

  explicit QtLongRead(QWidget* owner = nullptr, std::chrono::milliseconds showAfter = kShowAfter)
      : owner_(owner), showAfter_(showAfter) {}
  void setOwner(QWidget* owner) { owner_ = owner; }

  bool run(const std::string& path, const std::function<void(ReadProgress&)>& work) override;

  /// The progress dialog while a read shows it; null otherwise.
  QProgressDialog* dialog() const { return dialog_; }

 private:
  QPointer<QWidget> owner_;
  std::chrono::milliseconds showAfter_;
  QPointer<QProgressDialog> dialog_;
};

}  // namespace marnock
