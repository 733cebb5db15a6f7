#include "deck/protocol.h"

#include <algorithm>
#include <cmath>

#include "deck/bcdtime.h"

namespace marnock::deck {

Block makeBlock(Group group, uint8_t command, std::span<const uint8_t> data) noexcept {
  Block block;
  block.group = group;
  block.command = command;
  block.count = static_cast<uint8_t>(std::min(data.size(), kMaxData));
  std::copy_n(data.begin(), block.count, block.data.begin());
  return block;
}

uint8_t checksum(std::span<const uint8_t> bytes) noexcept {
  unsigned sum = 0;
  for (const uint8_t byte : bytes) sum += byte;
  return static_cast<uint8_t>(sum & 0xFF);
}

std::vector<uint8_t> encode(const Block& block) {
  std::vector<uint8_t> out;
  out.reserve(block.count + 3u);
  out.push_back(block.cmd1());
  out.push_back(block.command);
  out.insert(out.end(), block.data.begin(), block.data.begin() + block.count);
  out.push_back(checksum(out));
  return out;
}

namespace {

double speedOfCoarse(int n) noexcept { return std::pow(10.0, n / 32.0 - 2.0); }

}  // namespace

double playSpeedOf(SpeedData speed) noexcept {
  if (speed.coarse == 0 && (!speed.fine || *speed.fine == 0)) return 0;
  const double low = speedOfCoarse(speed.coarse);
  if (!speed.fine) return low;
  return low + (*speed.fine / 256.0) * (speedOfCoarse(speed.coarse + 1) - low);
}

SpeedData speedDataOf(double speed, bool fine) noexcept {
  speed = std::fabs(speed);
  SpeedData data;
  if (!(speed >= 0.01)) {
    if (fine) data.fine = 0;
    return data;
  }
  const double n = std::min(32.0 * (std::log10(speed) + 2.0), 255.0);
  if (!fine) {
    data.coarse = static_cast<uint8_t>(std::lround(n));
    return data;
  }
  int coarse = static_cast<int>(std::floor(n));
  // The step to N + 1 is linear in speed, not in N.
  const double low = speedOfCoarse(coarse);
  const double high = speedOfCoarse(coarse + 1);
  long step = std::lround((speed - low) / (high - low) * 256.0);
  if (step >= 256 && coarse < 255) {
    ++coarse;
    step = 0;
  }
  data.coarse = static_cast<uint8_t>(coarse);
  data.fine = static_cast<uint8_t>(std::clamp(step, 0L, 255L));
  return data;
}

Block deviceTypeRequest() noexcept { return makeBlock(Group::SystemControl, 0x11); }
Block play() noexcept { return makeBlock(Group::Transport, 0x01); }
Block stop() noexcept { return makeBlock(Group::Transport, 0x00); }
Block fastForward() noexcept { return makeBlock(Group::Transport, 0x10); }
Block rewind() noexcept { return makeBlock(Group::Transport, 0x20); }

Block moveAt(Motion motion, bool reverse, SpeedData speed) noexcept {
  const uint8_t command =
      static_cast<uint8_t>((reverse ? 0x20 : 0x10) | static_cast<uint8_t>(motion));
  if (speed.fine) {
    const std::array<uint8_t, 2> data{speed.coarse, *speed.fine};
    return makeBlock(Group::Transport, command, data);
  }
  const std::array<uint8_t, 1> data{speed.coarse};
  return makeBlock(Group::Transport, command, data);
}

std::optional<Block> cueUpWithData(int32_t frames, FrameRate rate, bool colourFrame) {
  const auto bcd = encodeBcdTime(frames, rate, colourFrame);
  if (!bcd) return std::nullopt;
  return makeBlock(Group::Transport, 0x31, *bcd);
}

Block currentTimeSense(TimeSense sense) noexcept {
  const std::array<uint8_t, 1> data{static_cast<uint8_t>(sense)};
  return makeBlock(Group::SenseRequest, 0x0C, data);
}

Block statusSense(uint8_t first, uint8_t count) noexcept {
  const std::array<uint8_t, 1> data{
      static_cast<uint8_t>(((first & 0x0F) << 4) | (std::clamp<uint8_t>(count, 1, 15)))};
  return makeBlock(Group::SenseRequest, 0x20, data);
}

bool isAck(const Block& block) noexcept {
  return block.group == Group::SystemReturn && block.command == 0x01 && block.count == 0;
}

std::optional<uint8_t> nakBitsOf(const Block& block) noexcept {
  if (block.group != Group::SystemReturn || block.command != 0x12 || block.count != 1)
    return std::nullopt;
  return block.data[0];
}

std::optional<uint16_t> deviceTypeOf(const Block& block) noexcept {
  if (block.group != Group::SystemReturn || block.command != 0x11 || block.count != 2)
    return std::nullopt;
  return static_cast<uint16_t>((block.data[0] << 8) | block.data[1]);
}

std::optional<TimeData> timeDataOf(const Block& block) noexcept {
  if (block.group != Group::SenseReturn) return std::nullopt;
  // 74 xx: the time alone; 78 xx: the time and then the user bits.
  if (block.count != 4 && block.count != 8) return std::nullopt;
  switch (block.command) {
    case 0x00:
    case 0x01:
    case 0x04:
    case 0x06:
    case 0x14:
    case 0x16:
      break;
    default:
      return std::nullopt;
  }
  TimeData time;
  time.kind = static_cast<TimeKind>(block.command);
  std::copy_n(block.data.begin(), 4, time.bcd.begin());
  return time;
}

std::optional<DeckStatus> statusOf(const Block& block, uint8_t first) noexcept {
  if (block.group != Group::SenseReturn || block.command != 0x20) return std::nullopt;
  std::array<uint8_t, 3> b{};
  for (std::size_t i = 0; i < block.count; ++i) {
    const std::size_t at = first + i;
    if (at < b.size()) b[at] = block.data[i];
  }
  DeckStatus s;
  s.local = (b[0] & 0x01) != 0;
  s.tapeOut = (b[0] & 0x20) != 0;
  s.playing = (b[1] & 0x01) != 0;
  s.recording = (b[1] & 0x02) != 0;
  s.fastForward = (b[1] & 0x04) != 0;
  s.rewinding = (b[1] & 0x08) != 0;
  s.stopped = (b[1] & 0x20) != 0;
  s.cueUpDone = (b[2] & 0x01) != 0;
  s.still = (b[2] & 0x02) != 0;
  s.reverse = (b[2] & 0x04) != 0;
  s.var = (b[2] & 0x08) != 0;
  s.jog = (b[2] & 0x10) != 0;
  s.shuttle = (b[2] & 0x20) != 0;
  return s;
}

std::array<uint8_t, 3> statusBytes(const DeckStatus& s) noexcept {
  std::array<uint8_t, 3> b{};
  b[0] = static_cast<uint8_t>((s.local ? 0x01 : 0) | (s.tapeOut ? 0x20 : 0));
  b[1] = static_cast<uint8_t>((s.playing ? 0x01 : 0) | (s.recording ? 0x02 : 0) |
                              (s.fastForward ? 0x04 : 0) | (s.rewinding ? 0x08 : 0) |
                              (s.stopped ? 0x20 : 0));
  b[2] = static_cast<uint8_t>((s.cueUpDone ? 0x01 : 0) | (s.still ? 0x02 : 0) |
                              (s.reverse ? 0x04 : 0) | (s.var ? 0x08 : 0) | (s.jog ? 0x10 : 0) |
                              (s.shuttle ? 0x20 : 0));
  return b;
}

bool Parser::canBegin(uint8_t cmd1) const noexcept {
  const unsigned group = cmd1 >> 4;
  if (side_ == Side::Controller) return group == 0x1 || group == 0x7;
  return group == 0x0 || group == 0x2 || group == 0x4 || group == 0x6;
}

void Parser::feed(std::span<const uint8_t> bytes) {
  buffer_.insert(buffer_.end(), bytes.begin(), bytes.end());
}

Parsed Parser::next() {
  std::size_t start = 0;
  Parsed parsed;
  while (start < buffer_.size()) {
    const uint8_t cmd1 = buffer_[start];
    if (!canBegin(cmd1)) {
      ++start;
      ++skipped_;
      continue;
    }
    const std::size_t length = (cmd1 & 0x0Fu) + 3u;
    if (buffer_.size() - start < length) break;
    const std::span<const uint8_t> whole(buffer_.data() + start, length);
    if (checksum(whole.first(length - 1)) != whole[length - 1]) {
      if (side_ == Side::Deck) {
        start += length;
        parsed.outcome = ParseOutcome::ChecksumError;
        break;
      }
      ++start;
      ++skipped_;
      continue;
    }
    parsed.outcome = ParseOutcome::Block;
    parsed.block = makeBlock(static_cast<Group>(cmd1 >> 4), whole[1], whole.subspan(2, length - 3));
    start += length;
    break;
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(start));
  return parsed;
}

}  // namespace marnock::deck
