#include <core/beep.h>
#include <core/systemtone.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace marnock {
namespace {

constexpr int kRate = 44100;

/// Power of one frequency in a stretch of samples (Goertzel).
double powerAt(const int16_t* samples, size_t n, double frequency, int rate) {
  const double coeff = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
  double s1 = 0.0, s2 = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double s0 = samples[i] + coeff * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  return s1 * s1 + s2 * s2 - coeff * s1 * s2;
}

/// The strongest frequency of a stretch among 100 Hz steps up to 10 kHz.
int strongestFrequency(const int16_t* samples, size_t n, int rate) {
  int best = 0;
  double bestPower = -1.0;
  for (int f = 100; f <= 10000; f += 100) {
    const double p = powerAt(samples, n, f, rate);
    if (p > bestPower) {
      bestPower = p;
      best = f;
    }
  }
  return best;
}

int16_t peak(const int16_t* samples, size_t n) {
  int16_t m = 0;
  for (size_t i = 0; i < n; ++i)
    m = std::max<int16_t>(m, static_cast<int16_t>(std::abs(samples[i])));
  return m;
}

TEST(SynthesizeTones, eachToneHasItsLengthAndFrequency) {
  const std::vector<Tone> tones = beepPatternTones(beeps::warning);
  const std::vector<int16_t> samples = synthesizeTones(tones, kRate);
  ASSERT_EQ(samples.size(), 8u * 1323u);  // 30 ms at 44.1 kHz each
  for (size_t t = 0; t < tones.size(); ++t) {
    const int16_t* stretch = samples.data() + t * 1323;
    EXPECT_EQ(strongestFrequency(stretch, 1323, kRate), tones[t].frequency) << t;
    EXPECT_GT(peak(stretch, 1323), 8000) << t;
  }
}

TEST(SynthesizeTones, lengthsFollowMillisecondsAndRate) {
  const std::vector<Tone> tones{{5000, 10}, {2000, 30}};
  EXPECT_EQ(synthesizeTones(tones, kRate).size(), 441u + 1323u);
  EXPECT_EQ(synthesizeTones(tones, 48000).size(), 480u + 1440u);
  const std::vector<int16_t> at48k = synthesizeTones(std::vector<Tone>{{6500, 30}}, 48000);
  EXPECT_EQ(strongestFrequency(at48k.data(), at48k.size(), 48000), 6500);
}

TEST(SynthesizeTones, fadesInAndOutAgainstClicks) {
  const std::vector<int16_t> samples = synthesizeTones(std::vector<Tone>{{2000, 30}}, kRate);
  ASSERT_EQ(samples.size(), 1323u);
  // Within the first and last quarter millisecond the sine is still near silence.
  EXPECT_LT(peak(samples.data(), 11), 2000);
  EXPECT_LT(peak(samples.data() + samples.size() - 11, 11), 2000);
  EXPECT_GT(peak(samples.data() + 600, 100), 15000);
}

TEST(SynthesizeTones, toneOutsideRateIsSilenceOfSameLength) {
  const std::vector<int16_t> samples =
      synthesizeTones(std::vector<Tone>{{30000, 10}, {0, 10}, {-5, 10}}, kRate);
  ASSERT_EQ(samples.size(), 3u * 441u);
  EXPECT_EQ(peak(samples.data(), samples.size()), 0);
}

TEST(SynthesizeTones, nothingToRender) {
  EXPECT_TRUE(synthesizeTones({}, kRate).empty());
  EXPECT_TRUE(synthesizeTones(std::vector<Tone>{{2000, 0}, {2000, -30}}, kRate).empty());
  EXPECT_TRUE(synthesizeTones(std::vector<Tone>{{2000, 30}}, 0).empty());
}

#ifdef _WIN32
// Windows keeps the environment in UTF-16; removing is how a variable is emptied there.
void setToneLog(const std::filesystem::path& path) {
  _wputenv_s(L"MARNOCK_TONE_LOG", path.c_str());
}
void unsetToneLog() { _wputenv_s(L"MARNOCK_TONE_LOG", L""); }
#else
void setToneLog(const std::filesystem::path& path) {
  ::setenv("MARNOCK_TONE_LOG", path.c_str(), 1);
}
void unsetToneLog() { ::unsetenv("MARNOCK_TONE_LOG"); }
#endif

/// Points MARNOCK_TONE_LOG at a fresh file for one test.
class ToneLog : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("marnock_tone_log_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove(path_);
    setToneLog(path_);
  }
  void TearDown() override {
    unsetToneLog();
    std::filesystem::remove(path_);
  }
  std::string logText() const {
    std::ifstream in(path_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path path_;
};

TEST_F(ToneLog, appendsEveryToneAsItPlays) {
  auto output = makeSystemToneOutput();
  Flags flags;
  Beeper beeper(*output, flags);
  beeper.playBeepPattern(beeps::command);
  EXPECT_EQ(logText(), "2000 30\n");
  beeper.playBeepPattern(beeps::closing);
  EXPECT_EQ(logText(), "2000 30\n4500 30\n2000 30\n4500 30\n2500 30\n");
}

TEST_F(ToneLog, keepsWhatOthersWrote) {
  { std::ofstream(path_) << "5000 10\n"; }
  auto first = makeSystemToneOutput();
  auto second = makeSystemToneOutput();
  first->play(std::vector<Tone>{{6500, 30}});
  second->play(std::vector<Tone>{{3500, 30}});
  EXPECT_EQ(logText(), "5000 10\n6500 30\n3500 30\n");
}

TEST_F(ToneLog, nothingLoggedWhileSoundIsOff) {
  auto output = makeSystemToneOutput();
  Flags flags;
  flags.soundOn = 0;
  Beeper beeper(*output, flags);
  beeper.playBeepPattern(beeps::warning);
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ToneLog, pathWithCyrillicNamesIsWritten) {
  path_.replace_filename(std::filesystem::path(u8"журнал тонов ") += path_.filename());
  setToneLog(path_);
  auto output = makeSystemToneOutput();
  output->play(std::vector<Tone>{{2000, 30}, {4500, 10}});
  EXPECT_EQ(logText(), "2000 30\n4500 10\n");
}

TEST_F(ToneLog, emptyVariableLogsNothing) {
  setToneLog("");
  auto output = makeSystemToneOutput();
  output->play(std::vector<Tone>{{2000, 30}});
  EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(ToneLog, unwritableLogDoesNotStopTones) {
  setToneLog("/nonexistent-folder/marnock/tones.log");
  auto output = makeSystemToneOutput();
  output->play(std::vector<Tone>{{2000, 10}});
  SUCCEED();
}

TEST(SystemToneOutput, playsAndReturnsWithoutSoundServer) {
  // Works with or without a sound server: a missing one leaves the output silent.
  auto output = makeSystemToneOutput();
  ASSERT_NE(output, nullptr);
  output->play(std::vector<Tone>{{2000, 10}});
  output->play(std::vector<Tone>{{2500, 10}});
  output->play({});
}

}  // namespace
}  // namespace marnock
