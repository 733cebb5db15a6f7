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
    other_.reset();
    rate_ = options.rate;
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
  other_.reset();
}

std::optional<int32_t> LiveInput::frameNow() const {
  const TimeReading reading = readingNow();
  if (reading.kind != TimeReading::Kind::Frame) return std::nullopt;
  return reading.frames;
}

TimeReading LiveInput::readingNow() const {
  const Clock::time_point now = Clock::now();
  const std::lock_guard lock(mutex_);
  TimeReading reading;
  if (anchor_ && anchor_->frame.rate == rate_) {
    if (const std::optional<int32_t> frame = frameAt(*anchor_, now)) {
      reading.kind = TimeReading::Kind::Frame;
      reading.frames = *frame;
      return reading;
    }
  }
  if (other_ && other_->judgedAt == rate_ &&
      std::chrono::duration<double>(now - other_->endedAt).count() <= kNoTimeCodeSeconds) {
    reading.kind = TimeReading::Kind::OtherRate;
    reading.label = other_->label;
  }
  return reading;
}

void LiveInput::setRate(FrameRate rate) {
  const std::lock_guard lock(mutex_);
  if (rate == rate_) return;
  rate_ = rate;
  anchor_.reset();
  other_.reset();
}

FrameRate LiveInput::rate() const {
  const std::lock_guard lock(mutex_);
  return rate_;
}

void LiveInput::run(int sampleRate, size_t fragmentSamples) {
#ifdef MARNOCK_HAVE_PULSE
  Decoder decoder(sampleRate, rate());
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

    // A rate set since the last fragment holds from this one on.
    if (const FrameRate wanted = rate(); wanted != decoder.rate()) decoder.setRate(wanted);
    decoder.feed(buffer.data(), buffer.size());
    std::optional<DecodedFrame> newest;
    while (std::optional<DecodedFrame> frame = decoder.read()) newest = frame;
    const std::chrono::microseconds behind(static_cast<int64_t>(latency));
    const std::lock_guard lock(mutex_);
    // What the decoder gave counts only at the rate still asked for.
    if (decoder.rate() != rate_) continue;
    if (decoder.otherRate()) {
      anchor_.reset();
      const OtherRateWord& word = *decoder.lastOtherRate();
      DecodedFrame ended;
      ended.endSample = word.endSample;
      other_ = OtherRateHeard{
          word.label, anchorFrame(ended, decoder.position(), sampleRate, readAt, behind).endedAt,
          decoder.rate()};
    } else if (newest) {
      other_.reset();
      anchor_ = anchorFrame(*newest, decoder.position(), sampleRate, readAt, behind);
    }
  }
#else
  (void)sampleRate;
  (void)fragmentSamples;
#endif
}

}  // namespace marnock::ltc
