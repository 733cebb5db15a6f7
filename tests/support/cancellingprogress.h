#pragma once
// A ReadProgress that asks the read to stop once it has come as far as a given thousandth,
// on the reading thread itself, so a test stops a read at a known stage every time.

#include <core/readprogress.h>

#include <atomic>

namespace marnock::testing {

class CancellingProgress final : public ReadProgress {
 public:
  /// Cancels as soon as the read reaches at (thousandths); below 0: cancelled from the start.
  explicit CancellingProgress(int at) : at_(at) {
    if (at < 0) cancel();
  }
  /// How often the read told its progress.
  int reports() const { return reports_.load(); }

 protected:
  void reached(int at) noexcept override {
    ++reports_;
    if (at >= at_) cancel();
  }

 private:
  int at_;
  std::atomic<int> reports_{0};
};

}  // namespace marnock::testing
