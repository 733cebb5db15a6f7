// The text scans of the interchange files against a plain reading of the same bytes, at
// every length and place around the sixteen- and thirty-two-byte steps. This file is built
// twice: with SSE2 where the processor has it, and with MARNOCK_SCALAR_SCANS, a byte at a time.

#include "scan.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace marnock::interchange {
namespace {

/// Texts of every length up to 80 with the byte at sought placed at each position in turn
/// (one text without it); the rest is filler.
template <class Check>
void everyLengthAndPlace(char filler, char sought, const Check& check) {
  for (std::size_t n = 0; n <= 80; ++n) {
    check(std::string(n, filler));
    for (std::size_t at = 0; at < n; ++at) {
      std::string s(n, filler);
      s[at] = sought;
      check(s);
    }
  }
}

TEST(Scan, theBuildTakesThePathItAsksFor) {
#if defined(MARNOCK_SCALAR_SCANS) || !defined(__SSE2__)
  EXPECT_EQ(MARNOCK_SSE2_SCANS, 0);
#else
  EXPECT_EQ(MARNOCK_SSE2_SCANS, 1);
#endif
}

TEST(Scan, findAnyGivesTheFirstOfTheBytesFromPosOrTheEnd) {
  everyLengthAndPlace('a', '>', [](const std::string& s) {
    for (std::size_t pos = 0; pos <= s.size(); pos += 7) {
      const std::size_t plain = s.find_first_of("<>", pos);
      EXPECT_EQ((scan::findAny<'<', '>'>(s.data(), pos, s.size())),
                plain == std::string::npos ? s.size() : plain)
          << s.size() << " from " << pos;
    }
  });
}

TEST(Scan, findGivesTheFirstPlaceOfTheNeedleOrTheEnd) {
  for (const std::string_view needle : {std::string_view("<!"), std::string_view("sequence")}) {
    for (std::size_t n = 0; n <= 90; ++n) {
      for (std::size_t at = 0; at + needle.size() <= n; at += 3) {
        // A near miss (first and last bytes alike) before the needle itself.
        std::string s(n, 's');
        s.replace(at, needle.size(), needle);
        if (at >= needle.size() + 1 && needle.size() > 2) {
          std::string miss(needle);
          miss[1] = 'x';
          s.replace(0, miss.size(), miss);
        }
        for (const std::size_t pos : {std::size_t{0}, at / 2, at}) {
          const std::size_t plain = s.find(needle, pos);
          EXPECT_EQ(scan::find(s.data(), pos, s.size(), needle),
                    plain == std::string::npos ? s.size() : plain)
              << needle << " in " << n << " at " << at << " from " << pos;
        }
      }
      const std::string none(n, 's');
      EXPECT_EQ(scan::find(none.data(), 0, none.size(), needle), none.size());
    }
  }
}

TEST(Scan, noControlNorAnyRefusesAControlCharacterOrOneOfTheBytesAnywhere) {
  for (const char bad : {'\0', '\t', '\n', '\x1F', '&', '"'}) {
    everyLengthAndPlace('z', bad, [bad](const std::string& s) {
      const bool plain = s.find(bad) == std::string::npos;
      EXPECT_EQ((scan::noControlNorAny<'&', '<', '>', '"'>(s.data(), s.size())), plain)
          << int{bad} << " in " << s.size();
    });
  }
  // Bytes beyond ASCII and the space are no control characters.
  const std::string high = std::string(40, ' ') + "\xD0\xBA\xFF\x80" + std::string(20, '~');
  EXPECT_TRUE((scan::noControlNorAny<'&'>(high.data(), high.size())));
}

TEST(Scan, noneOfTellsWhetherTheBytesAreAbsent) {
  everyLengthAndPlace('x', '\r', [](const std::string& s) {
    EXPECT_EQ((scan::noneOf<'<', '&', '\r'>(s.data(), s.size())), s.find('\r') == std::string::npos)
        << s.size();
  });
}

/// Where a plain reading stops: the start of the first character that is neither ASCII nor a
/// well-formed two-byte one.
std::size_t plainSkipEnd(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
    } else if (c >= 0xC2 && c <= 0xDF && i + 1 < s.size() &&
               (static_cast<unsigned char>(s[i + 1]) & 0xC0) == 0x80) {
      i += 2;
    } else {
      break;
    }
  }
  return i;
}

TEST(Scan, skipAsciiAndTwoByteStopsAtACharacterStartNoFurtherThanAPlainReading) {
  const std::string cyrillic = "\xD0\xBA";  // к
  for (const std::string& odd : {std::string("\xE2\x80\xA6"), std::string("\xC0\x80"),
                                 std::string("\x80"), std::string("\xD0")}) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (const bool twoByte : {false, true}) {
        std::string s;
        while (s.size() < before) s += twoByte && s.size() + 2 <= before ? cyrillic : "a";
        const std::size_t expected = s.size();
        s += odd + std::string(20, 'b');
        const auto* p = reinterpret_cast<const unsigned char*>(s.data());
        const std::size_t stop = scan::skipAsciiAndTwoByte(p, 0, s.size());
        EXPECT_LE(stop, expected) << before;
        EXPECT_LE(stop, plainSkipEnd(s)) << before;
        // Within the text before the odd bytes, a character's start: no continuation byte.
        if (stop < expected) {
          EXPECT_NE(p[stop] & 0xC0, 0x80) << before;
        }
      }
    }
  }
  // Plain text is passed over to within a step of its end.
  for (std::size_t n = 0; n <= 80; ++n) {
    const std::string ascii(n, 'q');
    const std::size_t stop =
        scan::skipAsciiAndTwoByte(reinterpret_cast<const unsigned char*>(ascii.data()), 0, n);
    EXPECT_LE(stop, n);
    EXPECT_GT(stop + 16, n) << n;
  }
}

}  // namespace
}  // namespace marnock::interchange
