#include "ltc/keypress.h"

#include <gtest/gtest.h>

#include <string>

namespace marnock::ltc {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

constexpr int32_t kTen = 10 * 90000;  // 10:00:00:00

struct AtCase {
  const char* name;
  bool reverse;
  double speed;
  int elapsedMs;
  std::optional<int32_t> expected;
};

class FrameAtPress : public ::testing::TestWithParam<AtCase> {};

TEST_P(FrameAtPress, IsTheFrameOnTheTape) {
  const AtCase& row = GetParam();
  DecodedFrame frame;
  frame.frames = kTen;
  frame.reverse = row.reverse;
  frame.speed = row.speed;
  const Clock::time_point ended = Clock::now();
  const FrameAnchor anchor{frame, ended};
  EXPECT_EQ(frameAt(anchor, ended + milliseconds(row.elapsedMs)), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ltc25, FrameAtPress,
    ::testing::Values(AtCase{"rightAtTheWordsEnd", false, 1.0, 0, kTen + 1},
                      AtCase{"withinTheNextFrame", false, 1.0, 39, kTen + 1},
                      AtCase{"oneFrameOn", false, 1.0, 41, kTen + 2},
                      AtCase{"aThirdOfASecondOn", false, 1.0, 330, kTen + 9},
                      AtCase{"atDoubleSpeed", false, 2.0, 100, kTen + 6},
                      AtCase{"atHalfSpeed", false, 0.5, 100, kTen + 2},
                      AtCase{"backwards", true, 1.0, 0, kTen - 1},
                      AtCase{"backwardsAFifthOfASecondOn", true, 1.0, 201, kTen - 6},
                      AtCase{"lastMomentWithTimeCode", false, 1.0, 500, kTen + 13},
                      AtCase{"noTimeCodeAfterHalfASecond", false, 1.0, 501, std::nullopt},
                      AtCase{"pressTimedJustBeforeTheEnd", false, 1.0, -3, kTen + 1}),
    [](const ::testing::TestParamInfo<AtCase>& info) { return std::string(info.param.name); });

TEST(FrameAtPress, WrapsAtMidnight) {
  DecodedFrame frame;
  frame.frames = kFramesPerDay - 1;
  const Clock::time_point ended = Clock::now();
  EXPECT_EQ(frameAt({frame, ended}, ended + milliseconds(45)), 1);
  frame.frames = 0;
  frame.reverse = true;
  EXPECT_EQ(frameAt({frame, ended}, ended), kFramesPerDay - 1);
}

TEST(AnchorFrame, SubtractsTheSamplesAfterTheWordAndTheLatency) {
  DecodedFrame frame;
  frame.endSample = 47999;  // the last sample of the first second
  const Clock::time_point readAt = Clock::now();
  // Read up to 1.5 s of samples; the input is 20 ms behind the read.
  const FrameAnchor anchor = anchorFrame(frame, 72000, 48000, readAt, microseconds(20000));
  const auto behind = std::chrono::duration_cast<microseconds>(readAt - anchor.endedAt);
  EXPECT_NEAR(static_cast<double>(behind.count()), 520000.0, 50.0);
}

}  // namespace
}  // namespace marnock::ltc
