#pragma once
// A tape deck of our own on a pseudo-terminal, answering the 9-pin protocol on a thread: it
// keeps time at its play speed on the steady clock, obeys the transport commands, cues to a
// time, answers the device type, the current time and the status, NAKs a bad checksum or a
// command it does not know, and can be told to fall silent, to answer garbage, or to hang up
// and be plugged in again. Its line is reached at path(), a symbolic link to the pty's slave.

#include <core/framerate.h>
#include <deck/decklink.h>
#include <deck/protocol.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marnock::deck::test {

/// How the simulator answers.
enum class SimReplies : uint8_t {
  Normal,
  Silent,         ///< reads and answers nothing
  GarbageOnly,    ///< answers with bytes that make no block
  GarbageBefore,  ///< garbage, then the right reply
  Split,          ///< the reply a byte at a time, with pauses between
  Twice,          ///< the reply twice in one write
  NakAll,         ///< a NAK with nakBits() to every block
};

struct SimOptions {
  FrameRate rate{};
  int32_t startFrames = 10 * 3600 * 25;  ///< where the tape stands at first (frames at rate)
  uint16_t deviceType = 0x2025;
  bool offersTime = true;  ///< false: the current time sense is NAKed as unknown
  /// How fast fast forward and rewind wind, times normal play.
  double windSpeed = 20;
};

class DeckSimulator {
 public:
  explicit DeckSimulator(SimOptions options = {});
  ~DeckSimulator();
  DeckSimulator(const DeckSimulator&) = delete;
  DeckSimulator& operator=(const DeckSimulator&) = delete;

  /// Makes the pty, the link and the thread; false when any of them cannot be had.
  bool start();
  const std::string& path() const { return path_; }

  void setReplies(SimReplies replies, uint8_t nakBits = 0);
  void setTimeOffered(bool offered);
  /// Closes the pty's master (the line reads EIO) and removes the link.
  void hangUp();
  /// A new pty at path().
  bool plugIn();

  /// The frame on the tape at the instant.
  int32_t framesAt(Clock::time_point instant) const;
  double speed() const;
  DeckStatus status() const;
  /// The blocks read, in order (with a right checksum).
  std::vector<Block> received() const;
  std::size_t checksumErrors() const { return checksumErrors_.load(); }

 private:
  enum class Op : uint8_t { None, HangUp, PlugIn, Stop };
  void run();
  void runOp(Op op);
  bool openPty();
  void closePty();
  void answer(const Block& block);
  std::vector<uint8_t> replyTo(const Block& block);
  void setMotion(double speed, const DeckStatus& status);
  void sendBytes(const std::vector<uint8_t>& bytes);

  SimOptions options_;
  std::string dir_;
  std::string path_;
  int master_ = -1;
  int slave_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
  Parser parser_{Side::Deck};
  std::atomic<std::size_t> checksumErrors_{0};

  mutable std::mutex mutex_;
  std::condition_variable opDone_;
  Op op_ = Op::None;
  bool opResult_ = false;
  SimReplies replies_ = SimReplies::Normal;
  uint8_t nakBits_ = 0;
  double anchorFrames_ = 0;
  Clock::time_point anchorAt_{};
  double speed_ = 0;
  DeckStatus status_{};
  std::vector<Block> received_;
};

}  // namespace marnock::deck::test
