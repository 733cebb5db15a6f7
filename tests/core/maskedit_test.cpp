#include <core/maskedit.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace marnock {

inline void PrintTo(FrameRate rate, std::ostream* os) { *os << rate.name(); }

namespace {

constexpr int kLeft = 37;
constexpr int kF1 = 112;
constexpr int kA = 65;
constexpr int kKeypad0 = 96;

int digitKey(char d) { return d; }

class MaskEditFixture {
 protected:
  /// One key as the box delivers it.
  void key(int code, int selection = 0) {
    editMaskKey(code, text, caret, selection, state, beeper, rate);
  }
  /// Focus arrives (everything selected), then the keys go down one by one.
  void focusAndType(const std::string& digits) {
    caret = 0;
    int selection = static_cast<int>(text.size());
    for (char d : digits) {
      key(digitKey(d), selection);
      selection = 0;
    }
  }
  int refusals() const {
    int n = 0;
    for (const Tone& t : recorder.played) n += t == Tone{5000, 30} ? 1 : 0;
    return n;
  }

  std::string text = kEmptyMask;
  int caret = 0;
  FrameRate rate = kPal;
  TimeCodeState state;
  Flags flags;
  ToneRecorder recorder;
  Beeper beeper{recorder, flags};
};

class MaskEdit : public MaskEditFixture, public ::testing::Test {};

TEST_F(MaskEdit, digitsFillMaskSkippingColons) {
  focusAndType("12345618");
  EXPECT_EQ(text, "12:34:56:18");
  EXPECT_EQ(caret, 11);
  EXPECT_TRUE(recorder.played.empty());
  key('5');
  key(kKeyBackspace);
  EXPECT_EQ(text, "12:34:56:18");
  EXPECT_EQ(caret, 11);
  EXPECT_TRUE(recorder.played.empty());
}

TEST_F(MaskEdit, refusedDigitKeepsCaretPastColonAndBeepsOnce) {
  focusAndType("1234567");
  EXPECT_EQ(text, "12:34:56:**");
  EXPECT_EQ(caret, 9);
  EXPECT_EQ(recorder.played, (std::vector<Tone>{{5000, 30}}));
}

TEST_F(MaskEdit, firstDigitAfterFocusClearsEveryDigit) {
  text = "12:34:56:18";
  focusAndType("2");
  EXPECT_EQ(text, "2*:**:**:**");
  EXPECT_EQ(caret, 1);
}

TEST_F(MaskEdit, refusedFirstDigitStillClearsBox) {
  text = "12:34:56:18";
  focusAndType("7");
  EXPECT_EQ(text, kEmptyMask);
  EXPECT_EQ(caret, 0);
  EXPECT_EQ(refusals(), 1);
}

TEST_F(MaskEdit, tensDigitDropsUnitsThatCouldNotFollow) {
  caret = 1;
  key('9');
  ASSERT_EQ(text, "*9:**:**:**");
  caret = 0;
  key('2');
  EXPECT_EQ(text, "2*:**:**:**");
  EXPECT_EQ(caret, 1);
}

TEST_F(MaskEdit, tensDigitKeepsUnitsBelowFive) {
  text = "04:00:00:13";
  caret = 0;
  key('1');
  EXPECT_EQ(text, "14:00:00:13");
  caret = 9;
  key('2');
  EXPECT_EQ(text, "14:00:00:23");
}

TEST_F(MaskEdit, soundOffRefusesSilently) {
  flags.soundOn = 0;
  caret = 3;
  key('7');
  EXPECT_EQ(text, kEmptyMask);
  EXPECT_EQ(caret, 3);
  EXPECT_TRUE(recorder.played.empty());
}

TEST_F(MaskEdit, setsMaskCheckOnWhateverTheKey) {
  for (int code : {int{'1'}, kKeyEnter, kLeft, kKeyBackspace}) {
    state.maskCheckOn = false;
    key(code);
    EXPECT_TRUE(state.maskCheckOn) << code;
  }
}

struct KeyCase {
  const char* name;
  const char* before;
  int caret;
  int selection;
  int key;
  const char* after;
  int caretAfter;
  bool refused;
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class MaskEditKeyTest : public MaskEditFixture, public ::testing::TestWithParam<KeyCase> {};

TEST_P(MaskEditKeyTest, rewritesTextAndCaret) {
  const KeyCase& c = GetParam();
  text = c.before;
  caret = c.caret;
  key(c.key, c.selection);
  EXPECT_EQ(text, c.after);
  EXPECT_EQ(caret, c.caretAfter);
  EXPECT_EQ(refusals(), c.refused ? 1 : 0);
  EXPECT_EQ(recorder.played.size(), c.refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MaskEditKeyTest,
    ::testing::Values(
        // Range rules at each digit position.
        KeyCase{"hoursTensAboveTwoRefused", "**:**:**:**", 0, 0, '3', "**:**:**:**", 0, true},
        KeyCase{"hoursTensTwoAccepted", "**:**:**:**", 0, 0, '2', "2*:**:**:**", 1, false},
        KeyCase{"framesTensAboveTwoRefused", "**:**:**:**", 9, 0, '3', "**:**:**:**", 9, true},
        KeyCase{"framesTensDropsUnitsFive", "**:**:**:*5", 9, 0, '0', "**:**:**:0*", 10, false},
        KeyCase{"minutesTensSixRefused", "**:**:**:**", 3, 0, '6', "**:**:**:**", 3, true},
        KeyCase{"minutesTensFiveAccepted", "**:**:**:**", 3, 0, '5', "**:5*:**:**", 4, false},
        KeyCase{"secondsTensNineRefused", "**:**:**:**", 6, 0, '9', "**:**:**:**", 6, true},
        KeyCase{"minutesUnitsNineAccepted", "**:5*:**:**", 4, 0, '9', "**:59:**:**", 5, false},
        KeyCase{"colonSkippedThenJudgedAsMinutesTens", "12:**:**:**", 2, 0, '7', "12:**:**:**", 3,
                true},
        KeyCase{"colonSkippedThenWritten", "12:**:**:**", 2, 0, '3', "12:3*:**:**", 4, false},
        KeyCase{"colonBeforeFramesSkipped", "**:**:**:**", 8, 0, '1', "**:**:**:1*", 10, false},
        KeyCase{"hoursUnitsFiveAfterTwoRefused", "2*:**:**:**", 1, 0, '5', "2*:**:**:**", 1, true},
        KeyCase{"hoursUnitsFourAfterTwoAccepted", "2*:**:**:**", 1, 0, '4', "24:**:**:**", 2,
                false},
        KeyCase{"hoursUnitsNineAfterOneAccepted", "1*:**:**:**", 1, 0, '9', "19:**:**:**", 2,
                false},
        KeyCase{"hoursUnitsNineAfterStarAccepted", "**:**:**:**", 1, 0, '9', "*9:**:**:**", 2,
                false},
        KeyCase{"framesUnitsSevenAfterTwoRefused", "**:**:**:2*", 10, 0, '7', "**:**:**:2*", 10,
                true},
        KeyCase{"framesUnitsZeroAfterTwoAccepted", "**:**:**:2*", 10, 0, '0', "**:**:**:20", 11,
                false},
        KeyCase{"overwritesDigitAtCaret", "12:34:56:18", 4, 0, '0', "12:30:56:18", 5, false},
        // Keypad digits count as digits.
        KeyCase{"keypadZero", "**:**:**:**", 0, 0, kKeypad0, "0*:**:**:**", 1, false},
        KeyCase{"keypadNineRefusedAtHoursTens", "**:**:**:**", 0, 0, kKeypad0 + 9, "**:**:**:**", 0,
                true},
        KeyCase{"keypadNineAtMinutesUnits", "**:**:**:**", 4, 0, kKeypad0 + 9, "**:*9:**:**", 5,
                false},
        // Backspace.
        KeyCase{"backspaceClearsLeftDigit", "12:34:56:18", 5, 0, kKeyBackspace, "12:3*:56:18", 4,
                false},
        KeyCase{"backspaceAtFourClearsMinutesTens", "12:34:56:18", 4, 0, kKeyBackspace,
                "12:*4:56:18", 3, false},
        KeyCase{"backspaceAfterColonSkipsIt", "12:*4:56:18", 3, 0, kKeyBackspace, "1*:*4:56:18", 1,
                false},
        KeyCase{"backspaceAtZeroDoesNothing", "12:34:56:18", 0, 0, kKeyBackspace, "12:34:56:18", 0,
                false},
        KeyCase{"backspaceAtEndDoesNothing", "12:34:56:18", 11, 0, kKeyBackspace, "12:34:56:18", 11,
                false},
        KeyCase{"backspaceClearsSelectionThenDigitBeforeCaret", "12:34:56:18", 3, 5, kKeyBackspace,
                "1*:**:**:18", 1, false},
        KeyCase{"backspaceAtZeroStillClearsSelection", "12:34:56:18", 0, 11, kKeyBackspace,
                "**:**:**:**", 0, false},
        // Delete.
        KeyCase{"deleteBeforeColonClearsMinutesTens", "12:34:56:18", 2, 0, kKeyDelete,
                "12:*4:56:18", 4, false},
        KeyCase{"deleteAtTenClearsLastDigit", "12:34:56:18", 10, 0, kKeyDelete, "12:34:56:1*", 11,
                false},
        KeyCase{"deleteAtZero", "12:34:56:18", 0, 0, kKeyDelete, "*2:34:56:18", 1, false},
        KeyCase{"deleteAtEndDoesNothing", "12:34:56:18", 11, 0, kKeyDelete, "12:34:56:18", 11,
                false},
        KeyCase{"deleteClearsSelectionFirst", "12:34:56:18", 6, 5, kKeyDelete, "12:34:**:**", 7,
                false},
        // Keys that edit nothing.
        KeyCase{"enterDoesNothing", "12:34:56:18", 4, 3, kKeyEnter, "12:34:56:18", 4, false},
        KeyCase{"letterDoesNothing", "12:34:56:18", 4, 3, kA, "12:34:56:18", 4, false},
        KeyCase{"arrowDoesNothing", "12:34:56:18", 4, 3, kLeft, "12:34:56:18", 4, false},
        KeyCase{"functionKeyDoesNothing", "12:34:56:18", 0, 11, kF1, "12:34:56:18", 0, false},
        KeyCase{"codeReducedToNonDigitDoesNothing", "12:34:56:18", 0, 0, 144, "12:34:56:18", 0,
                false},
        KeyCase{"digitAtEndDoesNothingEvenWithSelection", "12:34:56:18", 11, 3, '1', "12:34:56:18",
                11, false},
        // Selections.
        KeyCase{"selectionClearedBeforeDigit", "12:34:56:18", 3, 4, '4', "12:4*:*6:18", 4, false},
        KeyCase{"selectionClearedBeforeRefusal", "12:34:56:18", 3, 4, '9', "12:**:*6:18", 3, true},
        KeyCase{"selectionBeyondEndStopsAtEnd", "12:34:56:18", 9, 200, '0', "12:34:56:0*", 10,
                false},
        KeyCase{"negativeSelectionIgnored", "12:34:56:18", 0, -4, '0', "02:34:56:18", 1, false},
        // Texts of another length (a fallback to a slot that never held a valid text).
        KeyCase{"digitInEmptyTextStartsFromMask", "", 0, 0, '1', "1*:**:**:**", 1, false},
        KeyCase{"backspaceInEmptyTextGivesMask", "", 0, 0, kKeyBackspace, "**:**:**:**", 0, false},
        KeyCase{"deleteInEmptyTextGivesMask", "", 0, 0, kKeyDelete, "**:**:**:**", 1, false},
        KeyCase{"arrowLeavesEmptyTextAlone", "", 0, 0, kLeft, "", 0, false},
        KeyCase{"shortTextWithCaretNearEnd", "12:3", 10, 0, '1', "**:**:**:*1", 11, false},
        KeyCase{"longTextStartsFromMask", "100:00:00:00", 0, 0, '1', "1*:**:**:**", 1, false},
        KeyCase{"caretBeyondRangeActsAsEnd", "12:34:56:18", 200, 0, '1', "12:34:56:18", 11, false},
        KeyCase{"negativeCaretActsAsStart", "12:34:56:18", -3, 0, '0', "02:34:56:18", 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MaskEdit, typedTextAlwaysParses) {
  // Every digit sequence the mask admits is a valid time code.
  const std::string digits = "0123456789";
  for (char a : digits) {
    for (char b : digits) {
      for (int start : {0, 3, 6, 9}) {
        text = kEmptyMask;
        caret = start;
        key(a);
        key(b);
        int32_t frames = -1;
        std::string normalized;
        bool ok = false;
        int bad = 0;
        std::string copy = text;
        parseTimeCode(state, 0, copy, normalized, ok, bad, frames);
        ASSERT_TRUE(ok) << text;
      }
    }
  }
}

// At other rates: the separator before the frames and the frames field's digits.
struct RateKeyCase {
  const char* name;
  const char* rate;
  const char* before;
  int caret;
  int selection;
  int key;
  const char* after;
  int caretAfter;
  bool refused;
};

void PrintTo(const RateKeyCase& c, std::ostream* os) { *os << c.rate << ' ' << c.name; }

class MaskEditAtRateTest : public MaskEditFixture, public ::testing::TestWithParam<RateKeyCase> {};

TEST_P(MaskEditAtRateTest, rewritesTextAndCaret) {
  const RateKeyCase& c = GetParam();
  rate = *frameRateByName(c.rate);
  text = c.before;
  caret = c.caret;
  key(c.key, c.selection);
  EXPECT_EQ(text, c.after);
  EXPECT_EQ(caret, c.caretAfter);
  EXPECT_EQ(refusals(), c.refused ? 1 : 0);
  EXPECT_EQ(recorder.played.size(), c.refused ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, MaskEditAtRateTest,
                         ::testing::Values(
                             // Drop-frame: ";" is skipped and kept as ":" is.
                             RateKeyCase{"digitSkipsSemicolon", "29.97df", "**:**:**;**", 8, 0, '1',
                                         "**:**:**;1*", 10, false},
                             RateKeyCase{"backspaceSkipsSemicolon", "29.97df", "12:34:56;18", 9, 0,
                                         kKeyBackspace, "12:34:5*;18", 7, false},
                             RateKeyCase{"deleteSkipsSemicolon", "29.97df", "12:34:56;18", 8, 0,
                                         kKeyDelete, "12:34:56;*8", 10, false},
                             RateKeyCase{"selectionClearKeepsSemicolon", "29.97df", "12:34:56;18",
                                         0, 11, kKeyBackspace, "**:**:**;**", 0, false},
                             RateKeyCase{"emptyTextStartsFromDropFrameMask", "29.97df", "", 0, 0,
                                         '1', "1*:**:**;**", 1, false},
                             RateKeyCase{"framesTwentyNineAtDropFrame", "29.97df", "**:**:**;2*",
                                         10, 0, '9', "**:**:**;29", 11, false},
                             RateKeyCase{"skippedLabelIsTypedAndLeftToTheCheck", "29.97df",
                                         "00:01:00;0*", 10, 0, '1', "00:01:00;01", 11, false},
                             RateKeyCase{"framesTensFiveAt5994", "59.94df", "**:**:**;**", 9, 0,
                                         '5', "**:**:**;5*", 10, false},
                             // The frames field follows the timebase.
                             RateKeyCase{"framesTensThreeAtThirtyRefused", "30", "**:**:**:**", 9,
                                         0, '3', "**:**:**:**", 9, true},
                             RateKeyCase{"framesTensKeepsUnitsNineAtThirty", "30", "**:**:**:*9", 9,
                                         0, '2', "**:**:**:29", 10, false},
                             RateKeyCase{"framesUnitsFourAfterTwoAt24Refused", "24", "**:**:**:2*",
                                         10, 0, '4', "**:**:**:2*", 10, true},
                             RateKeyCase{"framesUnitsThreeAfterTwoAt24", "23.976", "**:**:**:2*",
                                         10, 0, '3', "**:**:**:23", 11, false},
                             RateKeyCase{"framesTensDropsUnitsFourAt24", "24", "**:**:**:*4", 9, 0,
                                         '1', "**:**:**:1*", 10, false},
                             RateKeyCase{"framesTensFourAtFifty", "50", "**:**:**:*9", 9, 0, '4',
                                         "**:**:**:49", 10, false},
                             RateKeyCase{"framesTensFiveAtFiftyRefused", "50", "**:**:**:**", 9, 0,
                                         '5', "**:**:**:**", 9, true},
                             RateKeyCase{"framesTensSixAtSixtyRefused", "60", "**:**:**:**", 9, 0,
                                         '6', "**:**:**:**", 9, true},
                             // The hours stay 0 to 24 at every rate.
                             RateKeyCase{"hoursTensThreeAtSixtyRefused", "60", "**:**:**:**", 0, 0,
                                         '3', "**:**:**:**", 0, true},
                             RateKeyCase{"hoursUnitsFiveAfterTwoAtSixtyRefused", "60",
                                         "2*:**:**:**", 1, 0, '5', "2*:**:**:**", 1, true},
                             RateKeyCase{"hoursTensDropsUnitsFiveAtThirty", "30", "*5:**:**:**", 0,
                                         0, '1', "1*:**:**:**", 1, false}),
                         [](const auto& info) {
                           std::string name = std::string(info.param.rate) + "_" + info.param.name;
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

class MaskEditEveryRate : public MaskEditFixture, public ::testing::TestWithParam<FrameRate> {
 protected:
  MaskEditEveryRate() {
    rate = GetParam();
    text = emptyMask(rate);
  }
};

// The frames field takes exactly the frames the rate has, 00 to the timebase - 1.
TEST_P(MaskEditEveryRate, framesFieldTakesExactlyTheRatesFrames) {
  for (int tens = 0; tens <= 9; ++tens) {
    for (int units = 0; units <= 9; ++units) {
      text = emptyMask(rate);
      caret = 9;
      recorder.played.clear();
      key('0' + tens);
      key('0' + units);
      const bool exists = tens * 10 + units < rate.timebase();
      EXPECT_EQ(refusals() == 0, exists) << tens << units << ' ' << text;
      if (!exists) continue;
      std::string copy = text;
      std::string normalized;
      bool ok = false;
      int bad = 0;
      int32_t frames = -1;
      parseTimeCode(state, 0, copy, normalized, ok, bad, frames, rate);
      EXPECT_TRUE(ok) << text;
      EXPECT_EQ(frames, tens * 10 + units);
    }
  }
}

TEST_P(MaskEditEveryRate, typedTextAlwaysParses) {
  const std::string digits = "0123456789";
  for (char a : digits) {
    for (char b : digits) {
      for (int start : {0, 3, 6, 9}) {
        text = emptyMask(rate);
        caret = start;
        key(a);
        key(b);
        EXPECT_EQ(text[8], frameSeparator(rate));
        int32_t frames = -1;
        std::string normalized;
        bool ok = false;
        int bad = 0;
        std::string copy = text;
        parseTimeCode(state, 0, copy, normalized, ok, bad, frames, rate);
        // At drop-frame the minutes alone can make a label the rate skips (00:01:00;00);
        // the check, not the mask, refuses it, at the frames field.
        const auto digit = [&](std::size_t i) { return text[i] == '*' ? 0 : text[i] - '0'; };
        const int minutes = digit(3) * 10 + digit(4);
        const bool skipped = rate.dropFrame() && minutes % 10 != 0;
        ASSERT_EQ(ok, !skipped) << text;
        EXPECT_EQ(bad, skipped ? 9 : 0) << text;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, MaskEditEveryRate, ::testing::ValuesIn(allFrameRates()),
                         [](const auto& info) {
                           std::string name = "fps" + std::string(info.param.name());
                           for (char& c : name) c = c == '.' ? '_' : c;
                           return name;
                         });

}  // namespace
}  // namespace marnock
