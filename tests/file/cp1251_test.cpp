#include "file/cp1251.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace marnock {
namespace {

std::string allBytes() {
  std::string s;
  for (int b = 0; b < 256; ++b) s.push_back(static_cast<char>(b));
  return s;
}

TEST(Cp1251, CyrillicAlphabetMapsOntoTheUpperHalf) {
  EXPECT_EQ(decodeCp1251("\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE"), "Интервью");
  EXPECT_EQ(encodeCp1251("Интервью"), std::string("\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE"));
  EXPECT_EQ(decodeCp1251("\xC0\xDF\xE0\xFF"), "АЯая");
  EXPECT_EQ(decodeCp1251("\xA8\xB8"), "Ёё");
}

struct ByteCase {
  unsigned char byte;
  char32_t codePoint;
  const char* utf8;
};

void PrintTo(const ByteCase& c, std::ostream* os) {
  *os << "byte " << std::hex << std::uppercase << static_cast<unsigned>(c.byte) << " is U+"
      << std::setw(4) << std::setfill('0') << static_cast<unsigned long>(c.codePoint);
}

class Cp1251Scattered : public ::testing::TestWithParam<ByteCase> {};

// The bytes outside the contiguous alphabet, where a slip in the table hides.
TEST_P(Cp1251Scattered, DecodesAndEncodesBothWays) {
  const ByteCase& c = GetParam();
  const std::string byte(1, static_cast<char>(c.byte));
  EXPECT_EQ(decodeCp1251(byte), c.utf8);
  EXPECT_EQ(encodeCp1251(c.utf8), byte);
  EXPECT_TRUE(fitsCp1251(c.codePoint));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp1251Scattered,
    ::testing::Values(ByteCase{0x80, 0x0402, "Ђ"}, ByteCase{0x82, 0x201A, "‚"},
                      ByteCase{0x88, 0x20AC, "€"}, ByteCase{0x96, 0x2013, "–"},
                      ByteCase{0x97, 0x2014, "—"}, ByteCase{0x98, 0x0098, "\xC2\x98"},
                      ByteCase{0x99, 0x2122, "™"}, ByteCase{0xA0, 0x00A0, "\xC2\xA0"},
                      ByteCase{0xA5, 0x0490, "Ґ"}, ByteCase{0xAD, 0x00AD, "\xC2\xAD"},
                      ByteCase{0xB4, 0x0491, "ґ"}, ByteCase{0xB9, 0x2116, "№"},
                      ByteCase{0xBF, 0x0457, "ї"}, ByteCase{0x7F, 0x007F, "\x7F"}),
    [](const auto& info) {
      std::ostringstream name;
      name << "Byte" << std::hex << std::uppercase << static_cast<unsigned>(info.param.byte);
      return name.str();
    });

TEST(Cp1251, EveryByteSurvivesDecodeAndEncode) {
  const std::string bytes = allBytes();
  const std::string text = decodeCp1251(bytes);
  EXPECT_TRUE(fitsCp1251(text));
  EXPECT_EQ(encodeCp1251(text), bytes);
}

TEST(Cp1251, EveryByteDecodesToADifferentCharacter) {
  std::set<std::string> seen;
  for (int b = 0; b < 256; ++b) seen.insert(decodeCp1251(std::string(1, static_cast<char>(b))));
  EXPECT_EQ(seen.size(), 256u);
}

struct TextCase {
  const char* label;
  std::string utf8;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

class Cp1251Refused : public ::testing::TestWithParam<TextCase> {};

TEST_P(Cp1251Refused, GivesNothingAndLeavesTheOutputAlone) {
  const std::string& text = GetParam().utf8;
  EXPECT_FALSE(encodeCp1251(text).has_value());
  EXPECT_FALSE(fitsCp1251(text));
  std::string out = "kept";
  Cp1251Fault fault;
  EXPECT_FALSE(appendCp1251(out, "ab" + text, &fault));
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(fault.offset, 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Unencodable, Cp1251Refused,
    ::testing::Values(
        TextCase{"LatinAGrave", "À"}, TextCase{"CheckMark", "✓"},
        TextCase{"C1ControlOtherThan98", "\xC2\x99"}, TextCase{"Emoji", "\xF0\x9F\x98\x80"},
        TextCase{"Chinese", "中"}, TextCase{"LoneContinuation", "\x80"},
        TextCase{"InvalidLead", "\xFF"}, TextCase{"OverlongSlash", "\xC0\xAF"},
        TextCase{"OverlongThreeBytes", "\xE0\x80\xAF"}, TextCase{"CutOffSequence", "\xD0"},
        TextCase{"CutOffThreeBytes", "\xE2\x84"}, TextCase{"Surrogate", "\xED\xA0\x80"},
        TextCase{"BeyondUnicode", "\xF4\x90\x80\x80"}, TextCase{"BadContinuation", "\xD0\x41"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Cp1251, FaultTellsACharacterFromBrokenUtf8) {
  Cp1251Fault fault;
  std::string out;
  EXPECT_FALSE(appendCp1251(out, "Кадр ✓", &fault));
  EXPECT_FALSE(fault.invalidUtf8);
  EXPECT_EQ(fault.codePoint, U'✓');
  EXPECT_EQ(fault.offset, std::string("Кадр ").size());
  EXPECT_FALSE(appendCp1251(out, "Кадр \xFF", &fault));
  EXPECT_TRUE(fault.invalidUtf8);
}

TEST(Cp1251, AppendsAfterWhatIsThere) {
  std::string out = "x";
  EXPECT_TRUE(appendCp1251(out, "Я"));
  EXPECT_EQ(out, "x\xDF");
  appendDecodedCp1251(out, "\xE0");
  EXPECT_EQ(out,
            "x\xDF"
            "а");
}

TEST(Cp1251, EmptyText) {
  EXPECT_EQ(decodeCp1251(""), "");
  EXPECT_EQ(encodeCp1251(""), std::string());
  EXPECT_TRUE(fitsCp1251(""));
}

}  // namespace
}  // namespace marnock

// ---------------------------------------------------------------- the fast paths

namespace marnock {
namespace {

/// The UTF-8 form of a code point.
std::string utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

/// The code page as the decoder has it, one byte at a time: the reference the
/// faster paths must agree with.
std::map<std::string, char> byteOfCharacter() {
  std::map<std::string, char> m;
  for (int b = 0; b < 256; ++b) m[decodeCp1251(std::string(1, static_cast<char>(b)))] = char(b);
  return m;
}

TEST(Cp1251FastPaths, EveryCharacterUpToU3000EncodesAsTheTableSays) {
  const std::map<std::string, char> table = byteOfCharacter();
  for (char32_t cp = 0; cp < 0x3000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    const std::string utf8 = utf8Of(cp);
    const auto it = table.find(utf8);
    const std::optional<std::string> got = encodeCp1251(utf8);
    if (it == table.end()) {
      EXPECT_FALSE(got.has_value()) << std::hex << static_cast<unsigned long>(cp);
      EXPECT_FALSE(fitsCp1251(cp));
    } else {
      EXPECT_EQ(got, std::string(1, it->second)) << std::hex << static_cast<unsigned long>(cp);
      EXPECT_TRUE(fitsCp1251(cp));
    }
  }
}

TEST(Cp1251FastPaths, RandomTextsAgreeWithOneCharacterAtATime) {
  // Runs of ASCII of every length across the eight-byte steps, Cyrillic pairs,
  // the scattered characters and line breaks, in random mixes.
  const std::map<std::string, char> table = byteOfCharacter();
  std::vector<std::string> pieces;
  for (const auto& [utf8, byte] : table) pieces.push_back(utf8);
  std::mt19937 rng(20261230);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    std::string bytes;
    const int n = static_cast<int>(rng() % 40);
    for (int k = 0; k < n; ++k) {
      const std::string& piece =
          rng() % 2 ? pieces[rng() % pieces.size()] : pieces['a' + rng() % 26];
      text += piece;
      bytes += table.at(piece);
    }
    ASSERT_EQ(encodeCp1251(text), bytes) << round;
    ASSERT_EQ(decodeCp1251(bytes), text) << round;
    std::string appended = "x";
    appendDecodedCp1251(appended, bytes);
    ASSERT_EQ(appended, "x" + text) << round;

    std::string line(text.size(), '\0');
    char* end = encodeCp1251Into(line.data(), text, true);
    const bool breaks = bytes.find_first_of("\r\n") != std::string::npos;
    ASSERT_EQ(end == nullptr, breaks) << round;
    if (end) {
      line.resize(static_cast<std::size_t>(end - line.data()));
      ASSERT_EQ(line, bytes) << round;
    }
  }
}

TEST(Cp1251FastPaths, LineBreakFaultSaysWhere) {
  for (std::size_t at = 0; at < 20; ++at) {
    std::string text(20, 'a');
    text[at] = at % 2 ? '\r' : '\n';
    std::string out(text.size(), '\0');
    Cp1251Fault fault;
    EXPECT_EQ(encodeCp1251Into(out.data(), text, true, &fault), nullptr) << at;
    EXPECT_EQ(fault.offset, at);
    EXPECT_FALSE(fault.invalidUtf8);
    EXPECT_NE(encodeCp1251Into(out.data(), text, false), nullptr) << at;
  }
}

TEST(Cp1251FastPaths, LongTextsTakeTheLongPath) {
  std::string bytes;
  for (int i = 0; i < 2000; ++i) bytes += static_cast<char>(i % 256);
  std::string oneByOne;
  for (char b : bytes) oneByOne += decodeCp1251(std::string(1, b));
  EXPECT_EQ(decodeCp1251(bytes), oneByOne);
  EXPECT_EQ(encodeCp1251(oneByOne), bytes);
}

}  // namespace
// The one rule of valid UTF-8, and the encoder's refusal of a text that breaks it.
struct Utf8Case {
  const char* name;
  std::string bytes;
  std::size_t length;  // of the first character; 0: not valid UTF-8
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class Utf8LengthTest : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8LengthTest, measuresTheFirstCharacter) {
  const std::string& b = GetParam().bytes;
  EXPECT_EQ(utf8Length(reinterpret_cast<const unsigned char*>(b.data()), 0, b.size()),
            GetParam().length);
}

TEST_P(Utf8LengthTest, encoderRefusesExactlyWhatTheRuleRefuses) {
  Cp1251Fault fault;
  fault.offset = 99;
  std::string out;
  const bool encoded = appendCp1251(out, GetParam().bytes, &fault);
  if (GetParam().length == 0) {
    EXPECT_FALSE(encoded);
    EXPECT_TRUE(fault.invalidUtf8);
    EXPECT_EQ(fault.offset, 0u);
  } else {
    // Valid: either encoded or refused as a character the code page lacks.
    EXPECT_TRUE(encoded || !fault.invalidUtf8);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Utf8LengthTest,
    ::testing::Values(
        Utf8Case{"ascii", "A", 1}, Utf8Case{"cyrillic", "\xD0\x96", 2},
        Utf8Case{"smallestTwoByte", "\xC2\x80", 2}, Utf8Case{"overlongTwoByte", "\xC1\xBF", 0},
        Utf8Case{"loneContinuation", "\x80", 0}, Utf8Case{"twoByteCutOff", "\xD0", 0},
        Utf8Case{"twoByteBadContinuation", "\xD0\x41", 0}, Utf8Case{"euroSign", "\xE2\x82\xAC", 3},
        Utf8Case{"smallestThreeByte", "\xE0\xA0\x80", 3},
        Utf8Case{"overlongThreeByte", "\xE0\x9F\xBF", 0},
        Utf8Case{"lastBeforeSurrogates", "\xED\x9F\xBF", 3},
        Utf8Case{"surrogate", "\xED\xA0\x80", 0}, Utf8Case{"threeByteCutOff", "\xE2\x82", 0},
        Utf8Case{"threeByteBadLastByte", "\xE2\x82\x41", 0},
        Utf8Case{"smallestFourByte", "\xF0\x90\x80\x80", 4},
        Utf8Case{"overlongFourByte", "\xF0\x8F\xBF\xBF", 0},
        Utf8Case{"largestCodePoint", "\xF4\x8F\xBF\xBF", 4},
        Utf8Case{"beyondLargestCodePoint", "\xF4\x90\x80\x80", 0},
        Utf8Case{"leadF5", "\xF5\x80\x80\x80", 0}, Utf8Case{"fourByteCutOff", "\xF0\x90\x80", 0},
        Utf8Case{"byteFF", "\xFF", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace marnock
