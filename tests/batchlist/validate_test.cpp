#include <batchlist/validate.h>
#include <gtest/gtest.h>
#include <loggingfakes.h>
#include <messages/failuretexts.h>
#include <scriptedprompt.h>

#include <ostream>
#include <string>
#include <vector>

namespace marnock {
namespace {

using testing::ObservedPrompt;
using testing::ScriptedPrompt;

constexpr const char* kBadIn = "Не правельно введена точка IN";
constexpr const char* kBadOut = "Не правельно введена точка OUT";
constexpr const char* kBadLength = "Неправильная длина клипа";
constexpr const char* kShort = "Длина клипа меньше 2 секунд, Продолжить?";
constexpr const char* kLong = "Длина клипа больше 1 часа, Продолжить?";

EntryInput entry(const char* in, const char* out) {
  EntryInput e;
  e.reel = "001";
  e.name = "A001";
  e.inText = in;
  e.outText = out;
  return e;
}

EntryInput at(const char* rate, EntryInput e) {
  e.rate = *frameRateByName(rate);
  return e;
}

EntryInput withInOffset(EntryInput e, const char* offset, bool plus) {
  e.inOffsetOn = true;
  e.inPlusText = offset;
  e.inOffsetPlus = plus;
  return e;
}

EntryInput withOutOffset(EntryInput e, const char* offset, bool plus) {
  e.outOffsetOn = true;
  e.outPlusText = offset;
  e.outOffsetPlus = plus;
  return e;
}

struct Case {
  const char* name;
  EntryInput input;
  std::vector<Answer> answers;
  std::vector<const char*> messages;
  bool ok;
  FocusTarget focus;
  int32_t inPoint = 0;
  int32_t outPoint = 0;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ValidateClipTest : public ::testing::TestWithParam<Case> {
 protected:
  ValidationResult run() {
    for (Answer a : GetParam().answers) scripted.expect(a);
    return validateClip(GetParam().input, timeCodes, prompt, beeper, clipCheckWords());
  }
  ValidateClipTest() {
    // Notes how many tones had sounded when each message appeared.
    prompt.observe = [this](const PromptMessage&) { tonesAtAsk.push_back(tones.played.size()); };
  }
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  ObservedPrompt prompt;
  ScriptedPrompt& scripted = prompt.script;
  std::vector<size_t> tonesAtAsk;
  Beeper beeper{tones, flags};
};

TEST_P(ValidateClipTest, checksInOrder) {
  const Case& c = GetParam();
  const ValidationResult result = run();

  ASSERT_EQ(scripted.shown.size(), c.messages.size());
  for (size_t i = 0; i < c.messages.size(); ++i) {
    const PromptMessage& m = scripted.shown[i];
    EXPECT_EQ(m.text, c.messages[i]);
    const bool question = m.text == kShort || m.text == kLong;
    EXPECT_EQ(m.title, question ? "Внимание" : "Ошибка");
    EXPECT_EQ(m.icon, question ? PromptIcon::Warning : PromptIcon::Error);
    EXPECT_EQ(m.buttons, question ? PromptButtons::YesNo : PromptButtons::Ok);
    EXPECT_EQ(m.defaultButton, question ? Answer::Yes : Answer::Ok);
    // The warning pattern has sounded in full before each message.
    EXPECT_EQ(tonesAtAsk[i], 8 * (i + 1));
  }
  EXPECT_EQ(tones.played.size(), 8 * c.messages.size());
  EXPECT_TRUE(scripted.unexpected.empty());
  EXPECT_EQ(scripted.pending(), 0u);

  EXPECT_EQ(result.ok, c.ok);
  EXPECT_EQ(result.focus, c.focus);
  if (c.ok) {
    EXPECT_EQ(result.record.inPoint(), c.inPoint);
    EXPECT_EQ(result.record.outPoint(), c.outPoint);
    EXPECT_EQ(result.record.duration(), c.outPoint - c.inPoint);
    const FrameRate rate = c.input.rate;
    EXPECT_EQ(result.record.rate(), rate);
    EXPECT_EQ(result.record.inText(), *framesToTimeCode(c.inPoint, rate));
    EXPECT_EQ(result.record.outText(), *framesToTimeCode(c.outPoint, rate));
    EXPECT_EQ(result.record.durationText(), *framesToTimeCode(c.outPoint - c.inPoint, rate));
  }
}

using A = Answer;
using F = FocusTarget;

INSTANTIATE_TEST_SUITE_P(
    Table, ValidateClipTest,
    ::testing::Values(
        Case{"plainClip", entry("00:00:10:00", "00:00:20:00"), {}, {}, true, F::None, 250, 500},
        Case{"starsCountAsZeros", entry("1*:**:**:**", "1*:**:1*:**"), {}, {}, true, F::None,
             900000, 900250},
        Case{"exactlyTwoSecondsAsksNothing", entry("00:00:00:00", "00:00:02:00"), {}, {}, true,
             F::None, 0, 50},
        Case{"oneFrameUnderTwoSecondsAsks", entry("00:00:00:00", "00:00:01:24"), {A::Yes},
             {kShort}, true, F::None, 0, 49},
        Case{"shortAnsweredNoFocusesIn", entry("00:00:00:00", "00:00:01:24"), {A::No}, {kShort},
             false, F::InBox},
        Case{"zeroLengthAsksAndYesStoresIt", entry("00:10:00:00", "00:10:00:00"), {A::Yes},
             {kShort}, true, F::None, 15000, 15000},
        Case{"exactlyOneHourAsksNothing", entry("00:00:00:00", "01:00:00:00"), {}, {}, true,
             F::None, 0, 90000},
        Case{"oneFrameOverHourAsks", entry("00:00:00:00", "01:00:00:01"), {A::Yes}, {kLong}, true,
             F::None, 0, 90001},
        Case{"longAnsweredNoFocusesOut", entry("00:00:00:00", "01:00:00:01"), {A::No}, {kLong},
             false, F::OutBox},
        Case{"outBeforeInGivesOnlyLengthError", entry("00:00:02:00", "00:00:01:00"), {A::Ok},
             {kBadLength}, false, F::InBox},
        Case{"inMinusOffsetBelowZero",
             withInOffset(entry("00:00:10:00", "00:00:20:00"), "00:00:20:00", false), {A::Ok}, {kBadIn},
             false, F::InBox},
        Case{"inPlusOffsetAdded",
             withInOffset(entry("00:00:10:00", "00:00:40:00"), "00:00:20:00", true), {}, {}, true,
             F::None, 750, 1000},
        Case{"inMinusOffsetToZeroAccepted",
             withInOffset(entry("00:00:01:00", "00:00:10:00"), "00:00:01:00", false), {}, {},
             true, F::None, 0, 250},
        Case{"inOffsetToFirstOutOfRangeAccepted",
             withOutOffset(withInOffset(entry("24:00:00:00", "24:00:00:00"), "01:00:00:00", true),
                           "01:00:00:00", true),
             {A::Yes}, {kShort}, true, F::None, 2250000, 2250000},
        Case{"inOffsetOneFrameBeyondRefused",
             withInOffset(entry("24:00:00:01", "24:59:59:24"), "01:00:00:00", true), {A::Ok}, {kBadIn},
             false, F::InBox},
        Case{"outMinusOffsetBelowZero",
             withOutOffset(entry("00:00:00:00", "00:00:01:00"), "00:00:01:01", false), {A::Ok},
             {kBadOut}, false, F::OutBox},
        Case{"outMinusOffsetToZeroAccepted",
             withOutOffset(entry("00:00:00:00", "00:00:01:00"), "00:00:01:00", false), {A::Yes},
             {kShort}, true, F::None, 0, 0},
        Case{"outOffsetToFirstOutOfRangeAccepted",
             withOutOffset(entry("24:00:00:00", "24:59:59:24"), "00:00:00:01", true), {}, {}, true,
             F::None, 2160000, 2250000},
        Case{"outOffsetOneFrameBeyondRefused",
             withOutOffset(entry("24:00:00:00", "24:59:59:24"), "00:00:00:02", true), {A::Ok},
             {kBadOut}, false, F::OutBox},
        Case{"outMinusOffsetBeforeInGivesLengthError",
             withOutOffset(entry("00:00:10:00", "00:00:20:00"), "00:00:15:00", false), {A::Ok},
             {kBadLength}, false, F::InBox},
        Case{"inErrorEndsCheckBeforeOutError",
             withOutOffset(withInOffset(entry("00:00:00:00", "00:00:00:00"), "00:00:00:01", false),
                           "00:00:00:01", false),
             {A::Ok}, {kBadIn}, false, F::InBox},
        Case{"outErrorEndsCheckBeforeLength",
             withOutOffset(entry("00:00:10:00", "00:00:00:00"), "00:00:00:01", false), {A::Ok},
             {kBadOut}, false, F::OutBox},
        Case{"offsetTextIgnoredWhileOff",
             [] {
               EntryInput e = entry("00:00:10:00", "00:00:20:00");
               e.inPlusText = "garbage";
               e.outPlusText = "01:00:00:00";
               e.inOffsetPlus = e.outOffsetPlus = true;
               return e;
             }(),
             {}, {}, true, F::None, 250, 500},
        Case{"unreadableInRefusedAsBadIn", entry("", "00:00:20:00"), {A::Ok}, {kBadIn}, false,
             F::InBox},
        Case{"unreadableOutRefusedAsBadOut", entry("00:00:10:00", "25:00:00:00"), {A::Ok}, {kBadOut},
             false, F::OutBox},
        Case{"unreadableInOffsetRefusedAsBadIn",
             withInOffset(entry("00:00:10:00", "00:00:20:00"), "**:**", true), {A::Ok}, {kBadIn},
             false, F::InBox},
        Case{"unreadableOutOffsetRefusedAsBadOut",
             withOutOffset(entry("00:00:10:00", "00:00:20:00"), "00:00:99:00", true), {A::Ok},
             {kBadOut}, false, F::OutBox},
        // At other rates: the boxes' texts, the record and the limits follow the entry's rate.
        Case{"dropFrameClip", at("29.97df", entry("00:01:00;02", "00:10:00;00")), {}, {}, true,
             F::None, 1800, 17982},
        Case{"dropFrameSkippedLabelRefusedAsBadIn",
             at("29.97df", entry("00:01:00;01", "00:10:00;00")), {A::Ok}, {kBadIn}, false,
             F::InBox},
        Case{"dropFrameColonTextRefusedAsBadOut",
             at("29.97df", entry("00:01:00;02", "00:10:00:00")), {A::Ok}, {kBadOut}, false,
             F::OutBox},
        Case{"frames29AtThirty", at("30", entry("00:00:00:29", "00:00:10:29")), {}, {}, true,
             F::None, 29, 329},
        Case{"palTextOfFrames29RefusedAsBadIn", entry("00:00:00:29", "00:00:10:00"), {A::Ok},
             {kBadIn}, false, F::InBox},
        Case{"twoSecondsAtThirtyAsksNothing", at("29.97", entry("00:00:00:00", "00:00:02:00")), {},
             {}, true, F::None, 0, 60},
        Case{"underTwoSecondsAtThirtyAsks", at("29.97", entry("00:00:00:00", "00:00:01:29")),
             {A::Yes}, {kShort}, true, F::None, 0, 59},
        Case{"oneDropFrameHourAsksNothing", at("29.97df", entry("00:00:00;00", "01:00:00;00")), {},
             {}, true, F::None, 0, 107892},
        Case{"overOneDropFrameHourAsks", at("29.97df", entry("00:00:00;00", "01:00:00;01")),
             {A::Yes}, {kLong}, true, F::None, 0, 107893},
        Case{"oneHourAtSixtyAsksNothing", at("60", entry("00:00:00:00", "01:00:00:00")), {}, {},
             true, F::None, 0, 216000},
        Case{"offsetUpToTwentyFiveHoursAtDropFrame",
             withInOffset(at("29.97df", entry("24:59:59;29", "**:**:**;**")), "00:00:00;01", true),
             {A::Ok}, {kBadLength}, false, F::InBox},
        Case{"offsetBeyondTwentyFiveHoursAtDropFrame",
             withInOffset(at("29.97df", entry("24:59:59;29", "**:**:**;**")), "00:00:00;02", true),
             {A::Ok}, {kBadIn}, false, F::InBox},
        Case{"outOffsetReachesTwentyFiveHoursAtSixty",
             withOutOffset(at("60", entry("24:00:00:00", "24:59:59:59")), "00:00:00:01", true), {},
             {}, true, F::None, 5184000, 5400000}),
    [](const auto& info) { return std::string(info.param.name); });

class ValidateClip : public ::testing::Test {
 protected:
  TimeCodeState timeCodes;
  ScriptedPrompt prompt;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper{tones, flags};
};

TEST_F(ValidateClip, recordKeepsReelAndNameAsTyped) {
  EntryInput e = entry("00:01:00:00", "00:02:00:00");
  e.reel = " Кассета 1 ";
  e.name = "a b ";
  const ValidationResult r = validateClip(e, timeCodes, prompt, beeper, clipCheckWords());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.reel(), " Кассета 1 ");
  EXPECT_EQ(r.record.name(), "a b ");
  EXPECT_EQ(r.record.inText(), "00:01:00:00");
  EXPECT_EQ(r.record.outText(), "00:02:00:00");
  EXPECT_EQ(r.record.durationText(), "00:01:00:00");
}

TEST_F(ValidateClip, commentOnlyWhileLogCommentIsOn) {
  EntryInput e = entry("00:00:00:00", "00:00:10:00");
  e.comment = "панорама";
  EXPECT_EQ(validateClip(e, timeCodes, prompt, beeper, clipCheckWords()).record.comment(), "");
  e.logComment = true;
  EXPECT_EQ(validateClip(e, timeCodes, prompt, beeper, clipCheckWords()).record.comment(),
            "панорама");
}

TEST_F(ValidateClip, recordTakesTheMediaFileOfTheInput) {
  EntryInput e = entry("00:00:00:00", "00:00:10:00");
  EXPECT_EQ(validateClip(e, timeCodes, prompt, beeper, clipCheckWords()).record.mediaFile(), "");
  e.mediaFile = "/видео/день 1/A001.mov";
  const ValidationResult r = validateClip(e, timeCodes, prompt, beeper, clipCheckWords());
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.record.mediaFile(), "/видео/день 1/A001.mov");
}

TEST_F(ValidateClip, soundOffStillShowsMessages) {
  flags.soundOn = 0;
  prompt.expect(Answer::Yes);
  EXPECT_TRUE(
      validateClip(entry("00:00:00:00", "00:00:00:10"), timeCodes, prompt, beeper, clipCheckWords())
          .ok);
  EXPECT_EQ(prompt.shown.size(), 1u);
  EXPECT_TRUE(tones.played.empty());
}

TEST_F(ValidateClip, warningPatternPrecedesMessage) {
  validateClip(entry("00:00:02:00", "00:00:01:00"), timeCodes, prompt, beeper, clipCheckWords());
  EXPECT_EQ(tones.played, beepPatternTones(beeps::warning));
}

TEST_F(ValidateClip, anyAnswerButYesStops) {
  prompt.expect(Answer::Cancel);
  const ValidationResult r = validateClip(entry("00:00:00:00", "02:00:00:00"), timeCodes, prompt,
                                          beeper, clipCheckWords());
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.focus, FocusTarget::OutBox);
}

}  // namespace
}  // namespace marnock
