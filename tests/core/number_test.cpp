#include <core/number.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace marnock {
namespace {

struct ReadCase {
  const char* name;
  const char* text;
  double value;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadLeadingNumberTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadLeadingNumberTest, readsPrefix) {
  EXPECT_EQ(readLeadingNumber(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadLeadingNumberTest,
    ::testing::Values(
        ReadCase{"integer", "105", 105.0}, ReadCase{"empty", "", 0.0}, ReadCase{"word", "abc", 0.0},
        ReadCase{"blanksSkipped", " \t 42", 42.0}, ReadCase{"trailingTextIgnored", "120px", 120.0},
        ReadCase{"negative", "-7", -7.0}, ReadCase{"plusSign", "+8", 8.0},
        ReadCase{"fraction", "2.5", 2.5}, ReadCase{"leadingPoint", ".25", 0.25},
        ReadCase{"trailingPoint", "3.", 3.0}, ReadCase{"lonePoint", ".", 0.0},
        ReadCase{"loneSign", "-", 0.0}, ReadCase{"signThenBlank", "- 5", 0.0},
        ReadCase{"exponent", "1.5e3", 1500.0}, ReadCase{"negativeExponent", "25E-1", 2.5},
        ReadCase{"exponentWithoutDigitsStopsBeforeE", "3e", 3.0},
        ReadCase{"exponentSignWithoutDigits", "3e+x", 3.0},
        ReadCase{"secondPointEnds", "1.2.3", 1.2}, ReadCase{"newlineIsNotBlank", "\n5", 0.0},
        ReadCase{"hexIsNotRead", "0x1F", 0.0}, ReadCase{"infIsNotANumber", "inf", 0.0},
        ReadCase{"underflowIsZero", "1e-999", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReadLeadingNumber, overflowIsInfiniteNotGarbage) {
  EXPECT_EQ(readLeadingNumber("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readLeadingNumber("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(readLeadingNumber(std::string(400, '9')), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readLeadingNumber("1e999999999999999999999"), std::numeric_limits<double>::infinity());
}

// Out of a double's range either way: large or tiny is the number's magnitude,
// not the sign of its exponent.
TEST(ReadLeadingNumber, outOfRangeIsJudgedByMagnitude) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::string zeros(400, '0');
  EXPECT_EQ(readLeadingNumber("1" + zeros + "e-1"), inf);
  EXPECT_EQ(readLeadingNumber("-1" + zeros + "e-1"), -inf);
  EXPECT_EQ(readLeadingNumber("0.001e999"), inf);
  EXPECT_EQ(readLeadingNumber("0." + std::string(323, '0') + "1"), 0.0);
  EXPECT_EQ(readLeadingNumber("0." + zeros + "1e5"), 0.0);
  EXPECT_EQ(readLeadingNumber("1000e-400"), 0.0);
  EXPECT_EQ(readLeadingNumber("1e-999999999999999999999"), 0.0);
  // In range, the exact value as ever.
  EXPECT_EQ(readLeadingNumber("0." + std::string(322, '0') + "5"), 5e-323);
}

struct RoundCase {
  const char* name;
  double value;
  int32_t lo;
  int32_t hi;
  std::optional<int32_t> result;
};

void PrintTo(const RoundCase& c, std::ostream* os) { *os << c.name; }

class RoundToRangeTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToRangeTest, roundsHalfToEvenWithinRange) {
  EXPECT_EQ(roundToRange(GetParam().value, GetParam().lo, GetParam().hi), GetParam().result);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

INSTANTIATE_TEST_SUITE_P(
    Table, RoundToRangeTest,
    ::testing::Values(
        RoundCase{"whole", 7.0, 0, 10, 7}, RoundCase{"below", 2.4, 0, 10, 2},
        RoundCase{"above", 2.6, 0, 10, 3}, RoundCase{"halfToEvenDown", 2.5, 0, 10, 2},
        RoundCase{"halfToEvenUp", 3.5, 0, 10, 4}, RoundCase{"zeroPointFive", 0.5, 0, 10, 0},
        RoundCase{"negativeHalf", -0.5, -5, 5, 0}, RoundCase{"negativeHalfToEven", -1.5, -5, 5, -2},
        RoundCase{"negativeHalfToEvenUp", -2.5, -5, 5, -2}, RoundCase{"loBoundary", 0.0, 0, 10, 0},
        RoundCase{"hiBoundary", 10.0, 0, 10, 10}, RoundCase{"belowLo", -1.0, 0, 10, std::nullopt},
        RoundCase{"roundsAboveHi", 10.5, 0, 9, std::nullopt},
        RoundCase{"roundsIntoHi", 9.5, 0, 10, 10}, RoundCase{"nan", kNaN, 0, 10, std::nullopt},
        RoundCase{"infinity", kInf, kMin, kMax, std::nullopt},
        RoundCase{"minusInfinity", -kInf, kMin, kMax, std::nullopt},
        RoundCase{"huge", 1e300, kMin, kMax, std::nullopt},
        RoundCase{"hugeNegative", -1e300, kMin, kMax, std::nullopt},
        RoundCase{"int32Max", 2147483647.0, kMin, kMax, kMax},
        RoundCase{"justBeyondInt32Max", 2147483647.6, kMin, kMax, std::nullopt},
        RoundCase{"int32Min", -2147483648.0, kMin, kMax, kMin},
        RoundCase{"justBeyondInt32Min", -2147483648.6, kMin, kMax, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marnock
