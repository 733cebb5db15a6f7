#include "decksim.h"

#include <deck/bcdtime.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace marnock::deck::test {

namespace {

double framesPerSecond(FrameRate rate) {
  return static_cast<double>(rate.numerator()) / rate.denominator();
}

/// Bytes no block of a reply begins with (group nibbles other than 1 and 7).
constexpr std::array<uint8_t, 7> kGarbage{0x55, 0xAA, 0xF0, 0x3C, 0x00, 0x2E, 0xC3};

}  // namespace

DeckSimulator::DeckSimulator(SimOptions options) : options_(options) {
  anchorFrames_ = options_.startFrames;
  anchorAt_ = Clock::now();
  status_.stopped = true;
}

DeckSimulator::~DeckSimulator() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      op_ = Op::Stop;
    }
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
    thread_.join();
  }
  closePty();
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
  if (!dir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }
}

bool DeckSimulator::openPty() {
  termios raw{};
  ::cfmakeraw(&raw);
  // A pty keeps 8 bits without parity, whatever it is told.
  raw.c_cflag |= CS8 | CLOCAL | CREAD;
  if (::openpty(&master_, &slave_, nullptr, &raw, nullptr) != 0) return false;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  const std::string pts = ::ttyname(slave_) != nullptr ? ::ttyname(slave_) : "";
  if (pts.empty()) return false;
  // Replaced at once, so that whoever opens the path finds either pty, never none.
  const std::string temporary = path_ + ".new";
  ::unlink(temporary.c_str());
  if (::symlink(pts.c_str(), temporary.c_str()) != 0) return false;
  return ::rename(temporary.c_str(), path_.c_str()) == 0;
}

void DeckSimulator::closePty() {
  if (master_ >= 0) ::close(master_);
  if (slave_ >= 0) ::close(slave_);
  master_ = slave_ = -1;
}

bool DeckSimulator::start() {
  char pattern[] = "/tmp/marnock-deck-XXXXXX";
  if (::mkdtemp(pattern) == nullptr) return false;
  dir_ = pattern;
  path_ = dir_ + "/deck";
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;
  if (!openPty()) return false;
  thread_ = std::thread([this] { run(); });
  return true;
}

void DeckSimulator::setReplies(SimReplies replies, uint8_t nakBits) {
  std::lock_guard lock(mutex_);
  replies_ = replies;
  nakBits_ = nakBits;
}

void DeckSimulator::setTimeOffered(bool offered) {
  std::lock_guard lock(mutex_);
  options_.offersTime = offered;
}

void DeckSimulator::hangUp() { runOp(Op::HangUp); }

bool DeckSimulator::plugIn() {
  runOp(Op::PlugIn);
  std::lock_guard lock(mutex_);
  return opResult_;
}

void DeckSimulator::runOp(Op op) {
  std::unique_lock lock(mutex_);
  op_ = op;
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(wake_[1], &byte, 1);
  opDone_.wait(lock, [this] { return op_ == Op::None; });
}

int32_t DeckSimulator::framesAt(Clock::time_point instant) const {
  std::lock_guard lock(mutex_);
  const double seconds = std::chrono::duration<double>(instant - anchorAt_).count();
  const double day = framesPerDay(options_.rate);
  double frames = std::floor(anchorFrames_ + seconds * framesPerSecond(options_.rate) * speed_);
  frames = std::fmod(frames, day);
  if (frames < 0) frames += day;
  return static_cast<int32_t>(frames);
}

double DeckSimulator::speed() const {
  std::lock_guard lock(mutex_);
  return speed_;
}

DeckStatus DeckSimulator::status() const {
  std::lock_guard lock(mutex_);
  return status_;
}

std::vector<Block> DeckSimulator::received() const {
  std::lock_guard lock(mutex_);
  return received_;
}

void DeckSimulator::setMotion(double speed, const DeckStatus& status) {
  // Called with the mutex held: the position so far stays, the speed changes from now.
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - anchorAt_).count();
  anchorFrames_ += seconds * framesPerSecond(options_.rate) * speed_;
  anchorAt_ = now;
  speed_ = speed;
  status_ = status;
}

std::vector<uint8_t> DeckSimulator::replyTo(const Block& block) {
  // Called with the mutex held.
  const auto ack = [] { return encode(makeBlock(Group::SystemReturn, 0x01)); };
  const auto nak = [](uint8_t bits) {
    const std::array<uint8_t, 1> data{bits};
    return encode(makeBlock(Group::SystemReturn, 0x12, data));
  };
  switch (block.group) {
    case Group::SystemControl:
      if (block.command == 0x11) {
        const std::array<uint8_t, 2> data{static_cast<uint8_t>(options_.deviceType >> 8),
                                          static_cast<uint8_t>(options_.deviceType & 0xFF)};
        return encode(makeBlock(Group::SystemReturn, 0x11, data));
      }
      break;
    case Group::Transport: {
      if (block.command == 0x31 && block.count == 4) {
        const std::array<uint8_t, 4> bcd{block.data[0], block.data[1], block.data[2],
                                         block.data[3]};
        const auto time = decodeBcdTime(bcd, options_.rate);
        if (!time) return nak(kNakUnknownCommand);
        DeckStatus cued;
        cued.still = true;
        cued.cueUpDone = true;
        setMotion(0, cued);
        anchorFrames_ = time->frames;
        return ack();
      }
      DeckStatus moving;
      if (block.count == 0) {
        switch (block.command) {
          case 0x00:
            moving.stopped = true;
            setMotion(0, moving);
            return ack();
          case 0x01:
            moving.playing = true;
            setMotion(1, moving);
            return ack();
          case 0x10:
            moving.fastForward = true;
            setMotion(options_.windSpeed, moving);
            return ack();
          case 0x20:
            moving.rewinding = true;
            moving.reverse = true;
            setMotion(-options_.windSpeed, moving);
            return ack();
          default:
            break;
        }
      }
      const unsigned way = block.command >> 4;
      const unsigned motion = block.command & 0x0F;
      if ((way == 1 || way == 2) && motion >= 1 && motion <= 3 &&
          (block.count == 1 || block.count == 2)) {
        SpeedData data{block.data[0], std::nullopt};
        if (block.count == 2) data.fine = block.data[1];
        const double speed = playSpeedOf(data);
        moving.reverse = way == 2;
        moving.jog = motion == 1;
        moving.var = motion == 2;
        moving.shuttle = motion == 3;
        moving.still = speed == 0;
        setMotion(moving.reverse ? -speed : speed, moving);
        return ack();
      }
      break;
    }
    case Group::SenseRequest:
      if (block.command == 0x0C && block.count == 1) {
        if (!options_.offersTime) return nak(kNakUnknownCommand);
        const uint8_t asked = block.data[0];
        const TimeKind kind = (asked & 0x03) == 0x02 ? TimeKind::Vitc
                              : (asked & 0x03) != 0  ? TimeKind::Ltc
                              : (asked & 0x04) != 0  ? TimeKind::Timer1
                                                     : TimeKind::Timer2;
        const Clock::time_point now = Clock::now();
        const double seconds = std::chrono::duration<double>(now - anchorAt_).count();
        const double day = framesPerDay(options_.rate);
        double frames =
            std::floor(anchorFrames_ + seconds * framesPerSecond(options_.rate) * speed_);
        frames = std::fmod(frames, day);
        if (frames < 0) frames += day;
        const auto bcd = encodeBcdTime(static_cast<int32_t>(frames), options_.rate);
        return encode(makeBlock(Group::SenseReturn, static_cast<uint8_t>(kind), *bcd));
      }
      if (block.command == 0x20 && block.count == 1) {
        const unsigned first = block.data[0] >> 4;
        const unsigned count = block.data[0] & 0x0F;
        std::array<uint8_t, 16> all{};
        const auto bytes = statusBytes(status_);
        std::copy(bytes.begin(), bytes.end(), all.begin());
        std::vector<uint8_t> data;
        for (unsigned i = 0; i < count && first + i < all.size(); ++i)
          data.push_back(all[first + i]);
        return encode(makeBlock(Group::SenseReturn, 0x20, data));
      }
      break;
    default:
      break;
  }
  return nak(kNakUnknownCommand);
}

void DeckSimulator::sendBytes(const std::vector<uint8_t>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + sent, bytes.size() - sent);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      return;
    }
  }
}

void DeckSimulator::answer(const Block& block) {
  std::vector<uint8_t> reply;
  SimReplies replies;
  {
    std::lock_guard lock(mutex_);
    received_.push_back(block);
    replies = replies_;
    if (replies == SimReplies::NakAll) {
      const std::array<uint8_t, 1> data{nakBits_};
      reply = encode(makeBlock(Group::SystemReturn, 0x12, data));
    } else if (replies != SimReplies::Silent && replies != SimReplies::GarbageOnly) {
      reply = replyTo(block);
    }
  }
  switch (replies) {
    case SimReplies::Silent:
      return;
    case SimReplies::GarbageOnly:
      sendBytes({kGarbage.begin(), kGarbage.end()});
      return;
    case SimReplies::GarbageBefore: {
      std::vector<uint8_t> bytes(kGarbage.begin(), kGarbage.end());
      bytes.insert(bytes.end(), reply.begin(), reply.end());
      sendBytes(bytes);
      return;
    }
    case SimReplies::Split:
      for (const uint8_t byte : reply) {
        sendBytes({byte});
        ::usleep(300);
      }
      return;
    case SimReplies::Twice: {
      std::vector<uint8_t> bytes = reply;
      bytes.insert(bytes.end(), reply.begin(), reply.end());
      sendBytes(bytes);
      return;
    }
    case SimReplies::Normal:
    case SimReplies::NakAll:
      sendBytes(reply);
      return;
  }
}

void DeckSimulator::run() {
  std::array<uint8_t, 256> buffer{};
  for (;;) {
    Op op;
    {
      std::lock_guard lock(mutex_);
      op = op_;
    }
    if (op == Op::Stop) return;
    if (op != Op::None) {
      bool result = true;
      if (op == Op::HangUp) {
        closePty();
        ::unlink(path_.c_str());
      } else if (op == Op::PlugIn) {
        closePty();
        result = openPty();
      }
      std::lock_guard lock(mutex_);
      opResult_ = result;
      op_ = Op::None;
      opDone_.notify_all();
      continue;
    }
    std::array<pollfd, 2> fds{{{wake_[0], POLLIN, 0}, {master_, POLLIN, 0}}};
    const nfds_t count = master_ >= 0 ? 2 : 1;
    if (::poll(fds.data(), count, 1000) <= 0) continue;
    if ((fds[0].revents & POLLIN) != 0) {
      char drain[16];
      while (::read(wake_[0], drain, sizeof drain) > 0) {
      }
    }
    if (count < 2 || (fds[1].revents & POLLIN) == 0) continue;
    const ssize_t n = ::read(master_, buffer.data(), buffer.size());
    if (n <= 0) continue;
    parser_.feed(std::span<const uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    for (;;) {
      const Parsed parsed = parser_.next();
      if (parsed.outcome == ParseOutcome::NeedMore) break;
      if (parsed.outcome == ParseOutcome::ChecksumError) {
        ++checksumErrors_;
        const std::array<uint8_t, 1> data{kNakChecksum};
        sendBytes(encode(makeBlock(Group::SystemReturn, 0x12, data)));
        continue;
      }
      answer(parsed.block);
    }
  }
}

}  // namespace marnock::deck::test
