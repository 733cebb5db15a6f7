#pragma once
// A deck on a serial line, driven from a thread of its own: it connects (and connects
// again), sends the transport commands it is given, asks the current time about once a
// frame and the status a few times a second, and tells the time at any instant from the
// last reply and the play speed. Every call returns at once; what happened on the line is
// read from state() and takeEvents().

#include <core/framerate.h>
#include <deck/protocol.h>
#include <deck/serialline.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace marnock::deck {

using Clock = std::chrono::steady_clock;

struct DeckOptions {
  std::string path;  ///< the serial line (/dev/ttyUSB0, COM3)
  FrameRate rate{};  ///< the rate of the tape's time code
  TimeSense timeSense = TimeSense::LtcOrVitc;
  /// How long a reply may take after the block has gone out (the protocol allows 9 ms).
  std::chrono::milliseconds replyTimeout{10};
  /// How many times a block is sent again before the deck counts as silent.
  int retries = 3;
  /// How long between tries to open the line or to reach a silent deck.
  std::chrono::milliseconds reconnectInterval{200};
  /// How often the current time is asked; 0 for once a frame of the rate.
  std::chrono::milliseconds pollInterval{0};
  /// The status is asked instead of the time every this many polls (1 or more).
  int statusEvery = 5;
  /// A stamp from a reply older than this has no time code.
  std::chrono::milliseconds staleAfter{500};
};

/// What stands between the program and the deck, or None.
enum class DeckFault : uint8_t {
  None,
  NoSuchPath,  ///< the path names nothing
  NoAccess,    ///< not allowed to open the line
  Busy,        ///< another program holds the line
  NotSerial,   ///< the path is no serial line
  OpenFailed,  ///< the line could not be opened or set up otherwise
  Unplugged,   ///< the line went away
  IoFailed,    ///< reading or writing the line failed
  NoAnswer,    ///< the deck did not answer in time, every try
  Garbage,     ///< only bytes that make no reply came back
  Nak,         ///< the deck refused the block (nakBits say why)
  NoTimeCode,  ///< the deck answers but gives no time
};

enum class LinkState : uint8_t {
  Stopped,     ///< not started, or closed
  Opening,     ///< the line is not open (fault says why)
  Connecting,  ///< the line is open, the deck has not answered the device type yet
  Connected,   ///< the deck answers
};

/// A snapshot of the link.
struct DeckState {
  LinkState link = LinkState::Stopped;
  DeckFault fault = DeckFault::None;  ///< the last fault, None once the deck answers again
  int systemError = 0;                ///< the system's code of a line fault
  uint8_t nakBits = 0;                ///< the error bits of the last NAK
  std::optional<uint16_t> deviceType;
  std::optional<DeckStatus> status;
  double speed = 0;  ///< the play speed the time is counted at (negative: reverse)
};

/// A transport command: play, stop, fast forward, rewind, jog, var or shuttle at a speed
/// (times normal; negative for reverse), cue up to a frame.
enum class Transport : uint8_t { Play, Stop, FastForward, Rewind, Jog, Var, Shuttle, CueUp };

struct TransportCommand {
  Transport kind = Transport::Stop;
  double speed = 0;       ///< Jog, Var, Shuttle: times normal play, negative reverse
  int32_t frames = 0;     ///< CueUp: the frame at the link's rate
  bool fineSpeed = true;  ///< the two-byte speed data

  friend constexpr bool operator==(const TransportCommand&, const TransportCommand&) = default;
};

enum class CommandOutcome : uint8_t {
  Done,      ///< the deck acknowledged it
  Nak,       ///< the deck refused it (nakBits)
  NoAnswer,  ///< no reply, every try
  Garbage,   ///< nothing but garbage came back
  LineDown,  ///< the line was not connected, or went away
  BadTime,   ///< a cue-up to a frame outside a day
};

/// Something the window may want to tell: a command's outcome, the link's faults and
/// recoveries (each change once, not each try).
struct DeckEvent {
  enum class Kind : uint8_t { Connected, Fault, CommandDone };
  Kind kind = Kind::Fault;
  DeckFault fault = DeckFault::None;
  int systemError = 0;
  uint8_t nakBits = 0;
  TransportCommand command;
  CommandOutcome outcome = CommandOutcome::Done;
};

/// Why a stamp has no frame.
enum class StampOutcome : uint8_t {
  Ok,
  NoTimeCode,  ///< connected, but no time came in the last staleAfter
  LineDown,    ///< not connected (state().fault says why)
};

struct Stamp {
  StampOutcome outcome = StampOutcome::LineDown;
  int32_t frames = 0;  ///< with Ok: the frame at the instant, 0 .. framesPerDay(rate) - 1
};

/// The frame a time reply anchors, counted on at the speed to an instant.
struct TimeAnchor {
  int32_t frames = 0;
  Clock::time_point at{};
  double speed = 0;  ///< times normal play, negative reverse
};

/// The frame at now of an anchor at the rate: the frames since the anchor at the speed,
/// rounded to the nearest (the reply came somewhere within its frame), within one day.
int32_t frameAt(const TimeAnchor& anchor, Clock::time_point now, FrameRate rate) noexcept;

class DeckLink {
 public:
  explicit DeckLink(DeckOptions options);
  ~DeckLink();
  DeckLink(const DeckLink&) = delete;
  DeckLink& operator=(const DeckLink&) = delete;

  /// Starts the thread (the line is opened there); false when it is running already or no
  /// thread could be had.
  bool start();
  /// Ends the thread (within a reply timeout or so) and closes the line.
  void close();
  bool running() const { return thread_.joinable(); }

  /// Queues a transport command; its outcome comes as a CommandDone event.
  void send(const TransportCommand& command);

  /// The frame at this instant (or at), or why there is none. Any thread; takes microseconds.
  Stamp stampNow() const { return stampAt(Clock::now()); }
  Stamp stampAt(Clock::time_point instant) const;

  DeckState state() const;
  /// The events since the last call, oldest first.
  std::vector<DeckEvent> takeEvents();

  /// The processor time the link's thread has used, as it last measured.
  std::chrono::nanoseconds threadCpu() const { return std::chrono::nanoseconds(cpuNs_.load()); }
  /// The blocks sent since start (each retry counts).
  uint64_t blocksSent() const { return blocksSent_.load(); }

  const DeckOptions& options() const { return options_; }

 private:
  struct Exchange;
  void run();
  bool openLine();
  bool connect();
  Exchange exchange(const Block& block);
  void poll(bool askStatus);
  void takeTime(const Exchange& exchange);
  double currentSpeed(const TimeAnchor& latest);
  void doCommand(const TransportCommand& command);
  void failQueued();
  void lineLost(const LineResult& result);
  void setFault(DeckFault fault, int systemError, uint8_t nakBits);
  void setConnected();
  void push(const DeckEvent& event);
  bool waitFor(std::chrono::milliseconds time);
  Clock::duration pollPeriod() const;

  DeckOptions options_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int64_t> cpuNs_{0};
  std::atomic<uint64_t> blocksSent_{0};

  // The link's thread alone.
  std::unique_ptr<SerialLine> line_;
  Parser parser_{Side::Controller};
  double commandedSpeed_ = 0;
  bool speedKnown_ = true;
  bool statusFresh_ = false;             // a status came since the last command
  std::optional<TimeAnchor> reference_;  // an older reply, for the speed of fast winding
  std::optional<TimeAnchor> lastReply_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<TransportCommand> commands_;
  std::vector<DeckEvent> events_;
  DeckState state_;
  std::optional<TimeAnchor> anchor_;
};

}  // namespace marnock::deck
