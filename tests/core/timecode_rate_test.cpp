// Time code text at every rate, drop-frame against known labels, both ways.

#include <core/timecode.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace marnock {

inline void PrintTo(FrameRate rate, std::ostream* os) { *os << rate.name(); }

namespace {

FrameRate rateNamed(std::string_view name) { return *frameRateByName(name); }

std::string testName(std::string name) {
  for (char& c : name) c = c == '.' ? '_' : c;
  return name;
}

struct LabelCase {
  const char* name;
  const char* rate;
  int32_t frames;
  const char* text;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.rate << ' ' << c.name; }

class TimeCodeAtRate : public ::testing::TestWithParam<LabelCase> {
 protected:
  FrameRate rate() const { return rateNamed(GetParam().rate); }
};

TEST_P(TimeCodeAtRate, framesGiveTheLabel) {
  EXPECT_EQ(framesToTimeCode(GetParam().frames, rate()), GetParam().text);
}

TEST_P(TimeCodeAtRate, labelGivesTheFrames) {
  EXPECT_EQ(readTimeCode(GetParam().text, rate()), GetParam().frames);
}

TEST_P(TimeCodeAtRate, everyWriterGivesTheSameText) {
  std::array<char, 13> out;
  out.fill('#');
  const std::size_t n = writeTimeCode(GetParam().frames, out.data(), rate());
  EXPECT_EQ(std::string(out.data(), n), GetParam().text);
  EXPECT_EQ(out[n], '#');
  std::array<char, kMaxAnyTimeCodeLength> any;
  EXPECT_EQ(std::string(any.data(), writeAnyTimeCode(GetParam().frames, any.data(), rate())),
            GetParam().text);
  std::string appended = "at ";
  appendTimeCode(appended, GetParam().frames, rate());
  EXPECT_EQ(appended, std::string("at ") + GetParam().text);
  EXPECT_EQ(timeCodeText(FrameTime{GetParam().frames, rate()}), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Labels, TimeCodeAtRate,
                         ::testing::Values(
                             // 29.97 drop-frame: 00 and 01 skipped in every minute but each tenth.
                             LabelCase{"zero", "29.97df", 0, "00:00:00;00"},
                             LabelCase{"lastOfFirstMinute", "29.97df", 1799, "00:00:59;29"},
                             LabelCase{"firstOfMinuteOneSkipsTwo", "29.97df", 1800, "00:01:00;02"},
                             LabelCase{"lastOfMinuteOne", "29.97df", 3597, "00:01:59;29"},
                             LabelCase{"firstOfMinuteTwo", "29.97df", 3598, "00:02:00;02"},
                             LabelCase{"lastBeforeTenMinutes", "29.97df", 17981, "00:09:59;29"},
                             LabelCase{"tenMinutesKeepsZero", "29.97df", 17982, "00:10:00;00"},
                             LabelCase{"tenMinutesKeepsOne", "29.97df", 17983, "00:10:00;01"},
                             LabelCase{"lastOfMinuteTen", "29.97df", 19781, "00:10:59;29"},
                             LabelCase{"minuteElevenSkipsAgain", "29.97df", 19782, "00:11:00;02"},
                             LabelCase{"lastOfFirstHour", "29.97df", 107891, "00:59:59;29"},
                             LabelCase{"oneHour", "29.97df", 107892, "01:00:00;00"},
                             LabelCase{"lastOfTheDay", "29.97df", 2589407, "23:59:59;29"},
                             LabelCase{"lastValidOfABox", "29.97df", 2697299, "24:59:59;29"},
                             LabelCase{"firstOutOfRange", "29.97df", 2697300, "25:00:00;00"},
                             LabelCase{"hundredHours", "29.97df", 10789200, "100:00:00;00"},
                             LabelCase{"largestWithText", "29.97df", 27620351, "255:59:59;29"},
                             LabelCase{"totalShownLast", "29.97df", 10669319, "98:53:19;29"},
                             // 59.94 drop-frame: 00 to 03 skipped.
                             LabelCase{"lastOfFirstMinute", "59.94df", 3599, "00:00:59;59"},
                             LabelCase{"firstOfMinuteOneSkipsFour", "59.94df", 3600, "00:01:00;04"},
                             LabelCase{"lastBeforeTenMinutes", "59.94df", 35963, "00:09:59;59"},
                             LabelCase{"tenMinutes", "59.94df", 35964, "00:10:00;00"},
                             LabelCase{"lastOfFirstHour", "59.94df", 215783, "00:59:59;59"},
                             LabelCase{"oneHour", "59.94df", 215784, "01:00:00;00"},
                             LabelCase{"lastOfTheDay", "59.94df", 5178815, "23:59:59;59"},
                             // The rates without drops count every label.
                             LabelCase{"lastOfSecond", "23.976", 23, "00:00:00:23"},
                             LabelCase{"oneSecond", "23.976", 24, "00:00:01:00"},
                             LabelCase{"oneHour", "24", 86400, "01:00:00:00"},
                             LabelCase{"lastOfSecond", "25", 24, "00:00:00:24"},
                             LabelCase{"lastValidOfABox", "25", 2249999, "24:59:59:24"},
                             LabelCase{"lastOfSecond", "29.97", 29, "00:00:00:29"},
                             LabelCase{"minuteOneKeepsZero", "29.97", 1800, "00:01:00:00"},
                             LabelCase{"oneHour", "29.97", 108000, "01:00:00:00"},
                             LabelCase{"oneHour", "30", 108000, "01:00:00:00"},
                             LabelCase{"lastOfSecond", "50", 49, "00:00:00:49"},
                             LabelCase{"oneMinute", "50", 3000, "00:01:00:00"},
                             LabelCase{"minuteOneKeepsZero", "59.94", 3600, "00:01:00:00"},
                             LabelCase{"lastOfTheDay", "60", 5183999, "23:59:59:59"}),
                         [](const auto& info) {
                           return testName(std::string(info.param.rate) + "_" + info.param.name);
                         });

class EveryRate : public ::testing::TestWithParam<FrameRate> {
 protected:
  FrameRate rate() const { return GetParam(); }
  std::string lastFrame() const {
    const int32_t f = rate().timebase() - 1;
    return std::string(1, frameSeparator(rate())) + char('0' + f / 10) + char('0' + f % 10);
  }
};

TEST_P(EveryRate, largestTextHas255HoursAndTheNextNone) {
  EXPECT_EQ(framesToTimeCode(maxTextFrames(rate()), rate()), "255:59:59" + lastFrame());
  EXPECT_EQ(framesToTimeCode(maxTextFrames(rate()) + 1, rate()), std::nullopt);
  EXPECT_EQ(framesToTimeCode(-1, rate()), std::nullopt);
  char out[13];
  EXPECT_EQ(writeTimeCode(maxTextFrames(rate()) + 1, out, rate()), 0u);
}

TEST_P(EveryRate, firstOutOfRangeIsTwentyFiveHours) {
  const std::string sep(1, frameSeparator(rate()));
  EXPECT_EQ(framesToTimeCode(firstOutOfRange(rate()), rate()), "25:00:00" + sep + "00");
  EXPECT_EQ(framesToTimeCode(firstOutOfRange(rate()) - 1, rate()), "24:59:59" + lastFrame());
  EXPECT_EQ(readTimeCode("01:00:00" + sep + "00", rate()), framesPerHour(rate()));
}

TEST_P(EveryRate, emptyMaskShowsTheSeparatorTheRateWrites) {
  const std::string mask = emptyMask(rate());
  EXPECT_EQ(mask.size(), static_cast<size_t>(kTimeCodeLength));
  EXPECT_EQ(mask, std::string("**:**:**") + frameSeparator(rate()) + "**");
}

// Each count of the first two hours and of the last hour below 25 has a text that reads
// back as that count: no two counts share a label and no label is left out between them.
TEST_P(EveryRate, everyCountReadsBackFromItsText) {
  char out[13];
  const auto check = [&](int32_t first, int32_t last) {
    std::string previous;
    for (int32_t n = first; n <= last; ++n) {
      const std::size_t size = writeTimeCode(n, out, rate());
      const std::string_view text(out, size);
      ASSERT_EQ(readTimeCode(text, rate()), n) << text;
      ASSERT_LT(previous, text) << n;
      previous = text;
    }
  };
  check(0, 2 * framesPerHour(rate()));
  check(firstOutOfRange(rate()) - framesPerHour(rate()), firstOutOfRange(rate()));
}

// Every label of the first eleven minutes exists exactly when the rate does not skip it,
// and one that exists writes back as itself.
TEST_P(EveryRate, everyLabelExistsUnlessSkipped) {
  const int32_t skipped = rate().dropFrame() ? rate().timebase() / 15 : 0;
  for (int32_t m = 0; m <= 11; ++m) {
    for (int32_t s = 0; s < 60; ++s) {
      for (int32_t f = 0; f < rate().timebase(); ++f) {
        const TimeCodeFields fields{0, m, s, f, FrameSeparator::Colon};
        const std::optional<int32_t> frames = framesOf(fields, rate());
        const bool exists = !(s == 0 && m % 10 != 0 && f < skipped);
        ASSERT_EQ(frames.has_value(), exists) << m << ' ' << s << ' ' << f;
        if (!exists) continue;
        char text[13];
        const std::string written(text, writeTimeCode(*frames, text, rate()));
        char expected[48];
        std::snprintf(expected, sizeof expected, "00:%02d:%02d%c%02d", m, s, frameSeparator(rate()),
                      f);
        ASSERT_EQ(written, expected);
      }
    }
  }
}

TEST_P(EveryRate, framesOfTheTimebaseAreNoLabel) {
  EXPECT_EQ(framesOf(TimeCodeFields{0, 0, 1, rate().timebase(), FrameSeparator::Colon}, rate()),
            std::nullopt);
  EXPECT_EQ(framesOf(TimeCodeFields{0, 60, 0, 0, FrameSeparator::Colon}, rate()), std::nullopt);
  EXPECT_EQ(framesOf(TimeCodeFields{0, 0, 60, 0, FrameSeparator::Colon}, rate()), std::nullopt);
  EXPECT_EQ(framesOf(TimeCodeFields{0, 0, 0, -1, FrameSeparator::Colon}, rate()), std::nullopt);
  // A count beyond 32 bits has no frames either.
  EXPECT_EQ(framesOf(TimeCodeFields{30000, 0, 0, 0, FrameSeparator::Colon}, rate()), std::nullopt);
}

TEST_P(EveryRate, anyCountIsWrittenWithAllItsHours) {
  char out[kMaxAnyTimeCodeLength];
  const std::string sep(1, frameSeparator(rate()));
  EXPECT_EQ(std::string(out, writeAnyTimeCode(-5, out, rate())), "00:00:00" + sep + "00");
  const int64_t hours = std::numeric_limits<int64_t>::max() / framesPerHour(rate());
  const std::string big(out, writeAnyTimeCode(hours * framesPerHour(rate()), out, rate()));
  EXPECT_EQ(big, std::to_string(hours) + ":00:00" + sep + "00");
  // The largest count: its hours, then the label of what is left of the last hour.
  const std::string largest(out,
                            writeAnyTimeCode(std::numeric_limits<int64_t>::max(), out, rate()));
  EXPECT_EQ(largest.substr(0, largest.size() - 9), std::to_string(hours));
  const auto rest =
      static_cast<int32_t>(std::numeric_limits<int64_t>::max() % framesPerHour(rate()));
  EXPECT_EQ(largest.substr(largest.size() - 9), framesToTimeCode(rest, rate())->substr(2));
}

INSTANTIATE_TEST_SUITE_P(Rates, EveryRate, ::testing::ValuesIn(allFrameRates()),
                         [](const auto& info) {
                           return testName("fps" + std::string(info.param.name()));
                         });

TEST(DropFrameLargestCount, matchesItsLabel) {
  char out[kMaxAnyTimeCodeLength];
  EXPECT_EQ(std::string(out, writeAnyTimeCode(std::numeric_limits<int64_t>::max(), out,
                                              rateNamed("29.97df"))),
            "85487080013854:22:15;29");
  EXPECT_EQ(std::string(out, writeAnyTimeCode(std::numeric_limits<int64_t>::max(), out,
                                              rateNamed("59.94df"))),
            "42743540006927:11:07;59");
}

struct ReadCase {
  const char* name;
  const char* rate;
  const char* text;
  std::optional<int32_t> frames;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.rate << ' ' << c.name; }

class ReadTimeCodeAtRate : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTimeCodeAtRate, readsOrRefuses) {
  EXPECT_EQ(readTimeCode(GetParam().text, rateNamed(GetParam().rate)), GetParam().frames);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadTimeCodeAtRate,
    ::testing::Values(
        // Skipped labels.
        ReadCase{"minuteOneZeroSkipped", "29.97df", "00:01:00;00", std::nullopt},
        ReadCase{"minuteOneOneSkipped", "29.97df", "00:01:00;01", std::nullopt},
        ReadCase{"minuteNineSkipped", "29.97df", "00:09:00;01", std::nullopt},
        ReadCase{"nextHourSkipsToo", "29.97df", "01:01:00;00", std::nullopt},
        ReadCase{"secondOneKeepsZero", "29.97df", "00:01:01;00", 1828},
        ReadCase{"minuteTwentyKeepsZero", "29.97df", "00:20:00;00", 35964},
        ReadCase{"minuteOneThreeSkipped", "59.94df", "00:01:00;03", std::nullopt},
        ReadCase{"minuteOneFourIsFirst", "59.94df", "00:01:00;04", 3600},
        // Separators: drop-frame takes ";", "." and ":"; the others ":" alone.
        ReadCase{"periodAtDropFrame", "29.97df", "00:01:00.02", 1800},
        ReadCase{"colonAtDropFrame", "29.97df", "00:01:00:02", 1800},
        ReadCase{"colonAtDropFrameStillSkips", "29.97df", "00:01:00:00", std::nullopt},
        ReadCase{"semicolonAtPalRefused", "25", "00:01:00;02", std::nullopt},
        ReadCase{"periodAtPalRefused", "25", "00:01:00.02", std::nullopt},
        ReadCase{"semicolonAtNonDropRefused", "29.97", "00:01:00;02", std::nullopt},
        ReadCase{"semicolonBeforeSecondsRefused", "29.97df", "00:01;00;02", std::nullopt},
        ReadCase{"semicolonsThroughoutRefused", "29.97df", "00;01;00;02", std::nullopt},
        ReadCase{"commaRefused", "29.97df", "00:01:00,02", std::nullopt},
        // Frames up to the timebase - 1.
        ReadCase{"framesOfTimebaseRefused", "29.97", "00:00:00:30", std::nullopt},
        ReadCase{"framesAboveTimebaseAt24Refused", "24", "00:00:00:24", std::nullopt},
        ReadCase{"frames49At50", "50", "00:00:00:49", 49},
        ReadCase{"frames50At50Refused", "50", "00:00:00:50", std::nullopt},
        ReadCase{"frames59At60", "60", "00:00:00:59", 59},
        ReadCase{"frames60At60Refused", "60", "00:00:00:60", std::nullopt},
        ReadCase{"framesAbove24AtPalRefused", "25", "00:00:00:25", std::nullopt},
        // Hours as any time code has them.
        ReadCase{"oneHourDigit", "29.97df", "1:00:00;00", 107892},
        ReadCase{"threeHourDigits", "29.97df", "100:00:00;00", 10789200},
        ReadCase{"minutesSixtyRefused", "29.97df", "00:60:00;00", std::nullopt}),
    [](const auto& info) {
      return testName(std::string(info.param.rate) + "_" + info.param.name);
    });

struct FieldsCase {
  const char* name;
  const char* text;
  std::optional<FrameSeparator> separator;
};

void PrintTo(const FieldsCase& c, std::ostream* os) { *os << c.name; }

class ReadFieldsSeparator : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ReadFieldsSeparator, tellsTheSeparatorBeforeTheFrames) {
  const std::optional<TimeCodeFields> f = readTimeCodeFields(GetParam().text);
  ASSERT_EQ(f.has_value(), GetParam().separator.has_value());
  if (!f) return;
  EXPECT_EQ(f->separator, *GetParam().separator);
  EXPECT_EQ(f->hours, 12);
  EXPECT_EQ(f->minutes, 34);
  EXPECT_EQ(f->seconds, 56);
  EXPECT_EQ(f->frames, 18);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReadFieldsSeparator,
    ::testing::Values(FieldsCase{"colon", "12:34:56:18", FrameSeparator::Colon},
                      FieldsCase{"semicolon", "12:34:56;18", FrameSeparator::Semicolon},
                      FieldsCase{"period", "12:34:56.18", FrameSeparator::Period},
                      FieldsCase{"semicolonAfterHours", "12;34:56:18", std::nullopt},
                      FieldsCase{"periodAfterMinutes", "12:34.56:18", std::nullopt},
                      FieldsCase{"comma", "12:34:56,18", std::nullopt},
                      FieldsCase{"slash", "12:34:56/18", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BoxCase {
  const char* name;
  const char* rate;
  const char* text;
  bool ok;
  int32_t frames;      // when ok
  const char* normal;  // when ok
  int badField;        // 99: not written
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.rate << ' ' << c.name; }

class ParseTimeCodeAtRate : public ::testing::TestWithParam<BoxCase> {};

TEST_P(ParseTimeCodeAtRate, checksTheBoxText) {
  const BoxCase& c = GetParam();
  const FrameRate rate = rateNamed(c.rate);
  TimeCodeState state;
  state.lastValidText[2] = "fallback";
  std::string text = c.text;
  std::string normalized = "untouched";
  bool ok = !c.ok;
  int badField = 99;
  int32_t frames = -7;
  parseTimeCode(state, 2, text, normalized, ok, badField, frames, rate);
  EXPECT_EQ(ok, c.ok);
  EXPECT_EQ(badField, c.badField);
  EXPECT_TRUE(state.maskCheckOn);
  if (c.ok) {
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(normalized, c.normal);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(state.lastValidText[2], c.text);
    EXPECT_EQ(timeCodeFrames(state, 3, c.text, rate), c.frames);
  } else {
    EXPECT_EQ(frames, -7);
    EXPECT_EQ(normalized, "untouched");
    EXPECT_EQ(text, "fallback");
    EXPECT_EQ(state.lastValidText[2], "fallback");
    EXPECT_EQ(timeCodeFrames(state, 3, c.text, rate), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseTimeCodeAtRate,
    ::testing::Values(
        BoxCase{"emptyMask", "29.97df", "**:**:**;**", true, 0, "00:00:00;00", 99},
        BoxCase{"firstLabelOfMinuteOne", "29.97df", "00:01:00;02", true, 1800, "00:01:00;02", 99},
        BoxCase{"starsCountAsZero", "29.97df", "*0:1*:**;**", true, 17982, "00:10:00;00", 99},
        BoxCase{"skippedLabelIsTheFramesField", "29.97df", "00:01:00;01", false, 0, "", 9},
        BoxCase{"skippedLabelWithStars", "29.97df", "**:*1:**;**", false, 0, "", 9},
        BoxCase{"skippedAtFiftyNineNinetyFour", "59.94df", "00:01:00;03", false, 0, "", 9},
        BoxCase{"lastValid", "29.97df", "24:59:59;29", true, 2697299, "24:59:59;29", 99},
        BoxCase{"hoursAbove24", "29.97df", "25:00:00;00", false, 0, "", 0},
        BoxCase{"rightmostFieldReported", "29.97df", "25:01:00;00", false, 0, "", 9},
        BoxCase{"framesOfTimebase", "29.97df", "00:00:00;30", false, 0, "", 9},
        BoxCase{"colonIsNoTextOfADropFrameBox", "29.97df", "00:00:00:00", false, 0, "", 99},
        BoxCase{"semicolonIsNoTextOfAPalBox", "25", "00:00:00;00", false, 0, "", 99},
        BoxCase{"frames29AtNonDrop", "29.97", "00:00:00:29", true, 29, "00:00:00:29", 99},
        BoxCase{"frames29AtPal", "25", "00:00:00:29", false, 0, "", 9},
        BoxCase{"minuteOneZeroAtNonDrop", "29.97", "00:01:00:00", true, 1800, "00:01:00:00", 99},
        BoxCase{"frames23At24", "24", "00:00:00:23", true, 23, "00:00:00:23", 99},
        BoxCase{"frames24At24", "24", "00:00:00:24", false, 0, "", 9},
        BoxCase{"frames59At60", "60", "**:**:**:59", true, 59, "00:00:00:59", 99},
        BoxCase{"lastValidAt60", "60", "24:59:59:59", true, 5399999, "24:59:59:59", 99}),
    [](const auto& info) {
      return testName(std::string(info.param.rate) + "_" + info.param.name);
    });

}  // namespace
}  // namespace marnock
