#include <core/timecode.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <ostream>
#include <string>

namespace marnock {
namespace {

struct FramesCase {
  const char* name;
  int32_t frames;
  std::optional<std::string> text;
};

void PrintTo(const FramesCase& c, std::ostream* os) { *os << c.name; }

class FramesToTimeCodeTest : public ::testing::TestWithParam<FramesCase> {};

TEST_P(FramesToTimeCodeTest, writesFields) {
  EXPECT_EQ(framesToTimeCode(GetParam().frames), GetParam().text);
}

TEST_P(FramesToTimeCodeTest, writeTimeCodeGivesTheSameTextInPlace) {
  std::array<char, 13> out;
  out.fill('#');
  const std::size_t n = writeTimeCode(GetParam().frames, out.data());
  EXPECT_EQ(n, GetParam().text ? GetParam().text->size() : 0u);
  if (GetParam().text) {
    EXPECT_EQ(std::string(out.data(), n), *GetParam().text);
  }
  // Nothing beyond the text (nothing at all without one) is written.
  EXPECT_EQ(out[n], '#');
}

INSTANTIATE_TEST_SUITE_P(
    Table, FramesToTimeCodeTest,
    ::testing::Values(FramesCase{"zero", 0, "00:00:00:00"},
                      FramesCase{"lastFrameOfSecond", 24, "00:00:00:24"},
                      FramesCase{"oneSecond", 25, "00:00:01:00"},
                      FramesCase{"lastFrameOfMinute", 1499, "00:00:59:24"},
                      FramesCase{"oneMinute", 1500, "00:01:00:00"},
                      FramesCase{"lastFrameOfHour", 89999, "00:59:59:24"},
                      FramesCase{"oneHour", 90000, "01:00:00:00"},
                      FramesCase{"largestValidCode", 2249999, "24:59:59:24"},
                      FramesCase{"firstOutOfRange", 2250000, "25:00:00:00"},
                      FramesCase{"hundredHoursGrowsBeyondElevenChars", 9000000, "100:00:00:00"},
                      FramesCase{"largestAccepted", 23039999, "255:59:59:24"},
                      FramesCase{"negativeHasNoText", -1, std::nullopt},
                      FramesCase{"mostNegativeHasNoText", INT32_MIN, std::nullopt},
                      FramesCase{"beyondLargestHasNoText", 23040000, std::nullopt},
                      FramesCase{"largestInt32HasNoText", INT32_MAX, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The writer of exports: any count, hours with all their digits.
struct AnyCase {
  const char* name;
  int64_t frames;
  const char* text;
};

void PrintTo(const AnyCase& c, std::ostream* os) { *os << c.name; }

class AnyTimeCodeTest : public ::testing::TestWithParam<AnyCase> {};

TEST_P(AnyTimeCodeTest, writesEveryHourDigitAndNothingBeyond) {
  std::array<char, kMaxAnyTimeCodeLength + 1> out;
  out.fill('#');
  const std::size_t n = writeAnyTimeCode(GetParam().frames, out.data());
  EXPECT_EQ(std::string(out.data(), n), GetParam().text);
  EXPECT_EQ(out[n], '#');
}

TEST_P(AnyTimeCodeTest, appendKeepsWhatIsThere) {
  std::string out = "x";
  appendTimeCode(out, GetParam().frames);
  EXPECT_EQ(out, std::string("x") + GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnyTimeCodeTest,
    ::testing::Values(AnyCase{"negativeIsZero", -1, "00:00:00:00"},
                      AnyCase{"mostNegativeIsZero", INT64_MIN, "00:00:00:00"},
                      AnyCase{"lastFrameOfDay", 24LL * 90000 - 1, "23:59:59:24"},
                      AnyCase{"ninetyNineHours", 99LL * 90000 + 1524, "99:01:00:24"},
                      AnyCase{"hundredHours", 100LL * 90000, "100:00:00:00"},
                      AnyCase{"beyondTheBoxesLargest", 23040000, "256:00:00:00"},
                      AnyCase{"thousandHours", 1000LL * 90000 + 25, "1000:00:01:00"},
                      AnyCase{"beyondInt32", 3000000000LL, "33333:20:00:00"},
                      AnyCase{"largestInt64", INT64_MAX, "102481911520608:37:12:07"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnyTimeCodeTest, agreesWithFramesToTimeCodeOverItsWholeRange) {
  std::array<char, kMaxAnyTimeCodeLength> out;
  for (int32_t f = 0; f <= kMaxTextFrames; f += 997) {
    const std::size_t n = writeAnyTimeCode(f, out.data());
    ASSERT_EQ(std::string(out.data(), n), framesToTimeCode(f)) << f;
  }
}

// The reading of a time code from a file: any hours of 1 to 3 digits, nothing around it.
struct ReadCase {
  const char* name;
  const char* text;
  std::optional<int32_t> frames;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadTimeCodeTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTimeCodeTest, readsFramesOrNothing) {
  EXPECT_EQ(readTimeCode(GetParam().text), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadTimeCodeTest,
    ::testing::Values(ReadCase{"zero", "00:00:00:00", 0},
                      ReadCase{"oneHourDigit", "1:00:00:01", 90001},
                      ReadCase{"threeHourDigits", "999:59:59:24", 999 * 90000 + 89999},
                      ReadCase{"hoursBeyondTheBoxes", "25:00:00:00", 2250000},
                      ReadCase{"lastOfEachField", "00:59:59:24", 89999},
                      ReadCase{"fourHourDigits", "1000:00:00:00", std::nullopt},
                      ReadCase{"noHours", ":00:00:00", std::nullopt},
                      ReadCase{"minute60", "00:60:00:00", std::nullopt},
                      ReadCase{"second60", "00:00:60:00", std::nullopt},
                      ReadCase{"frame25", "00:00:00:25", std::nullopt},
                      ReadCase{"oneDigitField", "00:00:6:00", std::nullopt},
                      ReadCase{"dropFrameSemicolon", "00:00:02;00", std::nullopt},
                      ReadCase{"dotBeforeFrames", "00:00:02.00", std::nullopt},
                      ReadCase{"spacesAreNotTrimmed", " 00:00:00:00", std::nullopt},
                      ReadCase{"trailingText", "00:00:00:001", std::nullopt},
                      ReadCase{"maskStarsAreNoDigits", "**:**:**:**", std::nullopt},
                      ReadCase{"frameCount", "1500", std::nullopt},
                      ReadCase{"empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Sentinels that show whether an out-parameter was written.
constexpr int32_t kUntouchedFrames = -12345;
constexpr int kUntouchedField = 77;
const std::string kUntouchedNormalized = "untouched";

struct Parsed {
  std::string text;
  std::string normalized = kUntouchedNormalized;
  bool ok = false;
  int badField = kUntouchedField;
  int32_t frames = kUntouchedFrames;
};

Parsed parse(TimeCodeState& state, int slot, std::string text) {
  Parsed p;
  p.text = std::move(text);
  parseTimeCode(state, slot, p.text, p.normalized, p.ok, p.badField, p.frames);
  return p;
}

struct ValidCase {
  const char* name;
  const char* text;
  int32_t frames;
  const char* normalized;
};

void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

class ParseValidTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ParseValidTest, acceptsAndStoresTextWithItsStars) {
  TimeCodeState state;
  const Parsed p = parse(state, 2, GetParam().text);
  EXPECT_TRUE(p.ok);
  EXPECT_EQ(p.frames, GetParam().frames);
  EXPECT_EQ(p.normalized, GetParam().normalized);
  EXPECT_EQ(p.text, GetParam().text);
  EXPECT_EQ(p.badField, kUntouchedField);
  EXPECT_EQ(state.lastValidText[2], GetParam().text);
  EXPECT_TRUE(state.maskCheckOn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseValidTest,
    ::testing::Values(ValidCase{"emptyMask", "**:**:**:**", 0, "00:00:00:00"},
                      ValidCase{"starsAsZeros", "1*:3*:**:**", 945000, "10:30:00:00"},
                      ValidCase{"starInHoursTens", "*5:**:**:**", 450000, "05:00:00:00"},
                      ValidCase{"largestValid", "24:59:59:24", 2249999, "24:59:59:24"},
                      ValidCase{"everyField", "12:34:56:18", 1132418, "12:34:56:18"},
                      ValidCase{"zero", "00:00:00:00", 0, "00:00:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
  const char* name;
  const char* text;
  int badField;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class ParseRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ParseRangeTest, failsNamingRightmostFieldAndFallsBack) {
  TimeCodeState state;
  state.lastValidText[1] = "01:**:**:**";
  const Parsed p = parse(state, 1, GetParam().text);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.badField, GetParam().badField);
  EXPECT_EQ(p.text, "01:**:**:**");
  EXPECT_EQ(p.frames, kUntouchedFrames);
  EXPECT_EQ(p.normalized, kUntouchedNormalized);
  EXPECT_EQ(state.lastValidText[1], "01:**:**:**");
  EXPECT_TRUE(state.maskCheckOn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseRangeTest,
    ::testing::Values(RangeCase{"hours25", "25:00:00:00", 0},
                      RangeCase{"minutes60", "00:60:00:00", 3},
                      RangeCase{"seconds60", "00:00:60:00", 6},
                      RangeCase{"frames25", "00:00:00:25", 9},
                      RangeCase{"hoursMinutesFramesGivesFrames", "25:60:00:25", 9},
                      RangeCase{"hoursAndSecondsGivesSeconds", "99:00:99:00", 6},
                      RangeCase{"starredHoursTens", "3*:**:**:**", 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct MalformedCase {
  const char* name;
  std::string text;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

class ParseMalformedTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(ParseMalformedTest, failsWithoutWritingOutputs) {
  TimeCodeState state;
  state.lastValidText[4] = "00:00:10:00";
  const Parsed p = parse(state, 4, GetParam().text);
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.badField, kUntouchedField);
  EXPECT_EQ(p.frames, kUntouchedFrames);
  EXPECT_EQ(p.normalized, kUntouchedNormalized);
  EXPECT_EQ(p.text, "00:00:10:00");
  EXPECT_TRUE(state.maskCheckOn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParseMalformedTest,
    ::testing::Values(
        MalformedCase{"tenChars", "00:00:00:0"}, MalformedCase{"twelveChars", "00:00:00:000"},
        MalformedCase{"hundredHours", "100:00:00:00"}, MalformedCase{"empty", ""},
        MalformedCase{"dotForColon", "00:00.00:00"}, MalformedCase{"letterInDigit", "00:0a:00:00"},
        MalformedCase{"starForColon", "00*00:00:00"}, MalformedCase{"colonInDigit", "0::00:00:00"},
        MalformedCase{"spaceInDigit", "0 :00:00:00"},
        MalformedCase{"nulInDigit", std::string("00:00:00:0\0", 11)},
        MalformedCase{"cyrillicByte", "00:00:00:\xD0\xB0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseTimeCode, slotThatNeverHeldValidTextFallsBackToEmptyText) {
  TimeCodeState state;
  const Parsed p = parse(state, 5, "garbage");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.text, "");
}

TEST(ParseTimeCode, successUpdatesOnlyItsOwnSlot) {
  TimeCodeState state;
  parse(state, 3, "00:00:01:**");
  for (int slot = 0; slot < 8; ++slot) {
    EXPECT_EQ(state.lastValidText[static_cast<size_t>(slot)], slot == 3 ? "00:00:01:**" : "")
        << slot;
  }
}

TEST(ParseTimeCode, failureFallsBackToLatestSuccessOfSlot) {
  TimeCodeState state;
  parse(state, 0, "01:00:00:00");
  parse(state, 0, "02:00:00:00");
  EXPECT_EQ(parse(state, 0, "x").text, "02:00:00:00");
}

TEST(ParseTimeCode, setsMaskCheckOnAfterEveryOutcome) {
  for (const char* text : {"00:00:00:00", "25:00:00:00", "short"}) {
    TimeCodeState state;
    ASSERT_FALSE(state.maskCheckOn);
    parse(state, 0, text);
    EXPECT_TRUE(state.maskCheckOn) << text;
  }
}

TEST(ParseTimeCode, slotOutsideTableFailsAndKeepsText) {
  TimeCodeState state;
  EXPECT_FALSE(parse(state, 8, "00:00:00:00").ok);
  const Parsed p = parse(state, -1, "abc");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.text, "abc");
}

TEST(ParseTimeCode, readsBackEveryWrittenCode) {
  TimeCodeState state;
  for (int32_t f = 0; f < kFirstOutOfRange; f += 7919) {
    const Parsed p = parse(state, 0, *framesToTimeCode(f));
    ASSERT_TRUE(p.ok) << f;
    ASSERT_EQ(p.frames, f);
  }
  EXPECT_EQ(parse(state, 0, *framesToTimeCode(kFirstOutOfRange - 1)).frames, 2249999);
}

TEST(TimeCodeFrames, givesCountOrZero) {
  TimeCodeState state;
  EXPECT_EQ(timeCodeFrames(state, 6, "01:00:10:00"), 90250);
  EXPECT_EQ(timeCodeFrames(state, 6, "25:00:00:00"), 0);
  EXPECT_EQ(timeCodeFrames(state, 6, ""), 0);
  EXPECT_EQ(state.lastValidText[6], "01:00:10:00");
}

}  // namespace
}  // namespace marnock
