// The frame at a key press at rates other than 25: the rate's frames a second (30000/1001
// at 29.97 and 29.97df) and its day.

#include <core/framerate.h>
#include <core/timecode.h>
#include <gtest/gtest.h>

#include <string>

#include "ltc/keypress.h"

namespace marnock::ltc {
namespace {

using std::chrono::milliseconds;

struct RateAtCase {
  const char* name;
  const char* rate;
  int32_t frames;  ///< the anchor word's frame
  bool reverse;
  double speed;
  int elapsedMs;
  const char* expected;  ///< the frame on the tape, as time code at the rate
};

class FrameAtPressAtRate : public ::testing::TestWithParam<RateAtCase> {};

TEST_P(FrameAtPressAtRate, CountsTheRatesFrames) {
  const RateAtCase& row = GetParam();
  const FrameRate rate = *frameRateByName(row.rate);
  DecodedFrame frame;
  frame.frames = row.frames;
  frame.reverse = row.reverse;
  frame.speed = row.speed;
  frame.rate = rate;
  const Clock::time_point ended = Clock::now();
  const std::optional<int32_t> shown = frameAt({frame, ended}, ended + milliseconds(row.elapsedMs));
  ASSERT_TRUE(shown.has_value());
  EXPECT_EQ(framesToTimeCode(*shown, rate), std::string(row.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, FrameAtPressAtRate,
    ::testing::Values(
        // 1799 is 00:00:59;29: the frame after it is labelled ;02, the drop skipped.
        RateAtCase{"dropFrameAcrossTheMinute", "29.97df", 1799, false, 1.0, 0, "00:01:00;02"},
        // Half a second is 14.985 frames at 29.97, 15 at 30.
        RateAtCase{"halfASecondAt2997df", "29.97df", 1799, false, 1.0, 500, "00:01:00;16"},
        RateAtCase{"halfASecondAt2997", "29.97", 1799, false, 1.0, 500, "00:01:00:14"},
        RateAtCase{"halfASecondAt30", "30", 1799, false, 1.0, 500, "00:01:00:15"},
        RateAtCase{"halfASecondAt24", "24", 1439, false, 1.0, 500, "00:01:00:12"},
        RateAtCase{"halfASecondAt23976", "23.976", 1439, false, 1.0, 500, "00:01:00:11"},
        RateAtCase{"halfASecondAt25", "25", 1499, false, 1.0, 500, "00:01:00:12"},
        RateAtCase{"dropFrameDoubleSpeed", "29.97df", 1799, false, 2.0, 200, "00:01:00;13"},
        RateAtCase{"dropFrameBackwardsOverTheDrop", "29.97df", 1800, true, 1.0, 0, "00:00:59;29"},
        RateAtCase{"dropFrameWrapsAtItsMidnight", "29.97df",
                   framesPerDay(FrameRate(FrameRate::Id::Fps2997Df)) - 1, false, 1.0, 0,
                   "00:00:00;00"}),
    [](const ::testing::TestParamInfo<RateAtCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marnock::ltc
