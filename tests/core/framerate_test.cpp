#include <core/framerate.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace marnock {
namespace {

static_assert(FrameRate() == kPal, "a rate made without a choice is 25");
static_assert(kPal.timebase() == 25 && !kPal.dropFrame() && !kPal.ntsc());

struct RateCase {
  const char* name;
  int timebase;
  bool dropFrame;
  bool ntsc;
  int numerator;
  int denominator;
};

void PrintTo(const RateCase& c, std::ostream* os) { *os << c.name; }

// The rates in the order allFrameRates gives them.
constexpr RateCase kRates[] = {
    {"23.976", 24, false, true, 24000, 1001}, {"24", 24, false, false, 24, 1},
    {"25", 25, false, false, 25, 1},          {"29.97", 30, false, true, 30000, 1001},
    {"29.97df", 30, true, true, 30000, 1001}, {"30", 30, false, false, 30, 1},
    {"50", 50, false, false, 50, 1},          {"59.94", 60, false, true, 60000, 1001},
    {"59.94df", 60, true, true, 60000, 1001}, {"60", 60, false, false, 60, 1},
};

class FrameRateTest : public ::testing::TestWithParam<RateCase> {
 protected:
  std::optional<FrameRate> rate() const { return frameRateByName(GetParam().name); }
};

TEST_P(FrameRateTest, isFoundByItsNameAndGivesItBack) {
  ASSERT_TRUE(rate());
  EXPECT_EQ(rate()->name(), GetParam().name);
}

TEST_P(FrameRateTest, hasItsTimebaseFlagsAndRatio) {
  ASSERT_TRUE(rate());
  EXPECT_EQ(rate()->timebase(), GetParam().timebase);
  EXPECT_EQ(rate()->dropFrame(), GetParam().dropFrame);
  EXPECT_EQ(rate()->ntsc(), GetParam().ntsc);
  EXPECT_EQ(rate()->numerator(), GetParam().numerator);
  EXPECT_EQ(rate()->denominator(), GetParam().denominator);
}

TEST_P(FrameRateTest, isFoundByTimebaseNtscAndDropFrame) {
  const RateCase& c = GetParam();
  EXPECT_EQ(frameRateOf(c.timebase, c.ntsc, c.dropFrame), rate());
}

TEST_P(FrameRateTest, equalsItselfAloneAmongTheTen) {
  ASSERT_TRUE(rate());
  int same = 0;
  for (const FrameRate other : allFrameRates()) same += other == *rate() ? 1 : 0;
  EXPECT_EQ(same, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, ::testing::ValuesIn(kRates), [](const auto& info) {
  std::string name = info.param.name;
  for (char& c : name) c = c == '.' ? '_' : c;
  return "fps" + name;
});

TEST(FrameRates, allComeInTheirOrder) {
  const auto all = allFrameRates();
  ASSERT_EQ(all.size(), std::size(kRates));
  for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].name(), kRates[i].name) << i;
}

TEST(FrameRates, dropFrameIsItsOwnChoiceAtTheSameRatio) {
  const FrameRate nonDrop = *frameRateByName("29.97");
  const FrameRate drop = *frameRateByName("29.97df");
  EXPECT_NE(nonDrop, drop);
  EXPECT_EQ(nonDrop.numerator(), drop.numerator());
  EXPECT_EQ(nonDrop.denominator(), drop.denominator());
  EXPECT_FALSE(nonDrop.dropFrame());
}

TEST(FrameRates, frameTimeComparesCountAndRate) {
  const FrameTime a{1800, *frameRateByName("29.97df")};
  EXPECT_EQ(a, (FrameTime{1800, *frameRateByName("29.97df")}));
  EXPECT_NE(a, (FrameTime{1800, *frameRateByName("29.97")}));
  EXPECT_NE(a, (FrameTime{1801, *frameRateByName("29.97df")}));
  EXPECT_EQ(FrameTime{}.rate, kPal);
}

struct NameCase {
  const char* name;
  std::string_view text;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class FrameRateNameRefused : public ::testing::TestWithParam<NameCase> {};

TEST_P(FrameRateNameRefused, givesNoRate) {
  EXPECT_EQ(frameRateByName(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FrameRateNameRefused,
    ::testing::Values(NameCase{"empty", ""}, NameCase{"upperCaseDf", "29.97DF"},
                      NameCase{"blankBeforeDf", "29.97 df"}, NameCase{"commaForPoint", "29,97"},
                      NameCase{"withDecimals", "25.00"}, NameCase{"roundedNtsc", "23.98"},
                      NameCase{"dropFrameAtThirty", "30df"}, NameCase{"trailingBlank", "25 "},
                      NameCase{"prefixOfAName", "29.9"},
                      NameCase{"embeddedNul", std::string_view("25\0", 3)}),
    [](const auto& info) { return std::string(info.param.name); });

struct OfCase {
  const char* name;
  int timebase;
  bool ntsc;
  bool dropFrame;
};

void PrintTo(const OfCase& c, std::ostream* os) { *os << c.name; }

class FrameRateOfUnknown : public ::testing::TestWithParam<OfCase> {};

TEST_P(FrameRateOfUnknown, givesNoRate) {
  EXPECT_EQ(frameRateOf(GetParam().timebase, GetParam().ntsc, GetParam().dropFrame), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Combinations, FrameRateOfUnknown,
                         ::testing::Values(OfCase{"dropFrameWithoutNtsc", 30, false, true},
                                           OfCase{"dropFrameAtSixtyWithoutNtsc", 60, false, true},
                                           OfCase{"dropFrameAt23976", 24, true, true},
                                           OfCase{"palWithNtsc", 25, true, false},
                                           OfCase{"fiftyWithNtsc", 50, true, false},
                                           OfCase{"dropFrameAtPal", 25, false, true},
                                           OfCase{"unknownTimebase", 48, false, false},
                                           OfCase{"zeroTimebase", 0, false, false},
                                           OfCase{"negativeTimebase", -25, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marnock
