#include <core/beep.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace marnock {
namespace {

struct PatternCase {
  const char* name;
  BeepPattern pattern;
  std::vector<Tone> tones;
};

void PrintTo(const PatternCase& c, std::ostream* os) { *os << c.name; }

class BeepPatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(BeepPatternTest, givesTonesInOrder) {
  EXPECT_EQ(beepPatternTones(GetParam().pattern), GetParam().tones);
}

TEST_P(BeepPatternTest, beeperPlaysThemWhileSoundIsOn) {
  ToneRecorder recorder;
  Flags flags;
  Beeper beeper(recorder, flags);
  beeper.playBeepPattern(GetParam().pattern);
  EXPECT_EQ(recorder.played, GetParam().tones);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BeepPatternTest,
    ::testing::Values(
        PatternCase{"command", beeps::command, {{2000, 30}}},
        PatternCase{"closing", beeps::closing, {{4500, 30}, {2000, 30}, {4500, 30}, {2500, 30}}},
        PatternCase{"warning",
                    beeps::warning,
                    {{4500, 30},
                     {2000, 30},
                     {4500, 30},
                     {2500, 30},
                     {4500, 30},
                     {3000, 30},
                     {4500, 30},
                     {3500, 30}}},
        PatternCase{"calculate", beeps::calculate, {{3500, 30}}},
        PatternCase{"refusedDigit", beeps::refusedDigit, {{5000, 30}}},
        PatternCase{"saveCurrent", beeps::saveCurrent, {{5000, 10}}},
        PatternCase{"enter", beeps::enter, {{6500, 30}}},
        PatternCase{"separatorKeepsItsLengthWhateverThePattern",
                    BeepPattern{100, 5, 2},
                    {{4500, 30}, {600, 5}, {4500, 30}, {1100, 5}}},
        PatternCase{"countZeroSilent", BeepPattern{1500, 30, 0}, {}},
        PatternCase{"countNegativeSilent", BeepPattern{1500, 30, -3}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Beeper, silentWhileSoundIsOff) {
  ToneRecorder recorder;
  Flags flags;
  flags.soundOn = 0;
  Beeper beeper(recorder, flags);
  beeper.playBeepPattern(beeps::warning);
  beeper.playBeepPattern(1500, 30, 1);
  EXPECT_TRUE(recorder.played.empty());
}

TEST(Beeper, anyNonZeroSoundByteIsOnAndTakesEffectAtNextPattern) {
  ToneRecorder recorder;
  Flags flags;
  flags.soundOn = 0;
  Beeper beeper(recorder, flags);
  beeper.playBeepPattern(beeps::command);
  flags.soundOn = 0xFF;
  beeper.playBeepPattern(3000, 30, 1);
  EXPECT_EQ(recorder.played, (std::vector<Tone>{{3500, 30}}));
}

TEST(BeepPatternTones, largestCountStaysExact) {
  const std::vector<Tone> tones = beepPatternTones(BeepPattern{32767, 1, 32767});
  ASSERT_EQ(tones.size(), 2u * 32767u);
  EXPECT_EQ(tones.back(), (Tone{32767 + 500 * 32767, 1}));
}

}  // namespace
}  // namespace marnock
