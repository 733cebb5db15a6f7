#include "ltcsignal.h"

#include <ltc.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string_view>

namespace marnock::ltc::testing {

namespace {

float noiseSample(std::mt19937& random, double amplitude) {
  if (amplitude <= 0) return 0.0F;
  std::uniform_real_distribution<double> uniform(-amplitude, amplitude);
  return static_cast<float>(uniform(random));
}

}  // namespace

void appendLtc(Signal& signal, int32_t first, int count, const SignalOptions& options) {
  const FrameRate rate = options.rate;
  const double fps = static_cast<double>(rate.numerator()) / rate.denominator();
  const LTC_TV_STANDARD standard = rate.timebase() == 25   ? LTC_TV_625_50
                                   : rate.timebase() == 24 ? LTC_TV_FILM_24
                                                           : LTC_TV_525_60;
  LTCEncoder* encoder = ltc_encoder_create(options.sampleRate, fps, standard, 0);
  const double magnitude = std::abs(options.speed);
  // Room for one word at the slowest speed.
  ltc_encoder_set_buffersize(encoder, options.sampleRate, fps * std::min(1.0, magnitude) / 2);
  ltc_encoder_set_volume(encoder, options.volumeDb);
  std::mt19937 random(options.seed + static_cast<uint32_t>(signal.samples.size()));
  std::vector<ltcsnd_sample_t> buffer(ltc_encoder_get_buffersize(encoder));
  const bool backwards = options.speed < 0;
  for (int i = 0; i < count; ++i) {
    const int32_t frames = first + (backwards ? -i : i);
    // The label of the count at the rate, drop-frame's skips included.
    char text[kMaxAnyTimeCodeLength];
    const std::size_t length = writeAnyTimeCode(frames, text, rate);
    const std::optional<TimeCodeFields> label = readTimeCodeFields(std::string_view(text, length));
    SMPTETimecode time{};
    time.hours = static_cast<unsigned char>(label->hours);
    time.mins = static_cast<unsigned char>(label->minutes);
    time.secs = static_cast<unsigned char>(label->seconds);
    time.frame = static_cast<unsigned char>(label->frames);
    ltc_encoder_set_timecode(encoder, &time);
    // libltc takes the drop-frame flag from 29.97 a second alone: 29.97 counts without it.
    LTCFrame word;
    ltc_encoder_get_frame(encoder, &word);
    word.dfbit = rate.dropFrame() ? 1 : 0;
    ltc_frame_set_parity(&word, standard);
    ltc_encoder_set_frame(encoder, &word);
    // encode_byte takes the length of a bit against normal: 2 is half speed.
    if (backwards) {
      for (int byte = 9; byte >= 0; --byte)
        ltc_encoder_encode_byte(encoder, byte, -1.0 / magnitude);
    } else {
      for (int byte = 0; byte < 10; ++byte) ltc_encoder_encode_byte(encoder, byte, 1.0 / magnitude);
    }
    const int produced = ltc_encoder_copy_buffer(encoder, buffer.data());
    const auto start = static_cast<int64_t>(signal.samples.size());
    for (int k = 0; k < produced; ++k) {
      const float value = (static_cast<float>(buffer[static_cast<size_t>(k)]) - 128.0F) / 127.0F;
      signal.samples.push_back(value + noiseSample(random, options.noise));
    }
    signal.frames.push_back({frames, start, start + produced - 1});
  }
  ltc_encoder_free(encoder);
}

void appendSilence(Signal& signal, double seconds, const SignalOptions& options) {
  std::mt19937 random(options.seed + 7 + static_cast<uint32_t>(signal.samples.size()));
  const auto count = static_cast<size_t>(seconds * options.sampleRate);
  for (size_t i = 0; i < count; ++i) signal.samples.push_back(noiseSample(random, options.noise));
}

}  // namespace marnock::ltc::testing
