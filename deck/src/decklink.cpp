#include "deck/decklink.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <system_error>

#include "deck/bcdtime.h"

namespace marnock::deck {

namespace {

/// Events kept for a window that does not take them; the oldest go first.
constexpr std::size_t kMaxEvents = 1000;
/// Nothing an old reply says about the speed counts beyond this.
constexpr auto kSpeedWindow = std::chrono::milliseconds(400);

/// The time bytes take on the line at 38400 baud, 11 bits each (start, 8 data, parity, stop).
Clock::duration lineTime(std::size_t bytes) {
  return std::chrono::microseconds(static_cast<int64_t>(bytes) * 11 * 1'000'000 / 38400);
}

double framesPerSecond(FrameRate rate) {
  return static_cast<double>(rate.numerator()) / rate.denominator();
}

DeckFault faultOf(LineOutcome outcome) {
  switch (outcome) {
    case LineOutcome::Ok:
      return DeckFault::None;
    case LineOutcome::NoSuchPath:
      return DeckFault::NoSuchPath;
    case LineOutcome::NoAccess:
      return DeckFault::NoAccess;
    case LineOutcome::Busy:
      return DeckFault::Busy;
    case LineOutcome::NotSerial:
      return DeckFault::NotSerial;
    case LineOutcome::OpenFailed:
      return DeckFault::OpenFailed;
    case LineOutcome::Unplugged:
      return DeckFault::Unplugged;
    case LineOutcome::IoFailed:
      return DeckFault::IoFailed;
  }
  return DeckFault::IoFailed;
}

}  // namespace

int32_t frameAt(const TimeAnchor& anchor, Clock::time_point now, FrameRate rate) noexcept {
  const int64_t day = framesPerDay(rate);
  const double seconds = std::chrono::duration<double>(now - anchor.at).count();
  const auto moved =
      static_cast<int64_t>(std::floor(seconds * framesPerSecond(rate) * anchor.speed + 0.5));
  int64_t frames = (anchor.frames + moved) % day;
  if (frames < 0) frames += day;
  return static_cast<int32_t>(frames);
}

struct DeckLink::Exchange {
  enum class Outcome : uint8_t { Reply, NoAnswer, Garbage, LineLost };
  Outcome outcome = Outcome::NoAnswer;
  Block reply;
  Clock::time_point at{};
};

DeckLink::DeckLink(DeckOptions options) : options_(std::move(options)) {
  options_.retries = std::max(options_.retries, 0);
  options_.statusEvery = std::max(options_.statusEvery, 1);
}

DeckLink::~DeckLink() { close(); }

bool DeckLink::start() {
  if (thread_.joinable()) return false;
  stopping_ = false;
  {
    std::lock_guard lock(mutex_);
    state_ = DeckState{};
    state_.link = LinkState::Opening;
    anchor_.reset();
  }
  try {
    thread_ = std::thread([this] { run(); });
  } catch (const std::system_error&) {
    std::lock_guard lock(mutex_);
    state_.link = LinkState::Stopped;
    return false;
  }
  return true;
}

void DeckLink::close() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
  line_.reset();
  std::lock_guard lock(mutex_);
  state_.link = LinkState::Stopped;
  anchor_.reset();
  for (const TransportCommand& command : commands_) {
    DeckEvent event;
    event.kind = DeckEvent::Kind::CommandDone;
    event.command = command;
    event.outcome = CommandOutcome::LineDown;
    events_.push_back(event);
  }
  commands_.clear();
}

void DeckLink::send(const TransportCommand& command) {
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() || stopping_) {
      DeckEvent event;
      event.kind = DeckEvent::Kind::CommandDone;
      event.command = command;
      event.outcome = CommandOutcome::LineDown;
      events_.push_back(event);
      return;
    }
    commands_.push_back(command);
  }
  wake_.notify_all();
}

Stamp DeckLink::stampAt(Clock::time_point instant) const {
  std::lock_guard lock(mutex_);
  Stamp stamp;
  if (state_.link != LinkState::Connected) return stamp;
  stamp.outcome = StampOutcome::NoTimeCode;
  if (!anchor_ || instant - anchor_->at > options_.staleAfter) return stamp;
  stamp.outcome = StampOutcome::Ok;
  stamp.frames = frameAt(*anchor_, instant, options_.rate);
  return stamp;
}

DeckState DeckLink::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

std::vector<DeckEvent> DeckLink::takeEvents() {
  std::lock_guard lock(mutex_);
  std::vector<DeckEvent> taken;
  taken.swap(events_);
  return taken;
}

void DeckLink::push(const DeckEvent& event) {
  if (events_.size() >= kMaxEvents) events_.erase(events_.begin());
  events_.push_back(event);
}

bool DeckLink::waitFor(std::chrono::milliseconds time) {
  std::unique_lock lock(mutex_);
  wake_.wait_for(lock, time, [this] { return stopping_.load() || !commands_.empty(); });
  return !stopping_;
}

Clock::duration DeckLink::pollPeriod() const {
  if (options_.pollInterval.count() > 0) return options_.pollInterval;
  return std::chrono::nanoseconds(static_cast<int64_t>(options_.rate.denominator()) *
                                  1'000'000'000 / options_.rate.numerator());
}

void DeckLink::setFault(DeckFault fault, int systemError, uint8_t nakBits) {
  std::lock_guard lock(mutex_);
  const bool line = fault != DeckFault::NoAnswer && fault != DeckFault::Garbage &&
                    fault != DeckFault::Nak && fault != DeckFault::NoTimeCode;
  const LinkState link = line ? LinkState::Opening
                         : fault == DeckFault::NoAnswer || fault == DeckFault::Garbage
                             ? LinkState::Connecting
                             : state_.link;
  const bool changed = state_.fault != fault || state_.link != link;
  state_.fault = fault;
  state_.systemError = systemError;
  if (nakBits != 0) state_.nakBits = nakBits;
  state_.link = link;
  if (link != LinkState::Connected) anchor_.reset();
  if (changed) {
    DeckEvent event;
    event.kind = DeckEvent::Kind::Fault;
    event.fault = fault;
    event.systemError = systemError;
    event.nakBits = nakBits;
    push(event);
  }
}

void DeckLink::setConnected() {
  std::lock_guard lock(mutex_);
  const bool changed = state_.link != LinkState::Connected;
  state_.link = LinkState::Connected;
  if (state_.fault != DeckFault::NoTimeCode) state_.fault = DeckFault::None;
  state_.systemError = 0;
  if (changed) {
    state_.fault = DeckFault::None;
    DeckEvent event;
    event.kind = DeckEvent::Kind::Connected;
    push(event);
  }
}

void DeckLink::lineLost(const LineResult& result) {
  line_.reset();
  parser_.clear();
  setFault(faultOf(result.outcome), result.systemError, 0);
}

bool DeckLink::openLine() {
  OpenedLine opened = openSerialLine(options_.path);
  if (!opened.line) {
    setFault(faultOf(opened.result.outcome), opened.result.systemError, 0);
    return false;
  }
  line_ = std::move(opened.line);
  parser_.clear();
  std::lock_guard lock(mutex_);
  state_.link = LinkState::Connecting;
  return true;
}

DeckLink::Exchange DeckLink::exchange(const Block& block) {
  Exchange exchange;
  const std::vector<uint8_t> bytes = encode(block);
  bool garbage = false;
  std::array<uint8_t, 64> buffer{};
  for (int attempt = 0; attempt <= options_.retries && !stopping_; ++attempt) {
    // A reply that came too late, or garbage, must not pass for the answer to this block.
    line_->discardInput();
    parser_.clear();
    parser_.resetSkipped();
    const LineResult written = line_->write(bytes, std::chrono::milliseconds(50));
    ++blocksSent_;
    if (written.outcome != LineOutcome::Ok) {
      lineLost(written);
      exchange.outcome = Exchange::Outcome::LineLost;
      return exchange;
    }
    const auto deadline = Clock::now() + options_.replyTimeout + lineTime(bytes.size() + kMaxBlock);
    for (;;) {
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) break;
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(left);
      const LineResult got = line_->read(buffer, wait);
      if (got.outcome != LineOutcome::Ok) {
        lineLost(got);
        exchange.outcome = Exchange::Outcome::LineLost;
        return exchange;
      }
      if (got.bytes == 0) continue;
      parser_.feed(std::span<const uint8_t>(buffer.data(), got.bytes));
      const Parsed parsed = parser_.next();
      if (parsed.outcome == ParseOutcome::Block) {
        exchange.outcome = Exchange::Outcome::Reply;
        exchange.reply = parsed.block;
        exchange.at = Clock::now();
        return exchange;
      }
    }
    if (parser_.skipped() > 0 || parser_.held() > 0) garbage = true;
  }
  exchange.outcome = garbage ? Exchange::Outcome::Garbage : Exchange::Outcome::NoAnswer;
  return exchange;
}

bool DeckLink::connect() {
  const Exchange e = exchange(deviceTypeRequest());
  switch (e.outcome) {
    case Exchange::Outcome::LineLost:
      return false;
    case Exchange::Outcome::NoAnswer:
      setFault(DeckFault::NoAnswer, 0, 0);
      return false;
    case Exchange::Outcome::Garbage:
      setFault(DeckFault::Garbage, 0, 0);
      return false;
    case Exchange::Outcome::Reply:
      break;
  }
  {
    std::lock_guard lock(mutex_);
    if (const auto type = deviceTypeOf(e.reply)) state_.deviceType = *type;
  }
  statusFresh_ = false;
  reference_.reset();
  setConnected();
  return true;
}

double DeckLink::currentSpeed(const TimeAnchor& latest) {
  const auto measured = [&]() -> double {
    if (!reference_ || latest.at <= reference_->at) return 0;
    const int64_t day = framesPerDay(options_.rate);
    int64_t moved = latest.frames - reference_->frames;
    // Across midnight the shorter way round.
    if (moved > day / 2) moved -= day;
    if (moved < -day / 2) moved += day;
    const double seconds = std::chrono::duration<double>(latest.at - reference_->at).count();
    return moved / (seconds * framesPerSecond(options_.rate));
  };
  std::optional<DeckStatus> status;
  {
    std::lock_guard lock(mutex_);
    status = state_.status;
  }
  if (!statusFresh_ || !status) return speedKnown_ ? commandedSpeed_ : measured();
  if (status->stopped || status->still || status->tapeOut) return 0;
  if (status->fastForward || status->rewinding) return measured();
  if (status->jog || status->var || status->shuttle)
    return speedKnown_ && (commandedSpeed_ < 0) == status->reverse ? commandedSpeed_ : measured();
  if (status->playing) return 1;
  return speedKnown_ ? commandedSpeed_ : measured();
}

void DeckLink::takeTime(const Exchange& e) {
  const auto time = timeDataOf(e.reply);
  const auto decoded = time ? decodeBcdTime(time->bcd, options_.rate) : std::nullopt;
  if (!decoded) {
    const auto nak = nakBitsOf(e.reply);
    setFault(DeckFault::NoTimeCode, 0, nak ? *nak : 0);
    return;
  }
  TimeAnchor latest{decoded->frames, e.at, 0};
  latest.speed = currentSpeed(latest);
  if (!reference_ || e.at - reference_->at > kSpeedWindow) reference_ = lastReply_;
  if (!reference_) reference_ = latest;
  lastReply_ = latest;
  std::lock_guard lock(mutex_);
  anchor_ = latest;
  state_.speed = latest.speed;
  if (state_.fault == DeckFault::NoTimeCode) {
    state_.fault = DeckFault::None;
    DeckEvent event;
    event.kind = DeckEvent::Kind::Connected;
    push(event);
  }
}

void DeckLink::poll(bool askStatus) {
  const Exchange e = exchange(askStatus ? statusSense(0, 3) : currentTimeSense(options_.timeSense));
  switch (e.outcome) {
    case Exchange::Outcome::LineLost:
      return;
    case Exchange::Outcome::NoAnswer:
      setFault(DeckFault::NoAnswer, 0, 0);
      return;
    case Exchange::Outcome::Garbage:
      setFault(DeckFault::Garbage, 0, 0);
      return;
    case Exchange::Outcome::Reply:
      break;
  }
  if (!askStatus) {
    takeTime(e);
    return;
  }
  // A deck without the status sense NAKs it; the time goes on without.
  if (const auto status = statusOf(e.reply)) {
    std::lock_guard lock(mutex_);
    state_.status = *status;
    statusFresh_ = true;
  }
}

void DeckLink::doCommand(const TransportCommand& command) {
  DeckEvent done;
  done.kind = DeckEvent::Kind::CommandDone;
  done.command = command;
  std::optional<Block> block;
  double speed = 0;
  bool known = true;
  switch (command.kind) {
    case Transport::Play:
      block = play();
      speed = 1;
      break;
    case Transport::Stop:
      block = stop();
      break;
    case Transport::FastForward:
      block = fastForward();
      known = false;
      break;
    case Transport::Rewind:
      block = rewind();
      known = false;
      break;
    case Transport::Jog:
    case Transport::Var:
    case Transport::Shuttle: {
      const Motion motion = command.kind == Transport::Jog   ? Motion::Jog
                            : command.kind == Transport::Var ? Motion::Var
                                                             : Motion::Shuttle;
      const SpeedData data = speedDataOf(command.speed, command.fineSpeed);
      block = moveAt(motion, command.speed < 0, data);
      speed = command.speed < 0 ? -playSpeedOf(data) : playSpeedOf(data);
      break;
    }
    case Transport::CueUp:
      block = cueUpWithData(command.frames, options_.rate);
      break;
  }
  if (!block) {
    done.outcome = CommandOutcome::BadTime;
    std::lock_guard lock(mutex_);
    push(done);
    return;
  }
  const Exchange e = exchange(*block);
  switch (e.outcome) {
    case Exchange::Outcome::LineLost:
      done.outcome = CommandOutcome::LineDown;
      break;
    case Exchange::Outcome::NoAnswer:
      done.outcome = CommandOutcome::NoAnswer;
      setFault(DeckFault::NoAnswer, 0, 0);
      break;
    case Exchange::Outcome::Garbage:
      done.outcome = CommandOutcome::Garbage;
      setFault(DeckFault::Garbage, 0, 0);
      break;
    case Exchange::Outcome::Reply:
      if (isAck(e.reply)) {
        done.outcome = CommandOutcome::Done;
        commandedSpeed_ = speed;
        speedKnown_ = known;
        statusFresh_ = false;
        reference_.reset();
        lastReply_.reset();
        std::lock_guard lock(mutex_);
        // From now on the time is counted at the new speed.
        if (anchor_) {
          const Clock::time_point now = Clock::now();
          anchor_ = TimeAnchor{frameAt(*anchor_, now, options_.rate), now, known ? speed : 0};
          state_.speed = anchor_->speed;
        }
      } else if (const auto nak = nakBitsOf(e.reply)) {
        done.outcome = CommandOutcome::Nak;
        done.nakBits = *nak;
        std::lock_guard lock(mutex_);
        state_.nakBits = *nak;
      } else {
        done.outcome = CommandOutcome::Garbage;
      }
      break;
  }
  std::lock_guard lock(mutex_);
  push(done);
}

void DeckLink::failQueued() {
  std::lock_guard lock(mutex_);
  for (const TransportCommand& command : commands_) {
    DeckEvent event;
    event.kind = DeckEvent::Kind::CommandDone;
    event.command = command;
    event.outcome = CommandOutcome::LineDown;
    push(event);
  }
  commands_.clear();
}

void DeckLink::run() {
  Clock::time_point nextPoll = Clock::now();
  uint64_t polls = 0;
  bool connected = false;
  while (!stopping_) {
    cpuNs_ = threadCpuTime().count();
    if (!line_) {
      connected = false;
      if (!openLine()) {
        failQueued();
        waitFor(options_.reconnectInterval);
        continue;
      }
    }
    if (!connected) {
      connected = connect();
      if (!connected) {
        failQueued();
        if (line_) waitFor(options_.reconnectInterval);
        continue;
      }
      nextPoll = Clock::now();
      polls = 0;
    }
    std::optional<TransportCommand> command;
    {
      std::lock_guard lock(mutex_);
      if (!commands_.empty()) {
        command = commands_.front();
        commands_.pop_front();
      }
    }
    if (command) {
      doCommand(*command);
    } else if (Clock::now() >= nextPoll) {
      // The status goes first, so that the first times are counted at the deck's own speed.
      poll(polls % static_cast<uint64_t>(options_.statusEvery) == 0);
      ++polls;
      nextPoll += pollPeriod();
      if (nextPoll < Clock::now()) nextPoll = Clock::now() + pollPeriod();
    } else {
      std::unique_lock lock(mutex_);
      wake_.wait_until(lock, nextPoll, [this] { return stopping_.load() || !commands_.empty(); });
    }
    std::lock_guard lock(mutex_);
    connected = state_.link == LinkState::Connected;
  }
  cpuNs_ = threadCpuTime().count();
}

}  // namespace marnock::deck
