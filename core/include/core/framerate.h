#pragma once
// The frame rates the program knows, and a frame count with its rate.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace marnock {

/// One of the ten rates of video the program knows. A small value: the default is 25
/// (PAL). Drop-frame is a choice of its own, never implied by the rate: "29.97" counts
/// its time code without drops, "29.97df" drops labels. Time code text at a rate is made
/// and read in core/timecode.h alone.
class FrameRate {
 public:
  /// The rates in the order allFrameRates gives them.
  enum class Id : uint8_t {
    Fps23976,
    Fps24,
    Fps25,
    Fps2997,
    Fps2997Df,
    Fps30,
    Fps50,
    Fps5994,
    Fps5994Df,
    Fps60,
  };

  /// 25 frames a second.
  constexpr FrameRate() noexcept = default;
  explicit constexpr FrameRate(Id id) noexcept : id_(id) {}

  constexpr Id id() const noexcept { return id_; }

  /// "23.976", "24", "25", "29.97", "29.97df", "30", "50", "59.94", "59.94df" or "60".
  constexpr std::string_view name() const noexcept { return row().name; }
  /// Frames in one second of time code: 24, 25, 30, 50 or 60.
  constexpr int32_t timebase() const noexcept { return row().timebase; }
  /// Whether the time code drops labels (29.97df, 59.94df).
  constexpr bool dropFrame() const noexcept { return row().dropFrame; }
  /// Whether the rate runs 1000/1001 slow of its timebase (23.976, 29.97, 29.97df, 59.94,
  /// 59.94df).
  constexpr bool ntsc() const noexcept { return row().ntsc; }
  /// Frames per second as numerator/denominator: 24000/1001, 24/1, 25/1, 30000/1001,
  /// 30/1, 50/1, 60000/1001 or 60/1.
  constexpr int32_t numerator() const noexcept {
    return row().ntsc ? row().timebase * 1000 : row().timebase;
  }
  constexpr int32_t denominator() const noexcept { return row().ntsc ? 1001 : 1; }

  friend constexpr bool operator==(FrameRate, FrameRate) noexcept = default;

 private:
  struct Row {
    std::string_view name;
    int32_t timebase;
    bool dropFrame;
    bool ntsc;
  };
  static constexpr std::array<Row, 10> kRows{{
      {"23.976", 24, false, true},
      {"24", 24, false, false},
      {"25", 25, false, false},
      {"29.97", 30, false, true},
      {"29.97df", 30, true, true},
      {"30", 30, false, false},
      {"50", 50, false, false},
      {"59.94", 60, false, true},
      {"59.94df", 60, true, true},
      {"60", 60, false, false},
  }};
  constexpr const Row& row() const noexcept { return kRows[static_cast<std::size_t>(id_)]; }

  Id id_ = Id::Fps25;
};

/// 25 frames a second, the rate of every list unless told otherwise.
inline constexpr FrameRate kPal{};

/// The ten rates in the order of FrameRate::Id ("23.976" first, "60" last).
constexpr std::array<FrameRate, 10> allFrameRates() noexcept {
  return {FrameRate(FrameRate::Id::Fps23976),  FrameRate(FrameRate::Id::Fps24),
          FrameRate(FrameRate::Id::Fps25),     FrameRate(FrameRate::Id::Fps2997),
          FrameRate(FrameRate::Id::Fps2997Df), FrameRate(FrameRate::Id::Fps30),
          FrameRate(FrameRate::Id::Fps50),     FrameRate(FrameRate::Id::Fps5994),
          FrameRate(FrameRate::Id::Fps5994Df), FrameRate(FrameRate::Id::Fps60)};
}

/// The rate of that exact name (FrameRate::name: "29.97df", not "29.97 DF" or "29,97");
/// nothing for any other text.
constexpr std::optional<FrameRate> frameRateByName(std::string_view name) noexcept {
  for (const FrameRate rate : allFrameRates()) {
    if (rate.name() == name) return rate;
  }
  return std::nullopt;
}

/// The rate of a file's timebase (frames in a second of time code), its 1000/1001 flag and
/// its drop-frame flag: (30, true, true) is 29.97df, (25, false, false) is 25. Nothing for
/// a combination the program does not know (a timebase other than 24, 25, 30, 50 and 60,
/// 25 or 50 with ntsc, drop-frame at anything but 29.97 and 59.94).
constexpr std::optional<FrameRate> frameRateOf(int timebase, bool ntsc, bool dropFrame) noexcept {
  for (const FrameRate rate : allFrameRates()) {
    if (rate.timebase() == timebase && rate.ntsc() == ntsc && rate.dropFrame() == dropFrame)
      return rate;
  }
  return std::nullopt;
}

/// A frame count and the rate it counts at (OpenTimelineIO's RationalTime holds a value
/// and a rate the same way; here the value is whole frames). The text of its time code
/// comes from core/timecode.h.
struct FrameTime {
  int64_t frames = 0;
  FrameRate rate{};

  friend constexpr bool operator==(const FrameTime&, const FrameTime&) noexcept = default;
};

}  // namespace marnock
