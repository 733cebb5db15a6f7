#include "ltc/decoder.h"

#include <ltc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace marnock::ltc {

namespace {

constexpr int kQueueSize = 64;

int32_t wrapDay(int64_t frames) {
  const int64_t wrapped = frames % kFramesPerDay;
  return static_cast<int32_t>(wrapped < 0 ? wrapped + kFramesPerDay : wrapped);
}

ltcsnd_sample_t toUnsigned8(float sample) {
  const float scaled = std::clamp(sample, -1.0F, 1.0F) * 127.0F;
  return static_cast<ltcsnd_sample_t>(128 + static_cast<int>(std::lround(scaled)));
}

}  // namespace

struct Decoder::Impl {
  LTCDecoder* decoder = nullptr;
  std::vector<ltcsnd_sample_t> buffer;
  std::deque<DecodedFrame> ready;
  // The last word libltc gave, confirmed or not, and whether it went out.
  std::optional<DecodedFrame> previous;
  bool previousSent = false;
};

Decoder::Decoder(int sampleRate) : impl_(std::make_unique<Impl>()), sampleRate_(sampleRate) {
  impl_->decoder = ltc_decoder_create(sampleRate / kFramesPerSecond, kQueueSize);
}

Decoder::~Decoder() {
  if (impl_->decoder != nullptr) ltc_decoder_free(impl_->decoder);
}

void Decoder::feed(const float* samples, size_t count) {
  if (impl_->decoder == nullptr || count == 0) return;
  // libltc works on 8-bit samples; converting here keeps its buffer ours.
  impl_->buffer.resize(count);
  std::transform(samples, samples + count, impl_->buffer.begin(), toUnsigned8);
  ltc_decoder_write(impl_->decoder, impl_->buffer.data(), count, position_);
  position_ += static_cast<int64_t>(count);
  collect();
}

void Decoder::feed(const int16_t* samples, size_t count) {
  if (impl_->decoder == nullptr || count == 0) return;
  impl_->buffer.resize(count);
  std::transform(samples, samples + count, impl_->buffer.begin(), [](int16_t sample) {
    return static_cast<ltcsnd_sample_t>(128 + (static_cast<int>(sample) >> 8));
  });
  ltc_decoder_write(impl_->decoder, impl_->buffer.data(), count, position_);
  position_ += static_cast<int64_t>(count);
  collect();
}

void Decoder::collect() {
  const double nominal = static_cast<double>(sampleRate_) / kFramesPerSecond;
  LTCFrameExt word;
  while (ltc_decoder_read(impl_->decoder, &word) > 0) {
    SMPTETimecode time;
    ltc_frame_to_time(&time, &word.ltc, 0);
    if (time.hours > 23 || time.mins > 59 || time.secs > 59 || time.frame >= kFramesPerSecond) {
      impl_->previous.reset();
      continue;
    }
    DecodedFrame frame;
    frame.frames = ((time.hours * 60 + time.mins) * 60 + time.secs) * kFramesPerSecond + time.frame;
    frame.startSample = word.off_start;
    frame.endSample = word.off_end;
    frame.reverse = word.reverse != 0;
    const double length = static_cast<double>(word.off_end - word.off_start + 1);
    frame.speed = length > 0 ? nominal / length : 1.0;

    const std::optional<DecodedFrame>& previous = impl_->previous;
    // Words follow each other without a gap; a little slack covers libltc's
    // estimate of where a reversed word began.
    const bool confirmed =
        previous && previous->reverse == frame.reverse &&
        frame.frames ==
            wrapDay(static_cast<int64_t>(previous->frames) + (frame.reverse ? -1 : 1)) &&
        std::llabs(frame.startSample - previous->endSample) < static_cast<int64_t>(nominal);
    if (confirmed) {
      if (!impl_->previousSent) impl_->ready.push_back(*previous);
      impl_->ready.push_back(frame);
    }
    impl_->previousSent = confirmed;
    impl_->previous = frame;
  }
}

std::optional<DecodedFrame> Decoder::read() {
  if (impl_->ready.empty()) return std::nullopt;
  last_ = impl_->ready.front();
  impl_->ready.pop_front();
  return last_;
}

bool Decoder::hasTimeCode() const {
  if (!last_) return false;
  return static_cast<double>(position_ - 1 - last_->endSample) <=
         kNoTimeCodeSeconds * static_cast<double>(sampleRate_);
}

}  // namespace marnock::ltc
