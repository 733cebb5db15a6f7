// probeVideo over videos made by ffmpeg in the test setup (make_videos.cmake).
#include <gtest/gtest.h>
#include <media/probe.h>

#include <string>

namespace marnock {
namespace {

std::string video(const std::string& name) {
  return std::string(MARNOCK_MEDIA_VIDEOS) + "/" + name;
}

struct ProbeCase {
  const char* label;
  const char* file;
  ProbeOutcome outcome;
  FrameRate::Id rate;
  const char* timeCode;
  int64_t startFrame;
  int64_t durationFrames;
  const char* reel;
};

class ProbeTable : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeTable, FindsTimeCodeRateReelAndLength) {
  const ProbeCase& c = GetParam();
  const ProbeResult result = probeVideo(video(c.file));
  ASSERT_EQ(result.outcome, c.outcome);
  if (!playable(c.outcome)) return;
  EXPECT_EQ(result.info.rate, FrameRate(c.rate));
  EXPECT_EQ(result.info.timeCodeText, c.timeCode);
  EXPECT_EQ(result.info.startFrame, c.startFrame);
  EXPECT_EQ(result.info.durationFrames, c.durationFrames);
  EXPECT_EQ(result.info.reel, c.reel);
  EXPECT_EQ(result.info.width, 320);
  EXPECT_EQ(result.info.height, 240);
  EXPECT_TRUE(result.info.hasAudio);
}

// 10:00:00:00 at 25 is 900000 frames; 01:00:00;00 at 29.97df is 107892 (an hour less its
// 108 dropped labels); 02:00:00:00 at 23.976 counts 24 a second: 172800; 00:59:59:00 at
// 50 is 179950.
INSTANTIATE_TEST_SUITE_P(
    Videos, ProbeTable,
    ::testing::Values(ProbeCase{"Mov25TmcdTrackWithReelName", "pal25.mov", ProbeOutcome::Ok,
                                FrameRate::Id::Fps25, "10:00:00:00", 900000, 75, "A001"},
                      ProbeCase{"Mov2997DropFrameRussianReel", "ntsc2997df.mov", ProbeOutcome::Ok,
                                FrameRate::Id::Fps2997Df, "01:00:00;00", 107892, 90, "Кассета 2"},
                      ProbeCase{"Mxf23976", "film23976.mxf", ProbeOutcome::Ok,
                                FrameRate::Id::Fps23976, "02:00:00:00", 172800, 72, "MXF7"},
                      ProbeCase{"Mov50TapeNameOfTheFile", "tape50.mov", ProbeOutcome::Ok,
                                FrameRate::Id::Fps50, "00:59:59:00", 179950, 100, "TAPE9"},
                      ProbeCase{"Mp4WithoutTimeCodeCountsFromZeroReelIsTheName", "notimecode.mp4",
                                ProbeOutcome::NoTimeCode, FrameRate::Id::Fps25, "", 0, 50,
                                "notimecode"},
                      ProbeCase{"RateTheProgramDoesNotKnow", "rate15.mp4",
                                ProbeOutcome::UnknownRate, FrameRate::Id::Fps25, "", 0, 0, ""},
                      ProbeCase{"TextNamedMovIsNoVideo", "text.mov", ProbeOutcome::NotVideo,
                                FrameRate::Id::Fps25, "", 0, 0, ""},
                      ProbeCase{"SoundAloneIsNoVideo", "tone.wav", ProbeOutcome::NotVideo,
                                FrameRate::Id::Fps25, "", 0, 0, ""},
                      ProbeCase{"TruncatedMovIsDamaged", "truncated.mov", ProbeOutcome::Damaged,
                                FrameRate::Id::Fps25, "", 0, 0, ""},
                      ProbeCase{"MissingFileIsDamaged", "no-such-file.mov", ProbeOutcome::Damaged,
                                FrameRate::Id::Fps25, "", 0, 0, ""}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.label); });

struct RateCase {
  const char* label;
  int32_t num;
  int32_t den;
  bool dropFrame;
  std::optional<FrameRate::Id> rate;
};

class VideoRateTable : public ::testing::TestWithParam<RateCase> {};

TEST_P(VideoRateTable, MapsTheStreamRate) {
  const RateCase& c = GetParam();
  const std::optional<FrameRate> rate = frameRateOfVideo(c.num, c.den, c.dropFrame);
  ASSERT_EQ(rate.has_value(), c.rate.has_value());
  if (rate) {
    EXPECT_EQ(*rate, FrameRate(*c.rate));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, VideoRateTable,
    ::testing::Values(RateCase{"Pal", 25, 1, false, FrameRate::Id::Fps25},
                      RateCase{"NtscExact", 30000, 1001, false, FrameRate::Id::Fps2997},
                      RateCase{"NtscDropFrame", 30000, 1001, true, FrameRate::Id::Fps2997Df},
                      RateCase{"NtscWrittenInHundredths", 2997, 100, false, FrameRate::Id::Fps2997},
                      RateCase{"Film", 24000, 1001, false, FrameRate::Id::Fps23976},
                      RateCase{"FilmInMilliframes", 23976, 1000, false, FrameRate::Id::Fps23976},
                      RateCase{"Fps5994Df", 60000, 1001, true, FrameRate::Id::Fps5994Df},
                      RateCase{"FiftyScaledTimeBase", 12800, 256, false, FrameRate::Id::Fps50},
                      RateCase{"DropFrameAt25IsUnknown", 25, 1, true, std::nullopt},
                      RateCase{"Fifteen", 15, 1, false, std::nullopt},
                      RateCase{"ZeroDenominator", 25, 0, false, std::nullopt},
                      RateCase{"NearButNotNtsc", 2990, 100, false, std::nullopt}),
    [](const ::testing::TestParamInfo<RateCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace marnock
