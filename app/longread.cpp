#include "app/longread.h"

#include <messages/failuretexts.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "app/qtext.h"

namespace marnock {

namespace {

/// How often the dialog's bar follows the progress and the end of the read is looked for.
constexpr std::chrono::milliseconds kTick{40};

/// While a read runs: what the user does to the program's windows is held back, except
/// what goes to the progress dialog; Esc anywhere stops the read.
class InputGate final : public QObject {
 public:
  InputGate(ReadProgress& progress, const QPointer<QProgressDialog>& dialog)
      : progress_(progress), dialog_(dialog) {
    qApp->installEventFilter(this);
  }
  ~InputGate() override { qApp->removeEventFilter(this); }
  InputGate(const InputGate&) = delete;
  InputGate& operator=(const InputGate&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
          progress_.cancel();
          return true;
        }
        [[fallthrough]];
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::DragEnter:
      case QEvent::DragMove:
      case QEvent::Drop:
        if (inDialog(watched)) return false;
        // Taken as handled, so no shortcut of the window runs for it either.
        event->accept();
        return true;
      case QEvent::Close:
        // The platform's close of a window waits for the read; the program's own closes do not.
        return event->spontaneous() && !inDialog(watched);
      default:
        return false;
    }
  }

 private:
  bool inDialog(QObject* watched) const {
    const QWidget* dialog = dialog_.data();
    if (dialog == nullptr) return false;
    for (QObject* o = watched; o != nullptr; o = o->parent())
      if (o == dialog) return true;
    // The dialog's own window (QWindow) is no QObject child of the dialog.
    const auto* widget = qobject_cast<QWidget*>(watched);
    return widget == nullptr && static_cast<QObject*>(dialog->windowHandle()) == watched;
  }

  ReadProgress& progress_;
  const QPointer<QProgressDialog>& dialog_;
};

}  // namespace

bool QtLongRead::run(const std::string& path, const std::function<void(ReadProgress&)>& work) {
  ReadProgress progress;
  std::atomic<bool> finished{false};
  std::exception_ptr failure;
  QEventLoop loop;
  const InputGate gate(progress, dialog_);
  std::thread worker;
  try {
    worker = std::thread([&] {
      try {
        work(progress);
      } catch (...) {
        failure = std::current_exception();
      }
      finished.store(true, std::memory_order_release);
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: the read runs here, the window still until it ends.
    work(progress);
    return !progress.cancelled();
  }

  QElapsedTimer clock;
  clock.start();
  QTimer tick;
  tick.setInterval(kTick);
  QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
    if (finished.load(std::memory_order_acquire)) {
      loop.quit();
      return;
    }
    if (!dialog_ && !progress.cancelled() &&
        clock.elapsed() >= static_cast<qint64>(showAfter_.count())) {
      auto* dialog = new QProgressDialog(owner_.data());
      dialog->setWindowTitle(toQt(path));
      dialog->setLabelText(toQt(readProgressText()));
      dialog->setCancelButtonText(QCoreApplication::translate("marnock::QtLongRead", "Отмена"));
      dialog->setRange(0, ReadProgress::kWhole);
      dialog->setWindowModality(Qt::ApplicationModal);
      dialog->setMinimumDuration(0);
      dialog->setAutoClose(false);
      dialog->setAutoReset(false);
      dialog->setMinimumWidth(360);
      QObject::connect(dialog, &QProgressDialog::canceled, dialog,
                       [&progress] { progress.cancel(); });
      dialog_ = dialog;
      dialog->setValue(progress.done());
      dialog->show();
    }
    if (dialog_ && !progress.cancelled()) dialog_->setValue(progress.done());
  });
  tick.start();
  while (!finished.load(std::memory_order_acquire)) loop.exec();
  tick.stop();
  worker.join();
  delete dialog_.data();
  if (failure) std::rethrow_exception(failure);
  return !progress.cancelled();
}

}  // namespace marnock
