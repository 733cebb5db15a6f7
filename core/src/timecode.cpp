#include <core/timecode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace marnock {

namespace {

// "00" to "99", so each field is one two-byte copy.
constexpr std::array<char, 200> kTwoDigits = [] {
  std::array<char, 200> digits{};
  for (int v = 0; v < 100; ++v) {
    digits[static_cast<std::size_t>(2 * v)] = static_cast<char>('0' + v / 10);
    digits[static_cast<std::size_t>(2 * v + 1)] = static_cast<char>('0' + v % 10);
  }
  return digits;
}();

// The divisors of the time code at 25, known to the compiler: this is the path of every
// list today, and division by a constant is the cheaper.
struct PalFields {
  static constexpr int32_t perSecond = kFramesPerSecond;
  static constexpr int32_t perMinute = kFramesPerMinute;
  static constexpr int32_t perHour = kFramesPerHour;
  static constexpr char separator = ':';
  static constexpr int32_t labelOf(int32_t frames) noexcept { return frames; }
};

// The divisors at any rate. perHour is the frames of an hour of time code (fewer than
// perMinute * 60 at drop-frame); every hour drops the same labels, so the hours are a
// plain division at every rate and only the rest of an hour needs the drops.
struct RateFields {
  explicit constexpr RateFields(FrameRate rate) noexcept
      : perSecond(rate.timebase()),
        perMinute(rate.timebase() * 60),
        perHour(framesPerHour(rate)),
        dropped(rate.dropFrame() ? rate.timebase() / 15 : 0),
        separator(frameSeparator(rate)) {}

  /// The count of the label of frames (0 .. perHour - 1) counted without drops: the
  /// labels a drop-frame rate skips before it are added back.
  constexpr int32_t labelOf(int32_t frames) const noexcept {
    if (dropped == 0) return frames;
    // Ten minutes hold one minute of every label and nine that lack `dropped` labels.
    const int32_t perTenMinutes = 10 * perMinute - 9 * dropped;
    const int32_t perDroppedMinute = perMinute - dropped;
    const int32_t tens = frames / perTenMinutes;
    const int32_t rest = frames % perTenMinutes;
    const int32_t minutesAfterFirst = rest < dropped ? 0 : (rest - dropped) / perDroppedMinute;
    return frames + dropped * (9 * tens + minutesAfterFirst);
  }

  int32_t perSecond;
  int32_t perMinute;
  int32_t perHour;
  int32_t dropped;
  char separator;
};

/// The text of frames, 0 or more, in Count's arithmetic (32-bit division is the cheaper
/// where the count fits) with the divisors of Fields.
template <class Count, class Fields>
std::size_t writeFields(Count frames, const Fields& at, char* out) noexcept {
  Count hours = frames / at.perHour;
  const int32_t r1 = at.labelOf(static_cast<int32_t>(frames % at.perHour));
  const int32_t minutes = r1 / at.perMinute;
  const int32_t r2 = r1 % at.perMinute;
  const int32_t seconds = r2 / at.perSecond;
  const int32_t rest = r2 % at.perSecond;
  // Written by hand: the reader builds three texts per clip, and snprintf, then
  // growing a string a character at a time, dominated reading a long list.
  char* p = out;
  if (hours >= 100) {
    // The digits above the last two, from the right.
    char digits[20];
    char* first = digits + sizeof digits;
    for (Count high = hours / 100; high != 0; high /= 10)
      *--first = static_cast<char>('0' + high % 10);
    const auto n = static_cast<std::size_t>(digits + sizeof digits - first);
    std::memcpy(p, first, n);
    p += n;
    hours %= 100;
  }
  const auto two = [&p](int32_t v) {
    std::memcpy(p, kTwoDigits.data() + 2 * v, 2);
    p += 2;
  };
  two(static_cast<int32_t>(hours));
  *p++ = ':';
  two(minutes);
  *p++ = ':';
  two(seconds);
  *p++ = at.separator;
  two(rest);
  return static_cast<std::size_t>(p - out);
}

template <class Fields>
std::size_t writeAny(int64_t frames, const Fields& at, char* out) noexcept {
  if (frames <= 0) return writeFields<int32_t>(0, at, out);
  if (frames <= std::numeric_limits<int32_t>::max())
    return writeFields(static_cast<int32_t>(frames), at, out);
  return writeFields(frames, at, out);
}

}  // namespace

std::size_t writeAnyTimeCode(int64_t frames, char* out) noexcept {
  return writeAny(frames, PalFields{}, out);
}

std::size_t writeAnyTimeCode(int64_t frames, char* out, FrameRate rate) noexcept {
  if (rate == kPal) return writeAny(frames, PalFields{}, out);
  return writeAny(frames, RateFields(rate), out);
}

std::size_t writeTimeCode(int32_t frames, char* out) noexcept {
  if (frames < 0 || frames > kMaxTextFrames) return 0;
  return writeFields(frames, PalFields{}, out);
}

std::size_t writeTimeCode(int32_t frames, char* out, FrameRate rate) noexcept {
  if (rate == kPal) return writeTimeCode(frames, out);
  if (frames < 0 || frames > maxTextFrames(rate)) return 0;
  return writeFields(frames, RateFields(rate), out);
}

void appendTimeCode(std::string& out, int64_t frames, FrameRate rate) {
  char text[kMaxAnyTimeCodeLength];
  out.append(text, writeAnyTimeCode(frames, text, rate));
}

std::string timeCodeText(const FrameTime& time) {
  std::string text;
  appendTimeCode(text, time.frames, time.rate);
  return text;
}

std::optional<std::string> framesToTimeCode(int32_t frames) {
  return framesToTimeCode(frames, kPal);
}

std::optional<std::string> framesToTimeCode(int32_t frames, FrameRate rate) {
  char text[kTimeCodeLength + 1];
  const std::size_t n = writeTimeCode(frames, text, rate);
  if (n == 0) return std::nullopt;
  return std::string(text, n);
}

namespace {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<TimeCodeFields> readTimeCodeFields(std::string_view text) noexcept {
  std::size_t h = 0;
  while (h < text.size() && isDigit(text[h])) ++h;
  if (h < 1 || h > 3 || text.size() != h + 9) return std::nullopt;
  TimeCodeFields f;
  for (std::size_t i = 0; i < h; ++i) f.hours = f.hours * 10 + (text[i] - '0');
  int32_t* const field[3] = {&f.minutes, &f.seconds, &f.frames};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t at = h + k * 3;
    if (!isDigit(text[at + 1]) || !isDigit(text[at + 2])) return std::nullopt;
    const char separator = text[at];
    if (separator != ':') {
      if (k != 2) return std::nullopt;
      if (separator == ';') {
        f.separator = FrameSeparator::Semicolon;
      } else if (separator == '.') {
        f.separator = FrameSeparator::Period;
      } else {
        return std::nullopt;
      }
    }
    *field[k] = (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
  }
  return f;
}

namespace {

/// Whether a drop-frame rate skips the label: frames below the labels dropped (2 at
/// 29.97df, 4 at 59.94df) in second 00 of a minute not divisible by ten.
constexpr bool skippedLabel(const TimeCodeFields& f, FrameRate rate) noexcept {
  return rate.dropFrame() && f.seconds == 0 && f.minutes % 10 != 0 &&
         f.frames < rate.timebase() / 15;
}

}  // namespace

std::optional<int32_t> framesOf(const TimeCodeFields& f, FrameRate rate) noexcept {
  if (f.hours < 0 || f.minutes < 0 || f.seconds < 0 || f.frames < 0) return std::nullopt;
  if (f.minutes > 59 || f.seconds > 59 || f.frames >= rate.timebase()) return std::nullopt;
  if (skippedLabel(f, rate)) return std::nullopt;
  const int64_t timebase = rate.timebase();
  const int64_t minutes = int64_t{60} * f.hours + f.minutes;
  int64_t frames = (minutes * 60 + f.seconds) * timebase + f.frames;
  // Every minute but each tenth drops its first labels.
  if (rate.dropFrame()) frames -= (timebase / 15) * (minutes - minutes / 10);
  if (frames > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(frames);
}

std::optional<int32_t> readTimeCode(std::string_view text, FrameRate rate) noexcept {
  const std::optional<TimeCodeFields> f = readTimeCodeFields(text);
  if (!f) return std::nullopt;
  if (!rate.dropFrame() && f->separator != FrameSeparator::Colon) return std::nullopt;
  if (rate == kPal) {
    // The count every list of today reads, with the divisions known to the compiler.
    if (f->minutes > 59 || f->seconds > 59 || f->frames >= kFramesPerSecond) return std::nullopt;
    return framesOf(*f);
  }
  return framesOf(*f, rate);
}

void parseTimeCode(TimeCodeState& state, int slot, std::string& text, std::string& normalized,
                   bool& ok, int& badField, int32_t& frames, FrameRate rate) {
  state.maskCheckOn = false;
  ok = true;
  // A slot outside the table has no fallback text: the check fails and the text stays.
  const bool slotValid = slot >= 0 && slot < static_cast<int>(state.lastValidText.size());

  // The mask's "*" counts as 0; the text is then read as any time code, two hour digits
  // being all that eleven characters leave room for. The separator before the frames is
  // the one the rate writes, so a text made at another rate is no text of this box.
  std::string digits;
  std::optional<TimeCodeFields> fields;
  if (slotValid && text.size() == static_cast<size_t>(kTimeCodeLength) &&
      text[static_cast<size_t>(kTimeCodeLength - 3)] == frameSeparator(rate)) {
    digits = text;
    std::replace(digits.begin(), digits.end(), '*', '0');
    fields = readTimeCodeFields(digits);
  }

  if (fields) {
    // Every range check runs so that the rightmost failing field is the one reported.
    if (fields->hours > 24) {
      ok = false;
      badField = 0;
    }
    if (fields->minutes > 59) {
      ok = false;
      badField = 3;
    }
    if (fields->seconds > 59) {
      ok = false;
      badField = 6;
    }
    if (fields->frames >= rate.timebase() || skippedLabel(*fields, rate)) {
      ok = false;
      badField = 9;
    }
    if (ok) {
      frames = rate == kPal ? framesOf(*fields) : *framesOf(*fields, rate);
      normalized = std::move(digits);
      state.lastValidText[static_cast<size_t>(slot)] = text;
      state.maskCheckOn = true;
      return;
    }
  }

  ok = false;
  if (slotValid) text = state.lastValidText[static_cast<size_t>(slot)];
  state.maskCheckOn = true;
}

int32_t timeCodeFrames(TimeCodeState& state, int slot, std::string text, FrameRate rate) {
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(state, slot, text, normalized, ok, badField, frames, rate);
  return ok ? frames : 0;
}

}  // namespace marnock
