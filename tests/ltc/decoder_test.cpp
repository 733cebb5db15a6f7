#include "ltc/decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ltcsignal.h"

namespace marnock::ltc {
namespace {

using testing::appendLtc;
using testing::appendSilence;
using testing::EncodedFrame;
using testing::frameCount;
using testing::Signal;
using testing::SignalOptions;

// Feeds the samples in pieces of the given size, as a capture would, and
// collects every word the decoder gives.
std::vector<DecodedFrame> decodeAll(Decoder& decoder, const std::vector<float>& samples,
                                    size_t piece = 480) {
  std::vector<DecodedFrame> out;
  for (size_t at = 0; at < samples.size(); at += piece) {
    decoder.feed(samples.data() + at, std::min(piece, samples.size() - at));
    while (auto frame = decoder.read()) out.push_back(*frame);
  }
  return out;
}

// The encoded word that ended nearest to position, within a quarter of its
// length (libltc places a word's end to a few samples), or null.
const EncodedFrame* encodedAt(const Signal& signal, int64_t position) {
  const EncodedFrame* nearest = nullptr;
  int64_t best = 0;
  for (const EncodedFrame& frame : signal.frames) {
    const int64_t distance = std::llabs(position - frame.endSample);
    if (distance * 4 < frame.endSample - frame.startSample + 1 && (!nearest || distance < best)) {
      nearest = &frame;
      best = distance;
    }
  }
  return nearest;
}

// Every decoded word is the word encoded where it ended, and all but the
// first word or two of each run come out.
void expectFaithful(const Signal& signal, const std::vector<DecodedFrame>& decoded,
                    size_t mayMiss) {
  for (const DecodedFrame& frame : decoded) {
    const EncodedFrame* encoded = encodedAt(signal, frame.endSample);
    ASSERT_NE(encoded, nullptr) << "a word decoded where none was encoded, at " << frame.endSample;
    EXPECT_EQ(frame.frames, encoded->frames) << "at sample " << frame.endSample;
  }
  EXPECT_GE(decoded.size() + mayMiss, signal.frames.size());
}

struct PlayCase {
  const char* name;
  int sampleRate;
  double speed;
  double volumeDb;
  double noise;
};

class DecoderPlay : public ::testing::TestWithParam<PlayCase> {};

TEST_P(DecoderPlay, EveryWordDecodedIsTheWordEncoded) {
  const PlayCase& row = GetParam();
  SignalOptions options;
  options.sampleRate = row.sampleRate;
  options.speed = row.speed;
  options.volumeDb = row.volumeDb;
  options.noise = row.noise;
  Signal signal;
  const int32_t first = frameCount(10, 0, 0, 0);
  appendLtc(signal, first, 100, options);
  Decoder decoder(row.sampleRate);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  expectFaithful(signal, decoded, 2);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(decoded.back().reverse, row.speed < 0);
  EXPECT_NEAR(decoded.back().speed, std::abs(row.speed), 0.05 * std::abs(row.speed));
  // Consecutive words count up by one (down while backwards).
  for (size_t i = 1; i < decoded.size(); ++i)
    EXPECT_EQ(decoded[i].frames - decoded[i - 1].frames, row.speed < 0 ? -1 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Ltc25, DecoderPlay,
    ::testing::Values(PlayCase{"at44100", 44100, 1.0, -3.0, 0.0},
                      PlayCase{"at48000", 48000, 1.0, -3.0, 0.0},
                      PlayCase{"withNoise", 48000, 1.0, -6.0, 0.15},
                      PlayCase{"atLowLevel", 48000, 1.0, -30.0, 0.0},
                      PlayCase{"lowLevelWithNoise", 44100, 1.0, -26.0, 0.01},
                      PlayCase{"atHalfSpeed", 48000, 0.5, -3.0, 0.0},
                      PlayCase{"atDoubleSpeed", 48000, 2.0, -3.0, 0.0},
                      PlayCase{"doubleSpeedAt44100", 44100, 2.0, -3.0, 0.0},
                      PlayCase{"backwards", 48000, -1.0, -3.0, 0.0},
                      PlayCase{"backwardsAtDoubleSpeed", 48000, -2.0, -3.0, 0.0},
                      PlayCase{"backwardsAtHalfSpeed", 44100, -0.5, -3.0, 0.0}),
    [](const ::testing::TestParamInfo<PlayCase>& info) { return std::string(info.param.name); });

TEST(Decoder, FollowsAJumpInTheTimeCode) {
  SignalOptions options;
  Signal signal;
  appendLtc(signal, frameCount(1, 0, 0, 0), 20, options);
  appendLtc(signal, frameCount(10, 30, 0, 12), 20, options);
  Decoder decoder(options.sampleRate);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  expectFaithful(signal, decoded, 2);
  ASSERT_FALSE(decoded.empty());
  // The last word ends where nothing follows it, so it may stay unseen.
  EXPECT_GE(decoded.back().frames, frameCount(10, 30, 0, 12) + 18);
  // The first word after the jump comes out: it is confirmed by the next.
  EXPECT_NE(
      std::find_if(decoded.begin(), decoded.end(),
                   [](const DecodedFrame& f) { return f.frames == frameCount(10, 30, 0, 12); }),
      decoded.end());
}

TEST(Decoder, FollowsAChangeOfDirection) {
  SignalOptions forward;
  SignalOptions back = forward;
  back.speed = -1.0;
  Signal signal;
  appendLtc(signal, frameCount(2, 0, 0, 0), 30, forward);
  appendLtc(signal, frameCount(2, 0, 1, 4), 30, back);
  Decoder decoder(forward.sampleRate);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  expectFaithful(signal, decoded, 3);
  ASSERT_FALSE(decoded.empty());
  EXPECT_TRUE(decoded.back().reverse);
  EXPECT_LE(decoded.back().frames, frameCount(2, 0, 1, 4) - 28);
}

TEST(Decoder, CarriesOnAfterDropouts) {
  SignalOptions options;
  options.noise = 0.02;
  Signal signal;
  int32_t frame = frameCount(10, 0, 0, 0);
  for (int run = 0; run < 4; ++run) {
    appendLtc(signal, frame, 15, options);
    appendSilence(signal, 0.1 + 0.1 * run, options);
    frame += 15 + 3 + 2 * run;  // the tape went on during the dropout
  }
  Decoder decoder(options.sampleRate);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  // Each run may lose the word or two it takes to lock again.
  expectFaithful(signal, decoded, 4 * 2);
}

TEST(Decoder, NoTimeCodeHalfASecondAfterTheLastWord) {
  SignalOptions options;
  Signal signal;
  appendLtc(signal, frameCount(10, 0, 0, 0), 25, options);
  Decoder decoder(options.sampleRate);
  EXPECT_FALSE(decoder.hasTimeCode()) << "nothing fed yet";
  decodeAll(decoder, signal.samples);
  EXPECT_TRUE(decoder.hasTimeCode());

  Signal quiet;
  appendSilence(quiet, 0.45, options);
  decodeAll(decoder, quiet.samples);
  EXPECT_TRUE(decoder.hasTimeCode()) << "0.45 s after the last word";
  quiet.samples.clear();
  appendSilence(quiet, 0.1, options);
  decodeAll(decoder, quiet.samples);
  EXPECT_FALSE(decoder.hasTimeCode()) << "0.55 s after the last word";
}

TEST(Decoder, NoiseAloneGivesNoWord) {
  SignalOptions options;
  options.noise = 0.8;
  Signal signal;
  appendSilence(signal, 20.0, options);
  Decoder decoder(options.sampleRate);
  EXPECT_TRUE(decodeAll(decoder, signal.samples).empty());
  EXPECT_FALSE(decoder.hasTimeCode());
}

TEST(Decoder, SixteenBitSamplesDecodeAsFloatOnes) {
  SignalOptions options;
  Signal signal;
  appendLtc(signal, frameCount(23, 59, 59, 0), 24, options);
  std::vector<int16_t> pcm;
  for (const float s : signal.samples) pcm.push_back(static_cast<int16_t>(s * 32767.0F));
  Decoder decoder(options.sampleRate);
  std::vector<DecodedFrame> decoded;
  for (size_t at = 0; at < pcm.size(); at += 441) {
    decoder.feed(pcm.data() + at, std::min<size_t>(441, pcm.size() - at));
    while (auto frame = decoder.read()) decoded.push_back(*frame);
  }
  expectFaithful(signal, decoded, 2);
  ASSERT_FALSE(decoded.empty());
  EXPECT_GE(decoded.back().frames, frameCount(23, 59, 59, 22));
}

}  // namespace
}  // namespace marnock::ltc
