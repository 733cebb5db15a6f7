#pragma once
// How far a long read of a file has come and whether it is to stop: written by the thread
// that reads, read (and cancelled) by the one that shows it. Plain atomics, so neither
// waits for the other.

#include <atomic>
#include <cstdint>

namespace marnock {

class ReadProgress {
 public:
  /// The whole read, in thousandths.
  static constexpr int kWhole = 1000;
  /// The stages of a read on that scale: loading the file's bytes, then reading them.
  static constexpr int kLoadFrom = 0;
  static constexpr int kParseFrom = 200;

  ReadProgress() = default;
  virtual ~ReadProgress() = default;
  ReadProgress(const ReadProgress&) = delete;
  ReadProgress& operator=(const ReadProgress&) = delete;

  /// Asks the read to stop; any thread. It stops at its next look, within a few
  /// milliseconds, and reports that it was cancelled.
  void cancel() noexcept { cancel_.store(true, std::memory_order_relaxed); }
  bool cancelled() const noexcept { return cancel_.load(std::memory_order_relaxed); }

  /// How much of the read is done, 0 ... kWhole thousandths.
  int done() const noexcept { return done_.load(std::memory_order_relaxed); }

  /// The reading thread has passed part of whole (bytes, lines) of the stage that runs from
  /// the thousandth from up to the thousandth to. Never goes back.
  void reach(int from, int to, std::uint64_t part, std::uint64_t whole) noexcept {
    int at = to;
    if (whole > 0 && part < whole)
      at = from + static_cast<int>(static_cast<double>(to - from) * static_cast<double>(part) /
                                   static_cast<double>(whole));
    if (at > done_.load(std::memory_order_relaxed)) {
      done_.store(at, std::memory_order_relaxed);
      reached(at);
    }
  }

 protected:
  /// Told on the reading thread each time the read is further on (at, thousandths).
  virtual void reached(int at) noexcept { (void)at; }

 private:
  std::atomic<bool> cancel_{false};
  std::atomic<int> done_{0};
};

/// The looks a reading loop takes at its ReadProgress: every 256th step by default, so the
/// cost stays far below that of the step itself. Without a progress it never stops a read.
class ProgressLook {
 public:
  /// For a stage of progress from thousandth from to thousandth to, whole bytes or lines long;
  /// a look every everyLog2-th power of two steps (0: at every step, for steps of megabytes).
  ProgressLook(ReadProgress* progress, int from, int to, std::uint64_t whole,
               unsigned everyLog2 = 8) noexcept
      : progress_(progress), from_(from), to_(to), whole_(whole), mask_((1u << everyLog2) - 1) {}

  /// One step of the loop, at part of whole; true when the read is to stop. The first step
  /// looks too, so a read cancelled before it began stops at once.
  bool stop(std::uint64_t part) noexcept {
    if (progress_ == nullptr || (steps_++ & mask_) != 0) return false;
    progress_->reach(from_, to_, part, whole_);
    return progress_->cancelled();
  }
  /// The end of the stage: progress to its end; true when the read was cancelled meanwhile.
  bool end() noexcept {
    if (progress_ == nullptr) return false;
    if (progress_->cancelled()) return true;
    progress_->reach(from_, to_, whole_, whole_);
    return progress_->cancelled();
  }

 private:
  ReadProgress* progress_;
  int from_;
  int to_;
  std::uint64_t whole_;
  unsigned mask_;
  unsigned steps_ = 0;
};

}  // namespace marnock
