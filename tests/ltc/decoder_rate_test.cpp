// The decoder at each rate LTC carries, on time code made with libltc's encoder at
// that rate and at another one.

#include <core/framerate.h>
#include <core/timecode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ltc/decoder.h"
#include "ltcsignal.h"

namespace marnock::ltc {
namespace {

using testing::appendLtc;
using testing::appendSilence;
using testing::frameCount;
using testing::Signal;
using testing::SignalOptions;

FrameRate rateNamed(const char* name) { return *frameRateByName(name); }

std::vector<DecodedFrame> decodeAll(Decoder& decoder, const std::vector<float>& samples,
                                    size_t piece = 480) {
  std::vector<DecodedFrame> out;
  for (size_t at = 0; at < samples.size(); at += piece) {
    decoder.feed(samples.data() + at, std::min(piece, samples.size() - at));
    while (auto frame = decoder.read()) out.push_back(*frame);
  }
  return out;
}

// The encoded word that ended nearest to position, within a quarter of its length.
const testing::EncodedFrame* encodedAt(const Signal& signal, int64_t position) {
  const testing::EncodedFrame* nearest = nullptr;
  int64_t best = 0;
  for (const testing::EncodedFrame& frame : signal.frames) {
    const int64_t distance = std::llabs(position - frame.endSample);
    if (distance * 4 < frame.endSample - frame.startSample + 1 && (!nearest || distance < best)) {
      nearest = &frame;
      best = distance;
    }
  }
  return nearest;
}

std::string labelText(const TimeCodeFields& label) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d%c%02d", label.hours, label.minutes,
                label.seconds, label.separator == FrameSeparator::Semicolon ? ';' : ':',
                label.frames);
  return text;
}

struct MatchCase {
  const char* name;
  const char* rate;
  int32_t first;  ///< frames at the rate
  int count;
  double speed;
  int32_t probe;      ///< a frame among those played
  const char* label;  ///< its time code at the rate
};

class DecoderAtItsRate : public ::testing::TestWithParam<MatchCase> {};

TEST_P(DecoderAtItsRate, GivesTheFramesEncodedWithTheirLabels) {
  const MatchCase& row = GetParam();
  const FrameRate rate = rateNamed(row.rate);
  SignalOptions options;
  options.rate = rate;
  options.speed = row.speed;
  Signal signal;
  appendLtc(signal, row.first, row.count, options);
  Decoder decoder(options.sampleRate, rate);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);

  ASSERT_GE(decoded.size() + 2, signal.frames.size());
  bool probed = false;
  for (size_t i = 0; i < decoded.size(); ++i) {
    const DecodedFrame& frame = decoded[i];
    const testing::EncodedFrame* encoded = encodedAt(signal, frame.endSample);
    ASSERT_NE(encoded, nullptr) << "a word decoded where none was encoded";
    EXPECT_EQ(frame.frames, encoded->frames) << "at sample " << frame.endSample;
    EXPECT_EQ(frame.rate, rate);
    if (i > 0) {
      EXPECT_EQ(frame.frames - decoded[i - 1].frames, row.speed < 0 ? -1 : 1);
    }
    if (frame.frames == row.probe) {
      probed = true;
      EXPECT_EQ(framesToTimeCode(frame.frames, rate), std::string(row.label));
    }
  }
  EXPECT_TRUE(probed) << "frame " << row.probe << " was not decoded";
  // The word's length is measured against the rate's: normal play is speed 1.
  EXPECT_NEAR(decoded.back().speed, std::abs(row.speed), 0.05 * std::abs(row.speed));
  EXPECT_FALSE(decoder.otherRate());
  EXPECT_FALSE(decoder.lastOtherRate().has_value());
  EXPECT_TRUE(decoder.hasTimeCode());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRateLtcCarries, DecoderAtItsRate,
    ::testing::Values(
        // At 25 as it always was.
        MatchCase{"pal", "25", 1490, 40, 1.0, 1500, "00:01:00:00"},
        MatchCase{"film24", "24", 1430, 40, 1.0, 1440, "00:01:00:00"},
        MatchCase{"film23976", "23.976", 1430, 40, 1.0, 1440, "00:01:00:00"},
        MatchCase{"ntsc30", "30", 1790, 40, 1.0, 1800, "00:01:00:00"},
        MatchCase{"ntsc2997NonDrop", "29.97", 1790, 40, 1.0, 1800, "00:01:00:00"},
        // Drop-frame skips ;00 and ;01 at the minute: 1799 is 00:00:59;29, 1800 00:01:00;02.
        MatchCase{"dropFrameMinute", "29.97df", 1790, 40, 1.0, 1800, "00:01:00;02"},
        MatchCase{"dropFrameTenMinutes", "29.97df", 17970, 40, 1.0, 17982, "00:10:00;00"},
        MatchCase{"dropFrameHour", "29.97df", 107880, 40, 1.0, 107892, "01:00:00;00"},
        MatchCase{"dropFrameBackwards", "29.97df", 1815, 40, -1.0, 1800, "00:01:00;02"},
        MatchCase{"dropFrameDoubleSpeed", "29.97df", 1780, 60, 2.0, 1800, "00:01:00;02"},
        MatchCase{"dropFrameHalfSpeed", "29.97df", 1790, 30, 0.5, 1800, "00:01:00;02"}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

struct MismatchCase {
  const char* name;
  const char* tape;      ///< the rate the time code was made at
  const char* document;  ///< the rate it is decoded at
  /// What tells the rates apart: every word (its drop-frame flag, or a rate LTC does not
  /// carry), the first frame the document's rate lacks, or the first turn of a second
  /// before the document's last frame. Until then the words are frames of both rates.
  enum class ToldBy { EveryWord, FrameBeyondTheTimebase, EarlyTurn } toldBy;
};
using ToldBy = MismatchCase::ToldBy;

class DecoderAtAnotherRate : public ::testing::TestWithParam<MismatchCase> {};

TEST_P(DecoderAtAnotherRate, TellsTheRateApartAndGivesNoFrame) {
  const MismatchCase& row = GetParam();
  const FrameRate tape = rateNamed(row.tape);
  const FrameRate document = rateNamed(row.document);
  SignalOptions options;
  options.rate = tape;
  Signal signal;
  // Three seconds from 10:00:00:00 of the tape.
  const int32_t first = *frameCount(tape, 10, 0, 0, 0);
  appendLtc(signal, first, 3 * tape.timebase(), options);
  Decoder decoder(options.sampleRate, document);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);

  if (row.toldBy == ToldBy::EveryWord) {
    EXPECT_TRUE(decoded.empty()) << decoded.size() << " words given, the first "
                                 << (decoded.empty() ? 0 : decoded.front().frames);
  } else {
    // From the word that tells the rates apart on none is given.
    const int32_t telling = row.toldBy == ToldBy::EarlyTurn ? tape.timebase() : document.timebase();
    const int64_t told = signal.frames[static_cast<size_t>(telling)].startSample;
    for (const DecodedFrame& frame : decoded)
      EXPECT_LT(frame.endSample, told) << "frame " << frame.frames << " given";
  }
  EXPECT_TRUE(decoder.otherRate());
  EXPECT_FALSE(decoder.hasTimeCode());
  ASSERT_TRUE(decoder.lastOtherRate().has_value());
  // The label shown is the tape's as it wrote it: a word of the last few encoded.
  const std::string shown = labelText(decoder.lastOtherRate()->label);
  const testing::EncodedFrame* encoded = encodedAt(signal, decoder.lastOtherRate()->endSample);
  ASSERT_NE(encoded, nullptr);
  EXPECT_EQ(shown, framesToTimeCode(encoded->frames, tape));
}

INSTANTIATE_TEST_SUITE_P(
    TapeAndDocument, DecoderAtAnotherRate,
    ::testing::Values(
        MismatchCase{"frames30ReachTheTimebaseOf25", "30", "25", ToldBy::FrameBeyondTheTimebase},
        MismatchCase{"frames25ReachTheTimebaseOf24", "25", "24", ToldBy::FrameBeyondTheTimebase},
        MismatchCase{"frames25ReachTheTimebaseOf23976", "25", "23.976",
                     ToldBy::FrameBeyondTheTimebase},
        MismatchCase{"dropFlagOnANonDrop2997", "29.97df", "29.97", ToldBy::EveryWord},
        MismatchCase{"dropFlagOnA30", "29.97df", "30", ToldBy::EveryWord},
        MismatchCase{"dropFlagOnA25", "29.97df", "25", ToldBy::EveryWord},
        MismatchCase{"noDropFlagOnADropFrame", "29.97", "29.97df", ToldBy::EveryWord},
        MismatchCase{"thirtyOnADropFrame", "30", "29.97df", ToldBy::EveryWord},
        MismatchCase{"ltcOnA50", "25", "50", ToldBy::EveryWord},
        MismatchCase{"ltcOnA60", "30", "60", ToldBy::EveryWord},
        MismatchCase{"ltcOnA5994df", "29.97df", "59.94df", ToldBy::EveryWord},
        MismatchCase{"second24TurnsEarlyAt25", "24", "25", ToldBy::EarlyTurn},
        MismatchCase{"second25TurnsEarlyAt30", "25", "30", ToldBy::EarlyTurn},
        MismatchCase{"second24TurnsEarlyAt2997", "24", "29.97", ToldBy::EarlyTurn}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) {
      return std::string(info.param.name);
    });

TEST(DecoderAtAnotherRate, TheTapeAtTheRateAgainCountsAfterASecondTurnsOrAGap) {
  const FrameRate pal = kPal;
  const FrameRate film = rateNamed("24");
  SignalOptions palOptions;
  SignalOptions filmOptions;
  filmOptions.rate = film;
  Signal signal;
  appendLtc(signal, *frameCount(film, 1, 0, 0, 0), 60, filmOptions);
  Decoder decoder(palOptions.sampleRate, pal);
  decodeAll(decoder, signal.samples);
  EXPECT_TRUE(decoder.otherRate());
  // Straight on at 25: no frame until its second turns after frame 24.
  signal = Signal{};
  const int32_t atPal = frameCount(1, 0, 2, 10);
  appendLtc(signal, atPal, 40, palOptions);
  std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(decoded.front().frames, frameCount(1, 0, 2, 24)) << "the first after the turn";
  EXPECT_EQ(decoded.back().frames, atPal + 38);
  EXPECT_TRUE(decoder.hasTimeCode());

  // The 24 tape again, then silence longer than the hold, then 25 from mid-second.
  signal = Signal{};
  appendLtc(signal, *frameCount(film, 2, 0, 0, 0), 60, filmOptions);
  decodeAll(decoder, signal.samples);
  EXPECT_TRUE(decoder.otherRate());
  signal = Signal{};
  appendSilence(signal, 0.6, palOptions);
  decodeAll(decoder, signal.samples);
  EXPECT_FALSE(decoder.otherRate()) << "nothing heard for 0.6 s";
  signal = Signal{};
  appendLtc(signal, frameCount(3, 0, 0, 5), 10, palOptions);
  decoded = decodeAll(decoder, signal.samples);
  ASSERT_FALSE(decoded.empty());
  EXPECT_EQ(decoded.front().frames, frameCount(3, 0, 0, 5));
}

TEST(DecoderAtAnotherRate, ASetRateDecodesAtTheNewRateAndForgetsTheOld) {
  const FrameRate drop = rateNamed("29.97df");
  SignalOptions options;
  options.rate = drop;
  Signal signal;
  appendLtc(signal, 1790, 30, options);
  Decoder decoder(options.sampleRate);
  EXPECT_TRUE(decodeAll(decoder, signal.samples).empty());
  EXPECT_TRUE(decoder.otherRate());

  decoder.setRate(drop);
  EXPECT_EQ(decoder.rate(), drop);
  EXPECT_FALSE(decoder.otherRate());
  EXPECT_FALSE(decoder.lastOtherRate().has_value());
  signal = Signal{};
  appendLtc(signal, 1820, 30, options);
  const std::vector<DecodedFrame> decoded = decodeAll(decoder, signal.samples);
  ASSERT_GE(decoded.size(), 28U);
  EXPECT_EQ(decoded.front().frames, 1820);
  EXPECT_EQ(decoded.front().rate, drop);
  EXPECT_TRUE(decoder.hasTimeCode());
}

class DecoderNoise : public ::testing::TestWithParam<const char*> {};

TEST_P(DecoderNoise, NoiseIsNeitherTimeCodeNorAnotherRate) {
  SignalOptions options;
  options.noise = 0.8;
  Signal signal;
  appendSilence(signal, 20.0, options);
  Decoder decoder(options.sampleRate, rateNamed(GetParam()));
  EXPECT_TRUE(decodeAll(decoder, signal.samples).empty());
  EXPECT_FALSE(decoder.otherRate());
  EXPECT_FALSE(decoder.lastOtherRate().has_value());
}

INSTANTIATE_TEST_SUITE_P(AtRates, DecoderNoise, ::testing::Values("25", "29.97df", "24", "50"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '.', '_');
                           return "at" + name;
                         });

}  // namespace
}  // namespace marnock::ltc
