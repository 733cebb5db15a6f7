#include "player.h"

#include <algorithm>

#include "ltcsignal.h"

namespace marnock::ltc::testing {

Player::Player(const std::string& server, const std::string& sink, int rate,
               std::vector<int16_t> samples)
    : rate_(rate), samples_(std::move(samples)) {
  pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate), 1};
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  // 40 ms of samples buffered: the sink is asked for short blocks.
  attributes.tlength = static_cast<uint32_t>(rate / 25 * 2);
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = static_cast<uint32_t>(-1);
  attributes.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  stream_ = pa_simple_new(server.c_str(), "marnock-test", PA_STREAM_PLAYBACK, sink.c_str(), "LTC",
                          &sampleFormat, nullptr, &attributes, &error);
  if (stream_ != nullptr) thread_ = std::thread([this] { play(); });
}

Player::~Player() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (stream_ != nullptr) pa_simple_free(stream_);
}

double Player::heardNow() const {
  const std::lock_guard lock(mutex_);
  if (writtenAt_ == Clock::time_point{}) return -1;
  const double since = std::chrono::duration<double>(Clock::now() - writtenAt_).count();
  return static_cast<double>(written_) - latency_ * rate_ + since * rate_;
}

void Player::play() {
  const size_t piece = static_cast<size_t>(rate_) / 100;
  for (size_t at = 0; at < samples_.size() && !stop_; at += piece) {
    const size_t count = std::min(piece, samples_.size() - at);
    int error = 0;
    if (pa_simple_write(stream_, samples_.data() + at, count * sizeof(int16_t), &error) < 0) break;
    const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
    const std::lock_guard lock(mutex_);
    written_ = static_cast<int64_t>(at + count);
    latency_ = static_cast<double>(latency) / 1e6;
    writtenAt_ = Clock::now();
  }
  if (!stop_) {
    int error = 0;
    pa_simple_drain(stream_, &error);
  }
  done_ = true;
}

std::vector<int16_t> ltcSamples(int32_t first, double seconds, int rate) {
  return ltcSamples(first, seconds, rate, kPal);
}

std::vector<int16_t> ltcSamples(int32_t first, double seconds, int rate, FrameRate frameRate) {
  SignalOptions options;
  options.sampleRate = rate;
  options.rate = frameRate;
  Signal signal;
  const double perSecond = static_cast<double>(frameRate.numerator()) / frameRate.denominator();
  appendLtc(signal, first, static_cast<int>(seconds * perSecond), options);
  std::vector<int16_t> pcm;
  pcm.reserve(signal.samples.size());
  for (const float s : signal.samples) pcm.push_back(static_cast<int16_t>(s * 32767.0F));
  return pcm;
}

}  // namespace marnock::ltc::testing
