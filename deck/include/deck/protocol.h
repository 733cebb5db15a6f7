#pragma once
// The 9-pin remote protocol of tape decks (RS-422, 38400 baud, 8 data bits, odd parity, one
// stop bit): the command blocks the program sends, the replies it reads, the play speeds of
// the speed data. Values only; the line is deck/serialline.h, the polling deck/decklink.h.

#include <core/framerate.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace marnock::deck {

/// CMD-1's high nibble: what a block does and which way it goes.
enum class Group : uint8_t {
  SystemControl = 0x0,  ///< controller to deck
  SystemReturn = 0x1,   ///< deck to controller: ACK, NAK, the device type
  Transport = 0x2,      ///< controller to deck: the transport, cue up with data
  PresetSelect = 0x4,   ///< controller to deck: the presets and selections
  SenseRequest = 0x6,   ///< controller to deck
  SenseReturn = 0x7,    ///< deck to controller: time data, status data
};

/// The most data bytes a block carries (CMD-1's low nibble).
inline constexpr std::size_t kMaxData = 15;
/// The bytes of the longest block: CMD-1, CMD-2, 15 data bytes and the checksum.
inline constexpr std::size_t kMaxBlock = kMaxData + 3;

/// One command block: CMD-1 (the group in its high nibble, the data count in its low one),
/// CMD-2, the data and, on the line, the checksum (the sum of the bytes before it, modulo 256).
struct Block {
  Group group = Group::SystemControl;
  uint8_t command = 0;  ///< CMD-2
  std::array<uint8_t, kMaxData> data{};
  uint8_t count = 0;  ///< data bytes used, 0 to 15

  /// CMD-1 as sent: the group and the count.
  constexpr uint8_t cmd1() const noexcept {
    return static_cast<uint8_t>((static_cast<uint8_t>(group) << 4) | (count & 0x0F));
  }
  std::span<const uint8_t> bytes() const noexcept { return {data.data(), count}; }

  friend bool operator==(const Block&, const Block&) = default;
};

/// A block of the group and command with the data (at most 15 bytes; more are dropped).
Block makeBlock(Group group, uint8_t command, std::span<const uint8_t> data = {}) noexcept;

/// The sum of the bytes modulo 256.
uint8_t checksum(std::span<const uint8_t> bytes) noexcept;

/// The block as sent on the line: CMD-1, CMD-2, the data, the checksum (3 to 18 bytes).
std::vector<uint8_t> encode(const Block& block);

// ---- the commands the program sends ----------------------------------------------------

/// The speed data of jog, var and shuttle: N, and optionally N' for the finer two-byte form.
/// The play speed of N is 10^(N/32 - 2) times normal (N = 64 is normal play, 32 is a tenth);
/// N' adds N'/256 of the step to N + 1. N = 0 stands for a still picture.
struct SpeedData {
  uint8_t coarse = 0;
  std::optional<uint8_t> fine;

  friend constexpr bool operator==(const SpeedData&, const SpeedData&) noexcept = default;
};

/// The play speed (times normal, 0 or more) of speed data: 0 for N = 0.
double playSpeedOf(SpeedData speed) noexcept;
/// The speed data nearest to a play speed (its magnitude; 0 to 10^(255/32 - 2)); below a
/// hundredth of normal speed, N = 0 (still). With fine, the two-byte form.
SpeedData speedDataOf(double speed, bool fine) noexcept;

/// Which time the current time sense asks for (its data byte).
enum class TimeSense : uint8_t {
  Ltc = 0x01,
  Vitc = 0x02,
  LtcOrVitc = 0x03,  ///< whichever the deck reads best
  Timer1 = 0x04,
  Timer2 = 0x08,
};

Block deviceTypeRequest() noexcept;  ///< 00 11
Block play() noexcept;               ///< 20 01
Block stop() noexcept;               ///< 20 00
Block fastForward() noexcept;        ///< 20 10
Block rewind() noexcept;             ///< 20 20

/// The three ways of moving at a speed, forward (2X 11, 12, 13) and reverse (2X 21, 22, 23).
enum class Motion : uint8_t { Jog = 1, Var = 2, Shuttle = 3 };
/// 21 or 22 (one or two bytes of speed data), then 1X forward or 2X reverse.
Block moveAt(Motion motion, bool reverse, SpeedData speed) noexcept;

/// 24 31 and the time in BCD (deck/bcdtime.h) of frames 0 up to a day at the rate; nothing
/// outside that range.
std::optional<Block> cueUpWithData(int32_t frames, FrameRate rate, bool colourFrame = false);

/// 61 0C and the kind of time.
Block currentTimeSense(TimeSense sense) noexcept;

/// 61 20 and the first status byte (0 to 15) in the high nibble, the count (1 to 15) in the low.
Block statusSense(uint8_t first = 0, uint8_t count = 3) noexcept;

// ---- the replies --------------------------------------------------------------------

/// The error bits of a NAK (11 12 and one data byte).
enum NakBit : uint8_t {
  kNakUnknownCommand = 0x01,
  kNakChecksum = 0x04,
  kNakParity = 0x10,
  kNakOverrun = 0x20,
  kNakFraming = 0x40,
  kNakTimeOut = 0x80,
};

/// 10 01.
bool isAck(const Block& block) noexcept;
/// The error bits of a NAK; nothing for any other block.
std::optional<uint8_t> nakBitsOf(const Block& block) noexcept;
/// The two bytes of a device type reply (12 11), first byte high; nothing for any other block.
std::optional<uint16_t> deviceTypeOf(const Block& block) noexcept;

/// Which time a time data reply carries (CMD-2 of 74 xx and 78 xx, with user bits).
enum class TimeKind : uint8_t {
  Timer1 = 0x00,
  Timer2 = 0x01,
  Ltc = 0x04,
  Vitc = 0x06,
  LtcInterpolated = 0x14,
  VitcHold = 0x16,
};

/// The four BCD bytes of a time data reply (74 or 78 and a time kind) and which time they are.
struct TimeData {
  TimeKind kind = TimeKind::Ltc;
  std::array<uint8_t, 4> bcd{};
};
/// The time of a time data reply; nothing for any other block.
std::optional<TimeData> timeDataOf(const Block& block) noexcept;

/// What the first status bytes say (7X 20). Bytes the reply left out read as clear.
struct DeckStatus {
  bool local = false;        ///< byte 0 bit 0: the deck's own controls rule
  bool tapeOut = false;      ///< byte 0 bit 5: no cassette
  bool playing = false;      ///< byte 1 bit 0
  bool recording = false;    ///< byte 1 bit 1
  bool fastForward = false;  ///< byte 1 bit 2
  bool rewinding = false;    ///< byte 1 bit 3
  bool stopped = false;      ///< byte 1 bit 5
  bool cueUpDone = false;    ///< byte 2 bit 0
  bool still = false;        ///< byte 2 bit 1
  bool reverse = false;      ///< byte 2 bit 2
  bool var = false;          ///< byte 2 bit 3
  bool jog = false;          ///< byte 2 bit 4
  bool shuttle = false;      ///< byte 2 bit 5

  friend constexpr bool operator==(const DeckStatus&, const DeckStatus&) noexcept = default;
};
/// The status of a status data reply of the bytes from first on; nothing for any other block.
std::optional<DeckStatus> statusOf(const Block& block, uint8_t first = 0) noexcept;
/// The three status bytes (0 to 2) of a status, for a deck that answers (the simulator).
std::array<uint8_t, 3> statusBytes(const DeckStatus& status) noexcept;

// ---- reading blocks out of the bytes that arrive ---------------------------------------

/// Which side reads: the controller reads replies (groups 1 and 7), a deck commands (0, 2, 4
/// and 6).
enum class Side : uint8_t { Controller, Deck };

/// What next() found.
enum class ParseOutcome : uint8_t {
  NeedMore,       ///< no whole block yet
  Block,          ///< a block with a right checksum
  ChecksumError,  ///< (the deck's side only) a whole block whose checksum is wrong, dropped
};

struct Parsed {
  ParseOutcome outcome = ParseOutcome::NeedMore;
  Block block;
};

/// Takes the bytes as they arrive, in pieces of any size, and gives the blocks in them. A
/// block split across reads waits for its rest; several in one read come one by one. Bytes
/// that cannot begin a block of the side's groups, and on the controller's side a block whose
/// checksum is wrong, are passed over one byte at a time until a block begins (they count as
/// skipped). On the deck's side a block with a wrong checksum is dropped whole and told.
class Parser {
 public:
  explicit Parser(Side side) noexcept : side_(side) {}

  void feed(std::span<const uint8_t> bytes);
  Parsed next();
  /// Forgets what is held (the bytes of a block cut off).
  void clear() noexcept { buffer_.clear(); }
  std::size_t held() const noexcept { return buffer_.size(); }
  /// Bytes passed over since made or since resetSkipped().
  std::size_t skipped() const noexcept { return skipped_; }
  void resetSkipped() noexcept { skipped_ = 0; }

 private:
  bool canBegin(uint8_t cmd1) const noexcept;

  Side side_;
  std::vector<uint8_t> buffer_;
  std::size_t skipped_ = 0;
};

}  // namespace marnock::deck
