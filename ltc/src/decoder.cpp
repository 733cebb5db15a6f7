#include "ltc/decoder.h"

#include <ltc.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace marnock::ltc {

namespace {

constexpr int kQueueSize = 64;
// The largest frame an LTC word's two BCD digits of frames can hold.
constexpr int kLargestLtcFrame = 39;
// The last frame of a second is at least this on any tape LTC carries (24 a second).
constexpr int kSmallestLastFrame = 23;
// The longest word heard, in words of the rate at normal speed: one of 24 a second at
// half speed heard at 30 is 2.5.
constexpr double kLongestWordNominal = 3.0;

int32_t wrapDay(int64_t frames, FrameRate rate) {
  const int64_t day = framesPerDay(rate);
  const int64_t wrapped = frames % day;
  return static_cast<int32_t>(wrapped < 0 ? wrapped + day : wrapped);
}

ltcsnd_sample_t toUnsigned8(float sample) {
  const float scaled = std::clamp(sample, -1.0F, 1.0F) * 127.0F;
  return static_cast<ltcsnd_sample_t>(128 + static_cast<int>(std::lround(scaled)));
}

// Samples of one word at the rate, at normal speed.
double nominalLength(int sampleRate, FrameRate rate) {
  return static_cast<double>(sampleRate) * rate.denominator() / rate.numerator();
}

// A word as libltc gave it, read at the decoder's rate where it can be.
struct Word {
  TimeCodeFields label;
  bool dropFlag = false;
  std::optional<int32_t> frames;  // its count at the rate, when it is a label of the rate
  int64_t startSample = 0;
  int64_t endSample = 0;
  bool reverse = false;
  double speed = 1.0;
};

int32_t secondOfDay(const TimeCodeFields& label) {
  return (label.hours * 60 + label.minutes) * 60 + label.seconds;
}

// The first label of a second: frame 0, or at drop-frame the first one not skipped.
bool firstOfItsSecond(const TimeCodeFields& label, bool dropFlag) {
  if (label.frames == 0) return true;
  return dropFlag && label.seconds == 0 && label.minutes % 10 != 0 && label.frames <= 4;
}

// Whether later is the label after earlier on a tape of 24, 25 or 30 frames a second
// (its rate unknown): the next frame of the same second, or the first of the next second
// after a last frame.
bool labelFollows(const TimeCodeFields& earlier, const TimeCodeFields& later, bool dropFlag) {
  const int32_t from = secondOfDay(earlier);
  const int32_t to = secondOfDay(later);
  if (from == to) return later.frames == earlier.frames + 1;
  constexpr int32_t kSecondsPerDay = 24 * 3600;
  return (from + 1) % kSecondsPerDay == to && earlier.frames >= kSmallestLastFrame &&
         firstOfItsSecond(later, dropFlag);
}

}  // namespace

struct Decoder::Impl {
  LTCDecoder* decoder = nullptr;
  std::vector<ltcsnd_sample_t> buffer;
  std::deque<DecodedFrame> ready;
  // The last word libltc gave, confirmed or not, and whether it went out.
  std::optional<Word> previous;
  bool previousSent = false;
  // The tape was heard at another rate (see lastOther_ for when).
  bool otherRate = false;
  // Words that ended before this position were heard before the rate was set.
  int64_t rateFrom = 0;
};

Decoder::Decoder(int sampleRate, FrameRate rate)
    : impl_(std::make_unique<Impl>()), sampleRate_(sampleRate), rate_(rate) {
  impl_->decoder = ltc_decoder_create(
      static_cast<int>(std::lround(nominalLength(sampleRate, rate))), kQueueSize);
}

Decoder::~Decoder() {
  if (impl_->decoder != nullptr) ltc_decoder_free(impl_->decoder);
}

void Decoder::setRate(FrameRate rate) {
  rate_ = rate;
  impl_->ready.clear();
  impl_->previous.reset();
  impl_->previousSent = false;
  impl_->otherRate = false;
  impl_->rateFrom = position_;
  last_.reset();
  lastOther_.reset();
}

void Decoder::feed(const float* samples, size_t count) {
  if (impl_->decoder == nullptr || count == 0) return;
  // libltc works on 8-bit samples; converting here keeps its buffer ours.
  impl_->buffer.resize(count);
  std::transform(samples, samples + count, impl_->buffer.begin(), toUnsigned8);
  write(count);
}

void Decoder::feed(const int16_t* samples, size_t count) {
  if (impl_->decoder == nullptr || count == 0) return;
  impl_->buffer.resize(count);
  std::transform(samples, samples + count, impl_->buffer.begin(), [](int16_t sample) {
    return static_cast<ltcsnd_sample_t>(128 + (static_cast<int>(sample) >> 8));
  });
  write(count);
}

void Decoder::write(size_t count) {
  ltc_decoder_write(impl_->decoder, impl_->buffer.data(), count, position_);
  position_ += static_cast<int64_t>(count);
  collect();
}

void Decoder::collect() {
  const double nominal = nominalLength(sampleRate_, rate_);
  const auto quiet = static_cast<int64_t>(kNoTimeCodeSeconds * sampleRate_);
  // Longer than a word of any tape at the slowest play followed. libltc ends the last
  // word before a silence where the silence ends; it is taken to end this far on.
  const auto longestWord = static_cast<int64_t>(kLongestWordNominal * nominal);
  LTCFrameExt ext;
  while (ltc_decoder_read(impl_->decoder, &ext) > 0) {
    SMPTETimecode time;
    ltc_frame_to_time(&time, &ext.ltc, 0);
    if (ext.off_end < impl_->rateFrom) continue;
    if (time.hours > 23 || time.mins > 59 || time.secs > 59 || time.frame > kLargestLtcFrame) {
      impl_->previous.reset();
      continue;
    }
    Word word;
    word.dropFlag = ext.ltc.dfbit != 0;
    word.label = TimeCodeFields{time.hours, time.mins, time.secs, time.frame,
                                word.dropFlag ? FrameSeparator::Semicolon : FrameSeparator::Colon};
    if (ltcCarries(rate_) && word.dropFlag == rate_.dropFrame())
      word.frames = framesOf(word.label, rate_);
    word.startSample = ext.off_start;
    word.endSample = ext.off_end;
    word.reverse = ext.reverse != 0;
    const double length = static_cast<double>(ext.off_end - ext.off_start + 1);
    word.speed = length > 0 ? nominal / length : 1.0;

    // A tape heard at another rate and then silent for a while may be another tape.
    if (impl_->otherRate && lastOther_ && word.startSample - lastOther_->endSample > quiet)
      impl_->otherRate = false;

    const std::optional<Word>& previous = impl_->previous;
    // Words follow each other without a gap; a little slack covers libltc's
    // estimate of where a reversed word began.
    const bool sameRun =
        previous && previous->reverse == word.reverse && previous->dropFlag == word.dropFlag &&
        std::llabs(word.startSample - previous->endSample) <
            std::max(static_cast<int64_t>(nominal),
                     std::min(previous->endSample - previous->startSample + 1, longestWord));
    const bool confirmed =
        sameRun && previous->frames && word.frames &&
        *word.frames ==
            wrapDay(static_cast<int64_t>(*previous->frames) + (word.reverse ? -1 : 1), rate_) &&
        std::llabs(word.startSample - previous->endSample) < static_cast<int64_t>(nominal);
    // The two words are neighbours on the tape, whatever its rate.
    const bool neighbours =
        sameRun && (word.reverse ? labelFollows(word.label, previous->label, word.dropFlag)
                                 : labelFollows(previous->label, word.label, word.dropFlag));
    const bool secondTurned = neighbours && secondOfDay(previous->label) != secondOfDay(word.label);

    if (confirmed && secondTurned) {
      // A second turned after the rate's last frame: the tape is at the rate.
      impl_->otherRate = false;
    } else if (neighbours && !confirmed) {
      // Neighbours the rate does not count as such: labels it lacks, another drop-frame
      // flag, or a second that turned early.
      impl_->otherRate = true;
    }
    if (impl_->otherRate) {
      if (neighbours)
        lastOther_ =
            OtherRateWord{word.label, std::min(word.endSample, word.startSample + longestWord)};
      impl_->previousSent = false;
    } else {
      if (confirmed) {
        const auto decoded = [this](const Word& w) {
          DecodedFrame frame;
          frame.frames = *w.frames;
          frame.startSample = w.startSample;
          frame.endSample = w.endSample;
          frame.reverse = w.reverse;
          frame.speed = w.speed;
          frame.rate = rate_;
          return frame;
        };
        if (!impl_->previousSent) impl_->ready.push_back(decoded(*previous));
        impl_->ready.push_back(decoded(word));
      }
      impl_->previousSent = confirmed;
    }
    impl_->previous = word;
  }
}

std::optional<DecodedFrame> Decoder::read() {
  if (impl_->ready.empty()) return std::nullopt;
  last_ = impl_->ready.front();
  impl_->ready.pop_front();
  return last_;
}

bool Decoder::hasTimeCode() const {
  if (!last_ || otherRate()) return false;
  return static_cast<double>(position_ - 1 - last_->endSample) <=
         kNoTimeCodeSeconds * static_cast<double>(sampleRate_);
}

bool Decoder::otherRate() const {
  if (!impl_->otherRate || !lastOther_) return false;
  return static_cast<double>(position_ - 1 - lastOther_->endSample) <=
         kNoTimeCodeSeconds * static_cast<double>(sampleRate_);
}

}  // namespace marnock::ltc
