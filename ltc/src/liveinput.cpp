#include "ltc/liveinput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <vector>

#ifdef MARNOCK_HAVE_PULSE
#include <pulse/error.h>
#include <pulse/simple.h>
#endif

namespace marnock::ltc {

struct LiveInput::Connection {
#ifdef MARNOCK_HAVE_PULSE
  pa_simple* stream = nullptr;
  ~Connection() {
    if (stream != nullptr) pa_simple_free(stream);
  }
#endif
};

LiveInput::LiveInput() = default;

LiveInput::~LiveInput() { stop(); }

StartError LiveInput::start(const CaptureOptions& options) {
#ifdef MARNOCK_HAVE_PULSE
  if (running()) return StartError::Running;
  const int rate = std::clamp(options.sampleRate, 8000, 192000);
  const int fragmentMs = std::clamp(options.fragmentMs, 1, 100);
  pa_sample_spec sampleFormat{};
  sampleFormat.format = PA_SAMPLE_S16NE;
  sampleFormat.rate = static_cast<uint32_t>(rate);
  sampleFormat.channels = 1;
  const size_t fragmentSamples = static_cast<size_t>(rate) * static_cast<size_t>(fragmentMs) / 1000;
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = static_cast<uint32_t>(-1);
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = static_cast<uint32_t>(-1);
  // Small fragments keep the latency, and the wait of a stop, short.
  attributes.fragsize = static_cast<uint32_t>(fragmentSamples * sizeof(int16_t));
  int error = 0;
  auto connection = std::make_unique<Connection>();
  connection->stream =
      pa_simple_new(options.server.empty() ? nullptr : options.server.c_str(), "Marnock",
                    PA_STREAM_RECORD, options.device.empty() ? nullptr : options.device.c_str(),
                    "LTC", &sampleFormat, nullptr, &attributes, &error);
  if (connection->stream == nullptr) return StartError::Connect;
  connection_ = std::move(connection);
  stopping_ = false;
  failed_ = false;
  {
    const std::lock_guard lock(mutex_);
    anchor_.reset();
  }
  try {
    thread_ = std::thread([this, rate, fragmentSamples] { run(rate, fragmentSamples); });
  } catch (const std::system_error&) {
    connection_.reset();
    return StartError::Thread;
  }
  return StartError::None;
#else
  (void)options;
  return StartError::Unsupported;
#endif
}

void LiveInput::stop() {
  if (!thread_.joinable()) return;
  stopping_ = true;
  thread_.join();
  connection_.reset();
  level_ = 0.0F;
  const std::lock_guard lock(mutex_);
  anchor_.reset();
}

std::optional<int32_t> LiveInput::frameNow() const {
  const Clock::time_point now = Clock::now();
  const std::lock_guard lock(mutex_);
  if (!anchor_) return std::nullopt;
  return frameAt(*anchor_, now);
}

void LiveInput::run(int sampleRate, size_t fragmentSamples) {
#ifdef MARNOCK_HAVE_PULSE
  Decoder decoder(sampleRate);
  std::vector<int16_t> buffer(fragmentSamples);
  // The level is the peak over about a tenth of a second of fragments.
  const size_t levelWindow =
      std::max<size_t>(1, static_cast<size_t>(sampleRate) / 10 / fragmentSamples);
  std::vector<int> peaks(levelWindow, 0);
  size_t peakIndex = 0;
  while (!stopping_) {
    int error = 0;
    if (pa_simple_read(connection_->stream, buffer.data(), buffer.size() * sizeof(int16_t),
                       &error) < 0) {
      failed_ = true;
      break;
    }
    const Clock::time_point readAt = Clock::now();
    const pa_usec_t latency = pa_simple_get_latency(connection_->stream, &error);
    latencyUs_ = static_cast<int64_t>(latency);

    int peak = 0;
    for (const int16_t sample : buffer) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    peaks[peakIndex] = peak;
    peakIndex = (peakIndex + 1) % peaks.size();
    level_ = static_cast<float>(*std::max_element(peaks.begin(), peaks.end())) / 32768.0F;

    decoder.feed(buffer.data(), buffer.size());
    std::optional<DecodedFrame> newest;
    while (std::optional<DecodedFrame> frame = decoder.read()) newest = frame;
    if (newest) {
      const FrameAnchor anchor =
          anchorFrame(*newest, decoder.position(), sampleRate, readAt,
                      std::chrono::microseconds(static_cast<int64_t>(latency)));
      const std::lock_guard lock(mutex_);
      anchor_ = anchor;
    }
  }
#else
  (void)sampleRate;
  (void)fragmentSamples;
#endif
}

}  // namespace marnock::ltc
