#include "ltc/liveinput.h"

#include <gtest/gtest.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "ltcsignal.h"
#include "player.h"
#include "pulseserver.h"

namespace marnock::ltc {
namespace {

using namespace std::chrono_literals;
using testing::frameCount;

size_t threadCount() {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

TEST(LiveInput, OffMeansNoThreadAndNoConnection) {
  const size_t before = threadCount();
  {
    LiveInput input;
    EXPECT_FALSE(input.running());
    EXPECT_EQ(input.frameNow(), std::nullopt);
    EXPECT_EQ(input.level(), 0.0F);
    EXPECT_EQ(threadCount(), before);
    input.stop();  // stopping what never started is harmless
  }
  EXPECT_EQ(threadCount(), before);
}

TEST(LiveInput, AServerThatIsNotThereIsAFailureNotAThread) {
  const size_t before = threadCount();
  LiveInput input;
  CaptureOptions options;
  options.server = "unix:/nonexistent/marnock/native";
  EXPECT_EQ(input.start(options), StartError::Connect);
  EXPECT_FALSE(input.running());
  EXPECT_EQ(threadCount(), before);
}

// Waits up to 8 s for a condition.
template <typename Condition>
void waitFor(Condition condition) {
  const auto deadline = Clock::now() + 8s;
  while (!condition() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
}

class LiveInputOnPulse : public ::testing::Test {
 protected:
  static constexpr int kRate = 48000;
  static constexpr const char* kSink = "marnock_ltc";

  void SetUp() override {
    if (testing::PulseServer::missing()) GTEST_SKIP() << "no pulseaudio program here";
    server_ = std::make_unique<testing::PulseServer>(kSink, kRate);
    ASSERT_TRUE(server_->ready()) << server_->log();
  }

  static std::vector<int16_t> ltcFrom(int32_t first, double seconds) {
    return testing::ltcSamples(first, seconds, kRate);
  }

  CaptureOptions captureOptions() const {
    CaptureOptions options;
    options.server = server_->server();
    options.device = std::string(kSink) + ".monitor";
    options.sampleRate = kRate;
    return options;
  }

  std::unique_ptr<testing::PulseServer> server_;
};

TEST_F(LiveInputOnPulse, AKeyPressTakesTheFramePlayingWithinOneFrame) {
  const int32_t first = frameCount(10, 0, 0, 0);
  LiveInput input;
  ASSERT_EQ(input.start(captureOptions()), StartError::None);
  EXPECT_TRUE(input.running());
  testing::Player player(server_->server(), kSink, kRate, ltcFrom(first, 8.0));
  ASSERT_TRUE(player.ok());

  // An idle null sink renders in long blocks: the first samples reach a new
  // recording only once the block under way is done.
  waitFor([&] { return input.level() > 0.3F && input.frameNow().has_value(); });
  // Until the sink has settled on the short blocks the streams ask for, the
  // latencies it reports lag behind.
  waitFor([&] { return input.latencyUs() < 30000; });
  std::this_thread::sleep_for(500ms);
  EXPECT_GT(input.level(), 0.3F) << "the signal plays at -3 dBFS";
  int worst = 0;
  for (int press = 0; press < 12; ++press) {
    const std::optional<int32_t> taken = input.frameNow();
    const double heard = player.heardNow();
    ASSERT_TRUE(taken.has_value()) << "press " << press;
    const int32_t playing = first + static_cast<int32_t>(std::floor(heard / (kRate / 25)));
    EXPECT_LE(std::abs(*taken - playing), 1)
        << "press " << press << ": took " << *taken - first << ", playing " << playing - first
        << " (input latency " << input.latencyUs() << " us)";
    std::printf("press %d: took %+d frames from the one playing (input latency %lld us)\n", press,
                *taken - playing, static_cast<long long>(input.latencyUs()));
    worst = std::max(worst, std::abs(*taken - playing));
    std::this_thread::sleep_for(230ms);
  }
  RecordProperty("worst_frames_off", worst);
}

TEST_F(LiveInputOnPulse, NoTimeCodeOnceThePlayStopsAndACleanStop) {
  const size_t before = threadCount();
  LiveInput input;
  ASSERT_EQ(input.start(captureOptions()), StartError::None);
  {
    testing::Player player(server_->server(), kSink, kRate, ltcFrom(frameCount(1, 2, 3, 4), 3.0));
    ASSERT_TRUE(player.ok());
    waitFor([&] { return player.done(); });
  }
  std::this_thread::sleep_for(150ms);
  // The last word ended moments ago: its frame and the next still count.
  EXPECT_TRUE(input.frameNow().has_value());
  std::this_thread::sleep_for(600ms);
  EXPECT_EQ(input.frameNow(), std::nullopt);
  EXPECT_FALSE(input.failed());

  const auto stopAt = Clock::now();
  input.stop();
  EXPECT_LT(Clock::now() - stopAt, 200ms);
  EXPECT_FALSE(input.running());
  EXPECT_EQ(threadCount(), before);
}

}  // namespace
}  // namespace marnock::ltc
