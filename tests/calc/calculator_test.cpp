#include <calc/calculator.h>
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace marnock {
namespace {

// Frame counts of the time codes the rows are built from.
constexpr int32_t kOneHour = 90000;
constexpr int32_t kLargestValid = 2249999;  // 24:59:59:24

const CalcResult kNoResult{};
const CalcResult kEarlierResult{"03:00:00:00", false};
const CalcResult kEarlierRed{"25:00:00:00", true};

struct SumCase {
  const char* name;
  int32_t first;
  int32_t second;
  CalcResult result;
};

void PrintTo(const SumCase& c, std::ostream* os) { *os << c.name; }

class CalculatorSumTest : public ::testing::TestWithParam<SumCase> {};

TEST_P(CalculatorSumTest, showsSumAndColour) {
  EXPECT_EQ(calculatorSum(GetParam().first, GetParam().second), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorSumTest,
    ::testing::Values(
        SumCase{"emptyBoxesGiveZero", 0, 0, {"00:00:00:00", false}},
        SumCase{"framesCarryIntoSeconds", 24, 1, {"00:00:01:00", false}},
        SumCase{"secondsCarryIntoMinutes", 1475, 25, {"00:01:00:00", false}},
        SumCase{"minutesCarryIntoHours", 88500, 1500, {"01:00:00:00", false}},
        SumCase{"tensOfHoursPlusZero", 900000, 0, {"10:00:00:00", false}},
        // 23:00:00:00 + 01:59:59:24
        SumCase{"largestValidSumIsNotRed", 2070000, 179999, {"24:59:59:24", false}},
        SumCase{"largestNumberPlusZeroIsNotRed", kLargestValid, 0, {"24:59:59:24", false}},
        SumCase{"zeroPlusLargestNumberIsNotRed", 0, kLargestValid, {"24:59:59:24", false}},
        // 24:00:00:00 + 01:00:00:00
        SumCase{"firstSumPastTheRangeIsRed", 2160000, kOneHour, {"25:00:00:00", true}},
        SumCase{"largestNumberPlusOneFrameIsRed", kLargestValid, 1, {"25:00:00:00", true}},
        SumCase{
            "largestNumbersStillShowTheirSum", kLargestValid, kLargestValid, {"49:59:59:23", true}},
        // Counts no box holds: the caption stays empty rather than wrong.
        SumCase{"sumBeyondAnyTextIsEmptyAndRed", 23039999, 1, {"", true}},
        SumCase{"largestCountsDoNotOverflow", INT32_MAX, INT32_MAX, {"", true}},
        SumCase{"negativeSumIsEmpty", -1, 0, {"", false}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DifferenceCase {
  const char* name;
  int32_t first;
  int32_t second;
  CalcOutcome outcome;
  std::string text;  // of a shown difference
};

void PrintTo(const DifferenceCase& c, std::ostream* os) { *os << c.name; }

// Each difference follows a red sum: a shown one takes the red away, a refused
// one leaves the red result as it was.
class CalculatorDifferenceTest : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(CalculatorDifferenceTest, showsDifferenceOrKeepsEarlierResult) {
  const DifferenceCase& c = GetParam();
  const CalcAnswer answer = calculatorDifference(c.first, c.second, kEarlierRed);
  EXPECT_EQ(answer.outcome, c.outcome);
  if (c.outcome == CalcOutcome::Shown) {
    EXPECT_EQ(answer.result, (CalcResult{c.text, false}));
  } else {
    EXPECT_EQ(answer.result, kEarlierRed);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorDifferenceTest,
    ::testing::Values(
        DifferenceCase{"emptyBoxesGiveZero", 0, 0, CalcOutcome::Shown, "00:00:00:00"},
        DifferenceCase{"equalNumbersGiveZero", kOneHour, kOneHour, CalcOutcome::Shown,
                       "00:00:00:00"},
        DifferenceCase{"equalLargestNumbersGiveZero", kLargestValid, kLargestValid,
                       CalcOutcome::Shown, "00:00:00:00"},
        DifferenceCase{"largestMinusZero", kLargestValid, 0, CalcOutcome::Shown, "24:59:59:24"},
        // 02:00:00:00 - 00:00:00:01
        DifferenceCase{"borrowAcrossEveryField", 180000, 1, CalcOutcome::Shown, "01:59:59:24"},
        DifferenceCase{"oneFrameLeft", 25, 24, CalcOutcome::Shown, "00:00:00:01"},
        DifferenceCase{"firstSmallerByOneFrameRefused", 89999, kOneHour, CalcOutcome::FirstSmaller,
                       ""},
        DifferenceCase{"zeroMinusOneFrameRefused", 0, 1, CalcOutcome::FirstSmaller, ""},
        DifferenceCase{"zeroMinusLargestRefused", 0, kLargestValid, CalcOutcome::FirstSmaller, ""},
        // Counts no box holds: no overflow either way.
        DifferenceCase{"smallestMinusLargestRefused", INT32_MIN, INT32_MAX,
                       CalcOutcome::FirstSmaller, ""},
        DifferenceCase{"differenceBeyondAnyTextIsEmpty", INT32_MAX, INT32_MIN, CalcOutcome::Shown,
                       ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct EarlierCase {
  const char* name;
  CalcResult earlier;
};

void PrintTo(const EarlierCase& c, std::ostream* os) { *os << c.name; }

class RefusedDifferenceTest : public ::testing::TestWithParam<EarlierCase> {};

TEST_P(RefusedDifferenceTest, leavesEarlierResultUntouched) {
  const CalcAnswer answer = calculatorDifference(kOneHour, 2 * kOneHour, GetParam().earlier);
  EXPECT_EQ(answer.outcome, CalcOutcome::FirstSmaller);
  EXPECT_EQ(answer.result, GetParam().earlier);
}

TEST_P(RefusedDifferenceTest, shownDifferenceReplacesEarlierResult) {
  const CalcAnswer answer = calculatorDifference(2 * kOneHour, kOneHour, GetParam().earlier);
  EXPECT_EQ(answer.outcome, CalcOutcome::Shown);
  EXPECT_EQ(answer.result, (CalcResult{"01:00:00:00", false}));
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedDifferenceTest,
                         ::testing::Values(EarlierCase{"beforeFirstOperation", kNoResult},
                                           EarlierCase{"normalResult", kEarlierResult},
                                           EarlierCase{"redResult", kEarlierRed}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SendableCase {
  const char* name;
  CalcResult result;
  bool maySend;
};

void PrintTo(const SendableCase& c, std::ostream* os) { *os << c.name; }

class MaySendTest : public ::testing::TestWithParam<SendableCase> {};

TEST_P(MaySendTest, onlyShownValidResults) {
  EXPECT_EQ(GetParam().result.maySend(), GetParam().maySend);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaySendTest,
    ::testing::Values(SendableCase{"beforeFirstOperation", kNoResult, false},
                      SendableCase{"normalResult", kEarlierResult, true},
                      SendableCase{"zeroDifference", {"00:00:00:00", false}, true},
                      SendableCase{"largestValidSum", {"24:59:59:24", false}, true},
                      SendableCase{"redSum", kEarlierRed, false},
                      SendableCase{"redWithoutText", {"", true}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Sentinels for the slots, so that a slot left alone shows.
const std::string kEarlierFirst = "01:00:00:00";
const std::string kEarlierSecond = "02:00:00:00";
const std::string kOtherWindow = "03:00:00:00";

struct ReadCase {
  const char* name;
  std::string firstText;
  std::string secondText;
  CalcNumbers numbers;
  std::string firstSlot;   // slot 5 afterwards
  std::string secondSlot;  // slot 6 afterwards
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadNumbersTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  void SetUp() override {
    state.lastValidText[kFirstNumberSlot] = kEarlierFirst;
    state.lastValidText[kSecondNumberSlot] = kEarlierSecond;
    state.lastValidText[0] = kOtherWindow;
  }
  TimeCodeState state;
};

TEST_P(ReadNumbersTest, readsBothBoxesOnTheirSlots) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(readCalculatorNumbers(state, c.firstText, c.secondText), c.numbers);
  EXPECT_EQ(state.lastValidText[kFirstNumberSlot], c.firstSlot);
  EXPECT_EQ(state.lastValidText[kSecondNumberSlot], c.secondSlot);
  EXPECT_EQ(state.lastValidText[0], kOtherWindow);
  EXPECT_TRUE(state.maskCheckOn);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReadNumbersTest,
    ::testing::Values(
        ReadCase{"emptyMasksAreZero", kEmptyMask, kEmptyMask, {0, 0}, kEmptyMask, kEmptyMask},
        ReadCase{"partlyTypedIsTensOfHours",
                 "1*:**:**:**",
                 kEmptyMask,
                 {900000, 0},
                 "1*:**:**:**",
                 kEmptyMask},
        ReadCase{"starInTensIsZero",
                 "*5:**:**:**",
                 "00:00:00:01",
                 {450000, 1},
                 "*5:**:**:**",
                 "00:00:00:01"},
        ReadCase{"largestValidNumbers",
                 "24:59:59:24",
                 "24:59:59:24",
                 {kLargestValid, kLargestValid},
                 "24:59:59:24",
                 "24:59:59:24"},
        ReadCase{"firstOutOfRangeCountsZero",
                 "25:00:00:00",
                 "00:00:01:00",
                 {0, 25},
                 kEarlierFirst,
                 "00:00:01:00"},
        ReadCase{"secondOutOfRangeCountsZero",
                 "00:01:00:00",
                 "00:00:00:25",
                 {1500, 0},
                 "00:01:00:00",
                 kEarlierSecond},
        ReadCase{
            "textsThatAreNoTimeCodeCountZero", "", "12:34", {0, 0}, kEarlierFirst, kEarlierSecond}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadCalculatorNumbers, seedsBothSlotsAfreshAndSwitchesTheCheckOn) {
  TimeCodeState state;
  state.lastValidText[kFirstNumberSlot] = kEarlierFirst;
  state.lastValidText[kSecondNumberSlot] = kEarlierSecond;
  state.lastValidText[0] = kOtherWindow;
  loadCalculatorNumbers(state, kEmptyMask, kEmptyMask);
  EXPECT_EQ(state.lastValidText[kFirstNumberSlot], kEmptyMask);
  EXPECT_EQ(state.lastValidText[kSecondNumberSlot], kEmptyMask);
  EXPECT_EQ(state.lastValidText[0], kOtherWindow);
  EXPECT_TRUE(state.maskCheckOn);
}

struct CommandCase {
  const char* name;
  char32_t character;
  CalcCommand command;
};

void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

class CommandForCharacterTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandForCharacterTest, mapsTypedCharacter) {
  EXPECT_EQ(commandForCharacter(GetParam().character), GetParam().command);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CommandForCharacterTest,
    ::testing::Values(CommandCase{"plusAdds", U'+', CalcCommand::Add},
                      CommandCase{"minusSubtracts", U'-', CalcCommand::Subtract},
                      CommandCase{"ctrlEnterMinimizes", 10, CalcCommand::Minimize},
                      CommandCase{"ctrlQExits", 17, CalcCommand::Exit},
                      CommandCase{"plainEnterIsTheBoxes", 13, CalcCommand::None},
                      CommandCase{"digitIsTheBoxes", U'5', CalcCommand::None},
                      CommandCase{"letterQIsNotExit", U'q', CalcCommand::None},
                      CommandCase{"equalsIsNotAdd", U'=', CalcCommand::None},
                      CommandCase{"typographicMinusIsNotSubtract", U'\u2212', CalcCommand::None},
                      CommandCase{"nulIsNothing", 0, CalcCommand::None}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marnock
