// The player over libmpv (no sound, mpv's software renderer) on the videos of the test
// setup; every picture checked against ffmpeg's own decoding of the frame it claims to be.
#include <core/timecode.h>
#include <gtest/gtest.h>
#include <media/player.h>
#include <messages/failuretexts.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framecompare.h"

namespace marnock {
namespace {

using namespace std::chrono_literals;

std::string video(const std::string& name) {
  return std::string(MARNOCK_MEDIA_VIDEOS) + "/" + name;
}

/// ffmpeg's frames of each video, decoded once for the whole run.
const testing::ReferenceFrames& reference(const std::string& name) {
  static std::map<std::string, testing::ReferenceFrames> frames;
  auto found = frames.find(name);
  if (found == frames.end()) found = frames.try_emplace(name, video(name), 320, 240).first;
  return found->second;
}

class PlayerRun {
 public:
  PlayerRun() : player_(PlayerOptions{"null", PixelOrder::Rgb0}), pixels_(1280 * 240) {
    player_.setWakeUp([this] {
      std::lock_guard guard(lock_);
      woken_ = true;
      wake_.notify_one();
    });
  }

  Player& player() { return player_; }
  FrameBuffer buffer() { return {pixels_.data(), 320, 240, 1280}; }
  const uint8_t* pixels() const { return pixels_.data(); }

  /// Runs the player's updates as a window would, each time it is woken, until done()
  /// holds; calls seen() after each picture. False after the timeout.
  bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s,
                 const std::function<void()>& seen = {}) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (player_.update(buffer()) && seen) seen();
      if (done()) return true;
      std::unique_lock guard(lock_);
      if (!wake_.wait_until(guard, std::min(end, std::chrono::steady_clock::now() + 20ms),
                            [this] { return woken_; }) &&
          std::chrono::steady_clock::now() >= end)
        return false;
      woken_ = false;
    }
  }
  bool settle() {
    return pumpUntil([this] { return player_.settled(); });
  }
  /// Runs the updates for a while whatever happens.
  void pumpFor(std::chrono::milliseconds time, const std::function<void()>& seen = {}) {
    pumpUntil([] { return false; }, time, seen);
  }

 private:
  Player player_;
  std::vector<uint8_t> pixels_;
  std::mutex lock_;
  std::condition_variable wake_;
  bool woken_ = false;
};

struct VideoCase {
  const char* label;
  const char* file;
  int64_t start;
  FrameRate::Id rate;
  int64_t frames;
  /// The time code of start + 10 frames and of start + three seconds.
  const char* tenFrames;
  const char* threeSeconds;
};

class PlayerOnVideo : public ::testing::TestWithParam<VideoCase> {
 protected:
  void SetUp() override {
    const VideoCase& c = GetParam();
    ASSERT_EQ(run_.player().open(video(c.file)), PlayerOutcome::Ok);
    ASSERT_TRUE(run_.settle());
    ASSERT_EQ(reference(c.file).count(), c.frames);
  }
  Player& player() { return run_.player(); }
  std::string shownText() {
    return timeCodeText({player().shownFrame(), FrameRate(GetParam().rate)});
  }
  /// The frame ffmpeg decodes that the buffer's picture is.
  int64_t pictureFrame() { return reference(GetParam().file).bestMatch(run_.pixels(), 1280); }
  void expectShownPicture() {
    EXPECT_EQ(pictureFrame(), player().shownIndex()) << "at " << shownText();
  }

  PlayerRun run_;
};

TEST_P(PlayerOnVideo, OpensPausedOnTheFirstFrameAtTheFilesTimeCode) {
  EXPECT_EQ(player().shownFrame(), GetParam().start);
  EXPECT_EQ(player().shownIndex(), 0);
  EXPECT_FALSE(player().playing());
  EXPECT_EQ(player().info().rate, FrameRate(GetParam().rate));
  expectShownPicture();
}

TEST_P(PlayerOnVideo, TenFrameStepsShowStartPlusTen) {
  for (int i = 1; i <= 10; ++i) {
    player().stepForward();
    ASSERT_TRUE(run_.settle()) << "step " << i;
    ASSERT_EQ(player().shownIndex(), i);
    expectShownPicture();
  }
  EXPECT_EQ(player().shownFrame(), GetParam().start + 10);
  EXPECT_EQ(shownText(), GetParam().tenFrames);
}

TEST_P(PlayerOnVideo, QuickStepsEachCount) {
  for (int i = 0; i < 10; ++i) player().stepForward();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(), 10);
  for (int i = 0; i < 3; ++i) player().stepBack();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(), 7);
  expectShownPicture();
}

// Back presses told while a step forward is on its way follow it, all in one.
TEST_P(PlayerOnVideo, QuickStepsBackAfterAStepForwardOnItsWay) {
  player().goToFrame(GetParam().start + 10);
  ASSERT_TRUE(run_.settle());
  player().stepForward();
  player().stepBack();
  player().stepBack();
  player().stepBack();
  int wrong = 0;
  ASSERT_TRUE(run_.pumpUntil([&] { return player().settled(); }, 5s,
                             [&] { wrong += pictureFrame() != player().shownIndex(); }));
  EXPECT_EQ(player().shownIndex(), 8);
  EXPECT_EQ(wrong, 0);
  expectShownPicture();
}

TEST_P(PlayerOnVideo, ThreeSecondsForwardAndOneBack) {
  const int timebase = FrameRate(GetParam().rate).timebase();
  for (int i = 1; i <= 3; ++i) {
    player().seekSeconds(1);
    ASSERT_TRUE(run_.settle());
    ASSERT_EQ(player().shownIndex(), std::min<int64_t>(i * timebase, GetParam().frames - 1));
  }
  if (3 * timebase < GetParam().frames) {
    EXPECT_EQ(shownText(), GetParam().threeSeconds);
  }
  expectShownPicture();
  player().seekSeconds(-1);
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(),
            std::min<int64_t>(3 * timebase, GetParam().frames - 1) - timebase);
  expectShownPicture();
}

TEST_P(PlayerOnVideo, FrameBackFromAFrameGoneTo) {
  player().goToFrame(GetParam().start + 20);
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownFrame(), GetParam().start + 20);
  expectShownPicture();
  player().stepBack();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownFrame(), GetParam().start + 19);
  expectShownPicture();
}

TEST_P(PlayerOnVideo, GoToFrameShowsItAndStaysInTheFile) {
  const int64_t start = GetParam().start;
  const int64_t last = GetParam().frames - 1;
  const std::vector<std::pair<int64_t, int64_t>> moves = {
      {start + 37, 37},           {start + 5, 5},  {start + last, last},
      {start + last + 100, last}, {start - 50, 0}, {start + 1, 1}};
  for (const auto& [to, index] : moves) {
    player().goToFrame(to);
    ASSERT_TRUE(run_.settle()) << "to " << to;
    EXPECT_EQ(player().shownIndex(), index) << "to " << to;
    expectShownPicture();
  }
}

// The stamp: while the file plays, every picture rendered is the frame shownFrame names.
TEST_P(PlayerOnVideo, WhilePlayingEachPictureIsTheFrameItIsStampedWith) {
  int pictures = 0;
  int wrong = 0;
  std::set<int64_t> seen;
  player().playPause();
  EXPECT_TRUE(player().playing());
  run_.pumpFor(1500ms, [&] {
    ++pictures;
    seen.insert(player().shownIndex());
    if (pictureFrame() != player().shownIndex()) {
      ++wrong;
      ADD_FAILURE() << "picture " << pictureFrame() << " stamped " << player().shownIndex();
    }
  });
  EXPECT_EQ(wrong, 0);
  // It played: pictures came and moved on.
  EXPECT_GT(seen.size(), 10u);
  player().playPause();
  ASSERT_TRUE(run_.settle());
  EXPECT_FALSE(player().playing());
  expectShownPicture();
}

// A picture rendered while the shuttle plays at 8 x is stamped from its due time when it comes
// late. The address sanitizer's build runs several times slower, so there a picture now and
// then comes later than the one after it is due and its stamp may be one off; the release
// build must have every picture right.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kLateShuttlePictures = 2;
#else
constexpr int kLateShuttlePictures = 0;
#endif

TEST_P(PlayerOnVideo, ShuttleSpeedsUpEachPressAndF7Stops) {
  player().shuttleForward();
  EXPECT_EQ(player().shuttleSpeed(), 2);
  player().shuttleForward();
  EXPECT_EQ(player().shuttleSpeed(), 4);
  player().shuttleForward();
  EXPECT_EQ(player().shuttleSpeed(), 8);
  player().shuttleForward();
  EXPECT_EQ(player().shuttleSpeed(), 8);
  int wrong = 0;
  ASSERT_TRUE(run_.pumpUntil([&] { return player().shownIndex() > 10; }, 5s,
                             [&] { wrong += pictureFrame() != player().shownIndex(); }));
  EXPECT_LE(wrong, kLateShuttlePictures);
  player().playPause();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shuttleSpeed(), 0);
  EXPECT_FALSE(player().playing());
  expectShownPicture();
}

TEST_P(PlayerOnVideo, ShuttleBackPlaysTowardsTheStart) {
  player().goToFrame(GetParam().start + GetParam().frames - 1);
  ASSERT_TRUE(run_.settle());
  player().shuttleBack();
  EXPECT_EQ(player().shuttleSpeed(), -2);
  player().shuttleBack();
  EXPECT_EQ(player().shuttleSpeed(), -4);
  const int64_t from = player().shownIndex();
  int wrong = 0;
  ASSERT_TRUE(run_.pumpUntil([&] { return player().shownIndex() < from - 5; }, 5s,
                             [&] { wrong += pictureFrame() != player().shownIndex(); }));
  EXPECT_EQ(wrong, 0);
  player().shuttleForward();
  EXPECT_EQ(player().shuttleSpeed(), 2);
  player().playPause();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shuttleSpeed(), 0);
  expectShownPicture();
  // Forward again after the way back: one frame on.
  ASSERT_LT(player().shownIndex(), from - 5);
  const int64_t at = player().shownIndex();
  player().stepForward();
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(), at + 1);
  expectShownPicture();
}

INSTANTIATE_TEST_SUITE_P(
    Videos, PlayerOnVideo,
    ::testing::Values(VideoCase{"Mov25", "pal25.mov", 900000, FrameRate::Id::Fps25, 75,
                                "10:00:00:10", "10:00:03:00"},
                      VideoCase{"Mov2997DropFrame", "ntsc2997df.mov", 107892,
                                FrameRate::Id::Fps2997Df, 90, "01:00:00;10", "01:00:03;00"},
                      VideoCase{"Mxf23976", "film23976.mxf", 172800, FrameRate::Id::Fps23976, 72,
                                "02:00:00:10", "02:00:03:00"},
                      VideoCase{"Mp4NoTimeCode", "notimecode.mp4", 0, FrameRate::Id::Fps25, 50,
                                "00:00:00:10", "00:00:03:00"}),
    [](const ::testing::TestParamInfo<VideoCase>& info) { return std::string(info.param.label); });

// Steps back, each picture checked: a step back decodes from the keyframe before (every
// twelfth frame in these files), so mpv's picture comes in the middle of a seek; it is taken
// at once and stamped only once the seek has ended. (That mpv drops none waiting for it is
// counted by the frame step benchmark: it depends on how busy the machine is.)
struct BackCase {
  const char* label;
  /// Where the steps start (an index; -1: the last frame), after 400 ms of playing when set.
  int64_t from;
  bool playFirst;
  int presses;
  /// All presses told at once, or each once the one before has settled.
  bool quick;
};

class PlayerStepsBack : public ::testing::TestWithParam<std::tuple<VideoCase, BackCase>> {
 protected:
  const VideoCase& file() const { return std::get<0>(GetParam()); }
  const BackCase& steps() const { return std::get<1>(GetParam()); }
  int64_t pictureFrame() { return reference(file().file).bestMatch(run_.pixels(), 1280); }

  PlayerRun run_;
};

TEST_P(PlayerStepsBack, EachPictureIsItsStamp) {
  Player& player = run_.player();
  ASSERT_EQ(player.open(video(file().file)), PlayerOutcome::Ok);
  ASSERT_TRUE(run_.settle());
  const int64_t last = file().frames - 1;
  const int64_t from = steps().from < 0 ? last : steps().from;
  player.goToFrame(file().start + from);
  ASSERT_TRUE(run_.settle());
  if (steps().playFirst) {
    player.playPause();
    run_.pumpFor(400ms);
    player.playPause();
    ASSERT_TRUE(run_.settle());
  }
  const int64_t at = player.shownIndex();
  int wrong = 0;
  const auto check = [&] {
    if (pictureFrame() == player.shownIndex()) return;
    ++wrong;
    ADD_FAILURE() << "picture " << pictureFrame() << " stamped " << player.shownIndex();
  };
  for (int i = 0; i < steps().presses; ++i) {
    player.stepBack();
    if (!steps().quick) {
      ASSERT_TRUE(run_.pumpUntil([&] { return player.settled(); }, 5s, check)) << "press " << i;
      ASSERT_EQ(player.shownIndex(), std::max<int64_t>(0, at - i - 1)) << "press " << i;
    }
  }
  ASSERT_TRUE(run_.pumpUntil([&] { return player.settled(); }, 5s, check));
  EXPECT_EQ(player.shownIndex(), std::max<int64_t>(0, at - steps().presses));
  EXPECT_EQ(pictureFrame(), player.shownIndex());
  EXPECT_EQ(wrong, 0);
}

const VideoCase kBackVideos[] = {
    {"Mov25", "pal25.mov", 900000, FrameRate::Id::Fps25, 75, "", ""},
    {"Mxf23976", "film23976.mxf", 172800, FrameRate::Id::Fps23976, 72, "", ""}};

INSTANTIATE_TEST_SUITE_P(
    Videos, PlayerStepsBack,
    ::testing::Combine(::testing::ValuesIn(kBackVideos),
                       ::testing::Values(BackCase{"OneAfterASeek", 20, false, 1, false},
                                         BackCase{"OverAKeyframe", 13, false, 3, false},
                                         BackCase{"FromTheLastFrame", -1, false, 4, false},
                                         BackCase{"QuickPressesQueued", 30, false, 6, true},
                                         BackCase{"QuickPressesStopAtTheFirst", 2, false, 5, true},
                                         BackCase{"AtTheFirstFrame", 0, false, 1, false},
                                         BackCase{"AfterPlaying", 0, true, 3, false})),
    [](const ::testing::TestParamInfo<std::tuple<VideoCase, BackCase>>& info) {
      return std::string(std::get<0>(info.param).label) + "_" + std::get<1>(info.param).label;
    });

// The seeks that go back and forth: each ends with the picture of its frame.
TEST_P(PlayerOnVideo, SeeksBackAndForthShowTheirFrames) {
  for (const int64_t to : {40, 60, 0, 33, 5}) {
    player().goToFrame(GetParam().start + to);
    ASSERT_TRUE(run_.settle()) << "to " << to;
    EXPECT_EQ(player().shownIndex(), std::min<int64_t>(to, GetParam().frames - 1));
    expectShownPicture();
  }
  player().seekSeconds(1);
  player().seekSeconds(-1);
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(), 5);
  expectShownPicture();
}

struct RefusedCase {
  const char* label;
  const char* file;
  ProbeOutcome outcome;
};

class PlayerRefuses : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(PlayerRefuses, WhatCannotBePlayedWithTheReasonsWords) {
  PlayerRun run;
  EXPECT_EQ(run.player().open(video(GetParam().file)), PlayerOutcome::CannotOpen);
  EXPECT_EQ(run.player().probeOutcome(), GetParam().outcome);
  EXPECT_FALSE(run.player().isOpen());
  EXPECT_FALSE(probeOutcomeText(GetParam().outcome).empty());
  run.pumpFor(50ms);
  EXPECT_EQ(run.player().shownFrame(), -1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayerRefuses,
    ::testing::Values(RefusedCase{"TextNamedMov", "text.mov", ProbeOutcome::NotVideo},
                      RefusedCase{"SoundAlone", "tone.wav", ProbeOutcome::NotVideo},
                      RefusedCase{"Truncated", "truncated.mov", ProbeOutcome::Damaged},
                      RefusedCase{"UnknownRate", "rate15.mp4", ProbeOutcome::UnknownRate}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
      return std::string(info.param.label);
    });

TEST_P(PlayerOnVideo, ShuttleBackEndsPausedOnTheFirstFrame) {
  player().goToFrame(GetParam().start + 12);
  ASSERT_TRUE(run_.settle());
  player().shuttleBack();
  player().shuttleBack();
  player().shuttleBack();
  EXPECT_EQ(player().shuttleSpeed(), -8);
  ASSERT_TRUE(run_.settle());
  EXPECT_EQ(player().shownIndex(), 0);
  EXPECT_EQ(player().shuttleSpeed(), 0);
  expectShownPicture();
}

TEST(PlayerFiles, MovesToldWhileTheFileLoadsAreNotLost) {
  PlayerRun run;
  ASSERT_EQ(run.player().open(video("pal25.mov")), PlayerOutcome::Ok);
  run.player().stepForward();
  run.player().stepForward();
  run.player().seekSeconds(1);
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(run.player().shownFrame(), 900000 + 27);
  EXPECT_EQ(reference("pal25.mov").bestMatch(run.pixels(), 1280), 27);
}

TEST(PlayerFiles, ASecondFileReplacesTheFirst) {
  PlayerRun run;
  ASSERT_EQ(run.player().open(video("pal25.mov")), PlayerOutcome::Ok);
  ASSERT_TRUE(run.settle());
  run.player().goToFrame(900030);
  ASSERT_TRUE(run.settle());
  ASSERT_EQ(run.player().open(video("film23976.mxf")), PlayerOutcome::Ok);
  ASSERT_TRUE(run.settle());
  EXPECT_EQ(run.player().shownFrame(), 172800);
  EXPECT_EQ(reference("film23976.mxf").bestMatch(run.pixels(), 1280), 0);
}

}  // namespace
}  // namespace marnock
