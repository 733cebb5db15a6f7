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

/// The text of frames, 0 or more, in Count's arithmetic: 32-bit division is the cheaper
/// where the count fits.
template <class Count>
std::size_t writeFields(Count frames, char* out) noexcept {
  Count hours = frames / kFramesPerHour;
  const auto r1 = static_cast<int32_t>(frames % kFramesPerHour);
  const int32_t minutes = r1 / kFramesPerMinute;
  const int32_t r2 = r1 % kFramesPerMinute;
  const int32_t seconds = r2 / kFramesPerSecond;
  const int32_t rest = r2 % kFramesPerSecond;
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
  *p++ = ':';
  two(rest);
  return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t writeAnyTimeCode(int64_t frames, char* out) noexcept {
  if (frames <= 0) return writeFields<int32_t>(0, out);
  if (frames <= std::numeric_limits<int32_t>::max())
    return writeFields(static_cast<int32_t>(frames), out);
  return writeFields(frames, out);
}

std::size_t writeTimeCode(int32_t frames, char* out) noexcept {
  if (frames < 0 || frames > kMaxTextFrames) return 0;
  return writeFields(frames, out);
}

void appendTimeCode(std::string& out, int64_t frames) {
  char text[kMaxAnyTimeCodeLength];
  out.append(text, writeAnyTimeCode(frames, text));
}

std::optional<std::string> framesToTimeCode(int32_t frames) {
  char text[kTimeCodeLength + 1];
  const std::size_t n = writeTimeCode(frames, text);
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
    if (text[at] != ':' || !isDigit(text[at + 1]) || !isDigit(text[at + 2])) return std::nullopt;
    *field[k] = (text[at + 1] - '0') * 10 + (text[at + 2] - '0');
  }
  return f;
}

std::optional<int32_t> readTimeCode(std::string_view text) noexcept {
  const std::optional<TimeCodeFields> f = readTimeCodeFields(text);
  if (!f || f->minutes > 59 || f->seconds > 59 || f->frames >= kFramesPerSecond)
    return std::nullopt;
  return framesOf(*f);
}

void parseTimeCode(TimeCodeState& state, int slot, std::string& text, std::string& normalized,
                   bool& ok, int& badField, int32_t& frames) {
  state.maskCheckOn = false;
  ok = true;
  // A slot outside the table has no fallback text: the check fails and the text stays.
  const bool slotValid = slot >= 0 && slot < static_cast<int>(state.lastValidText.size());

  // The mask's "*" counts as 0; the text is then read as any time code, two hour digits
  // being all that eleven characters leave room for.
  std::string digits;
  std::optional<TimeCodeFields> fields;
  if (slotValid && text.size() == static_cast<size_t>(kTimeCodeLength)) {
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
    if (fields->frames > 24) {
      ok = false;
      badField = 9;
    }
    if (ok) {
      frames = framesOf(*fields);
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

int32_t timeCodeFrames(TimeCodeState& state, int slot, std::string text) {
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(state, slot, text, normalized, ok, badField, frames);
  return ok ? frames : 0;
}

}  // namespace marnock
