// The blocks the program sends, byte for byte; the replies it reads; BCD time both ways; the
// speed data; the parser over replies cut, joined and dirtied.

#include <deck/bcdtime.h>
#include <deck/protocol.h>
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace marnock::deck {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr FrameRate kFps25{FrameRate::Id::Fps25};
constexpr FrameRate kFps2997Df{FrameRate::Id::Fps2997Df};
constexpr FrameRate kFps30{FrameRate::Id::Fps30};

Block cueUp(int32_t frames, FrameRate rate, bool colourFrame = false) {
  return *cueUpWithData(frames, rate, colourFrame);
}

struct SentCase {
  const char* meaning;
  Block block;
  Bytes bytes;
};
void PrintTo(const SentCase& c, std::ostream* os) { *os << c.meaning; }

class SentBlock : public ::testing::TestWithParam<SentCase> {};

TEST_P(SentBlock, GoesOutByteForByteWithItsChecksum) {
  EXPECT_EQ(encode(GetParam().block), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    EveryCommand, SentBlock,
    ::testing::Values(
        SentCase{"deviceType", deviceTypeRequest(), {0x00, 0x11, 0x11}},
        SentCase{"play", play(), {0x20, 0x01, 0x21}}, SentCase{"stop", stop(), {0x20, 0x00, 0x20}},
        SentCase{"fastForward", fastForward(), {0x20, 0x10, 0x30}},
        SentCase{"rewind", rewind(), {0x20, 0x20, 0x40}},
        SentCase{
            "jogForwardOneByte", moveAt(Motion::Jog, false, {64, {}}), {0x21, 0x11, 0x40, 0x72}},
        SentCase{
            "varForwardOneByte", moveAt(Motion::Var, false, {32, {}}), {0x21, 0x12, 0x20, 0x53}},
        SentCase{"shuttleForwardOneByte",
                 moveAt(Motion::Shuttle, false, {96, {}}),
                 {0x21, 0x13, 0x60, 0x94}},
        SentCase{
            "jogReverseOneByte", moveAt(Motion::Jog, true, {64, {}}), {0x21, 0x21, 0x40, 0x82}},
        SentCase{"varReverseOneByte", moveAt(Motion::Var, true, {0, {}}), {0x21, 0x22, 0x00, 0x43}},
        SentCase{"shuttleReverseOneByte",
                 moveAt(Motion::Shuttle, true, {0x7F, {}}),
                 {0x21, 0x23, 0x7F, 0xC3}},
        SentCase{"jogForwardTwoBytes",
                 moveAt(Motion::Jog, false, {64, 0x80}),
                 {0x22, 0x11, 0x40, 0x80, 0xF3}},
        SentCase{"varForwardTwoBytes",
                 moveAt(Motion::Var, false, {0x4F, 0x10}),
                 {0x22, 0x12, 0x4F, 0x10, 0x93}},
        SentCase{"shuttleForwardTwoBytesChecksumWraps",
                 moveAt(Motion::Shuttle, false, {0xFF, 0xFF}),
                 {0x22, 0x13, 0xFF, 0xFF, 0x33}},
        SentCase{"jogReverseTwoBytes",
                 moveAt(Motion::Jog, true, {10, 20}),
                 {0x22, 0x21, 0x0A, 0x14, 0x61}},
        SentCase{"varReverseTwoBytes",
                 moveAt(Motion::Var, true, {64, 0}),
                 {0x22, 0x22, 0x40, 0x00, 0x84}},
        SentCase{"shuttleReverseTwoBytes",
                 moveAt(Motion::Shuttle, true, {100, 200}),
                 {0x22, 0x23, 0x64, 0xC8, 0x71}},
        // 10:00:00:00 at 25.
        SentCase{"cueUp25", cueUp(900000, kFps25), {0x24, 0x31, 0x00, 0x00, 0x00, 0x10, 0x65}},
        // 01:23:45:12 at 25 = 125,612 frames.
        SentCase{
            "cueUp25Digits", cueUp(125637, kFps25), {0x24, 0x31, 0x12, 0x45, 0x23, 0x01, 0xD0}},
        SentCase{"cueUp25ColourFrame",
                 cueUp(125637, kFps25, true),
                 {0x24, 0x31, 0x92, 0x45, 0x23, 0x01, 0x50}},
        // 00:01:00;02 at 29.97df (frames 00 and 01 of that minute are skipped) = 1,800.
        SentCase{"cueUpDropFrameFlag",
                 cueUp(1800, kFps2997Df),
                 {0x24, 0x31, 0x42, 0x00, 0x01, 0x00, 0x98}},
        SentCase{"timeSenseLtc", currentTimeSense(TimeSense::Ltc), {0x61, 0x0C, 0x01, 0x6E}},
        SentCase{"timeSenseVitc", currentTimeSense(TimeSense::Vitc), {0x61, 0x0C, 0x02, 0x6F}},
        SentCase{
            "timeSenseLtcOrVitc", currentTimeSense(TimeSense::LtcOrVitc), {0x61, 0x0C, 0x03, 0x70}},
        SentCase{"timeSenseTimer1", currentTimeSense(TimeSense::Timer1), {0x61, 0x0C, 0x04, 0x71}},
        SentCase{"statusSenseFirstThree", statusSense(0, 3), {0x61, 0x20, 0x03, 0x84}},
        SentCase{"statusSenseFromByteTwo", statusSense(2, 1), {0x61, 0x20, 0x21, 0xA2}}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(CueUp, RefusesTimesOutsideADay) {
  EXPECT_FALSE(cueUpWithData(-1, kFps25));
  EXPECT_FALSE(cueUpWithData(framesPerDay(kFps25), kFps25));
  EXPECT_TRUE(cueUpWithData(framesPerDay(kFps25) - 1, kFps25));
}

// ---- BCD both ways --------------------------------------------------------------------

struct BcdCase {
  const char* meaning;
  FrameRate rate;
  int32_t frames;
  bool colourFrame;
  std::array<uint8_t, 4> bytes;
};
void PrintTo(const BcdCase& c, std::ostream* os) { *os << c.meaning; }

class BcdTimeBothWays : public ::testing::TestWithParam<BcdCase> {};

TEST_P(BcdTimeBothWays, EncodesToTheBytes) {
  const auto bytes = encodeBcdTime(GetParam().frames, GetParam().rate, GetParam().colourFrame);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, GetParam().bytes);
}

TEST_P(BcdTimeBothWays, DecodesToTheFramesAndFlags) {
  const auto time = decodeBcdTime(GetParam().bytes, GetParam().rate);
  ASSERT_TRUE(time);
  EXPECT_EQ(time->frames, GetParam().frames);
  EXPECT_EQ(time->dropFrame, GetParam().rate.dropFrame());
  EXPECT_EQ(time->colourFrame, GetParam().colourFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, BcdTimeBothWays,
    ::testing::Values(
        BcdCase{"zeroAt25", kFps25, 0, false, {0x00, 0x00, 0x00, 0x00}},
        BcdCase{"lastFrameOfTheDayAt25", kFps25, 2159999, false, {0x24, 0x59, 0x59, 0x23}},
        BcdCase{"tenHoursAt25ColourFrame", kFps25, 900000, true, {0x80, 0x00, 0x00, 0x10}},
        BcdCase{"digitsAt25", kFps25, 125637, false, {0x12, 0x45, 0x23, 0x01}},
        BcdCase{"frame29At30", kFps30, 29, false, {0x29, 0x00, 0x00, 0x00}},
        BcdCase{"lastFrameOfTheDayAt30", kFps30, 2591999, false, {0x29, 0x59, 0x59, 0x23}},
        BcdCase{"oneHourAt30", kFps30, 108000, true, {0x80, 0x00, 0x00, 0x01}},
        BcdCase{"firstMinuteSkipsTwoLabelsAtDf", kFps2997Df, 1800, false, {0x42, 0x00, 0x01, 0x00}},
        BcdCase{"lastFrameBeforeTheSkipAtDf", kFps2997Df, 1799, false, {0x69, 0x59, 0x00, 0x00}},
        BcdCase{
            "tenthMinuteKeepsItsLabelsAtDf", kFps2997Df, 17982, false, {0x40, 0x00, 0x10, 0x00}},
        BcdCase{"oneHourAtDfColourFrame", kFps2997Df, 107892, true, {0xC0, 0x00, 0x00, 0x01}},
        BcdCase{
            "lastFrameOfTheDayAtDf", kFps2997Df, 24 * 107892 - 1, false, {0x69, 0x59, 0x59, 0x23}}),
    [](const auto& info) { return std::string(info.param.meaning); });

struct BadBcdCase {
  const char* meaning;
  FrameRate rate;
  std::array<uint8_t, 4> bytes;
};
void PrintTo(const BadBcdCase& c, std::ostream* os) { *os << c.meaning; }

class BcdTimeRefused : public ::testing::TestWithParam<BadBcdCase> {};

TEST_P(BcdTimeRefused, GivesNothing) {
  EXPECT_FALSE(decodeBcdTime(GetParam().bytes, GetParam().rate));
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, BcdTimeRefused,
    ::testing::Values(BadBcdCase{"unitsDigitAboveNine", kFps25, {0x0A, 0x00, 0x00, 0x00}},
                      BadBcdCase{"framesAtTheTimebase", kFps25, {0x25, 0x00, 0x00, 0x00}},
                      BadBcdCase{"frame30At30", kFps30, {0x30, 0x00, 0x00, 0x00}},
                      BadBcdCase{"secondsSixty", kFps25, {0x00, 0x60, 0x00, 0x00}},
                      BadBcdCase{"minutesSixty", kFps25, {0x00, 0x00, 0x60, 0x00}},
                      BadBcdCase{"hoursTwentyFour", kFps25, {0x00, 0x00, 0x00, 0x24}},
                      BadBcdCase{"labelDropFrameSkips", kFps2997Df, {0x40, 0x00, 0x01, 0x00}},
                      BadBcdCase{
                          "secondLabelDropFrameSkips", kFps2997Df, {0x41, 0x00, 0x01, 0x00}}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(BcdTime, SetsAsideTheFieldAndBinaryGroupBitsAboveTheTens) {
  // Seconds and minutes bit 7, hours bits 6 and 7 carry flags, not digits.
  const auto time = decodeBcdTime({0x12, 0xC5, 0xA3, 0xC1}, kFps25);
  ASSERT_TRUE(time);
  EXPECT_EQ(time->frames, 1 * 90000 + 23 * 1500 + 45 * 25 + 12);
}

TEST(BcdTime, RefusesCountsOutsideADay) {
  EXPECT_FALSE(encodeBcdTime(-1, kFps2997Df));
  EXPECT_FALSE(encodeBcdTime(24 * 107892, kFps2997Df));
}

// ---- speed data -------------------------------------------------------------------------

struct SpeedCase {
  const char* meaning;
  SpeedData data;
  double speed;
};
void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.meaning; }

class SpeedOfData : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(SpeedOfData, IsTheProtocolsCurve) {
  EXPECT_NEAR(playSpeedOf(GetParam().data), GetParam().speed, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeedOfData,
    ::testing::Values(
        SpeedCase{"zeroIsStill", {0, {}}, 0.0}, SpeedCase{"zeroBothIsStill", {0, 0}, 0.0},
        SpeedCase{"tenthAt32", {32, {}}, 0.1}, SpeedCase{"normalAt64", {64, {}}, 1.0},
        SpeedCase{"tenTimesAt96", {96, {}}, 10.0}, SpeedCase{"fineZeroIsTheCoarse", {64, 0}, 1.0},
        // Half the step from 64 to 65: 1 + (10^(1/32) - 1) / 2.
        SpeedCase{"fineHalfWay", {64, 128}, 1.0 + (std::pow(10.0, 1.0 / 32) - 1) / 2}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(SpeedData, RoundTripsThroughTheTwoByteFormWithinAFineStep) {
  for (const double speed : {0.05, 0.25, 0.5, 1.0, 1.5, 2.0, 3.3, 10.0, 32.0}) {
    const SpeedData data = speedDataOf(speed, true);
    ASSERT_TRUE(data.fine) << speed;
    const double step =
        std::pow(10.0, (data.coarse + 1) / 32.0 - 2) - std::pow(10.0, data.coarse / 32.0 - 2);
    EXPECT_NEAR(playSpeedOf(data), speed, step / 256) << speed;
  }
}

TEST(SpeedData, OneByteFormIsTheNearestCoarseStep) {
  EXPECT_EQ(speedDataOf(1.0, false), (SpeedData{64, {}}));
  EXPECT_EQ(speedDataOf(-10.0, false), (SpeedData{96, {}}));
  EXPECT_EQ(speedDataOf(0.001, false), (SpeedData{0, {}}));
  EXPECT_EQ(speedDataOf(0.0, true), (SpeedData{0, 0}));
}

// ---- replies -----------------------------------------------------------------------------

Block blockOf(const Bytes& bytes) {
  Parser parser(Side::Controller);
  parser.feed(bytes);
  const Parsed parsed = parser.next();
  EXPECT_EQ(parsed.outcome, ParseOutcome::Block);
  return parsed.block;
}

struct NakCase {
  const char* meaning;
  uint8_t bits;
};
void PrintTo(const NakCase& c, std::ostream* os) { *os << c.meaning; }

class NakReply : public ::testing::TestWithParam<NakCase> {};

TEST_P(NakReply, GivesItsErrorBits) {
  const uint8_t bits = GetParam().bits;
  const Block nak = blockOf({0x11, 0x12, bits, static_cast<uint8_t>(0x23 + bits)});
  EXPECT_EQ(nakBitsOf(nak), bits);
  EXPECT_FALSE(isAck(nak));
}

INSTANTIATE_TEST_SUITE_P(Bits, NakReply,
                         ::testing::Values(NakCase{"unknownCommand", kNakUnknownCommand},
                                           NakCase{"checksum", kNakChecksum},
                                           NakCase{"parity", kNakParity},
                                           NakCase{"overrun", kNakOverrun},
                                           NakCase{"framing", kNakFraming},
                                           NakCase{"timeOut", kNakTimeOut},
                                           NakCase{"parityAndFraming", kNakParity | kNakFraming}),
                         [](const auto& info) { return std::string(info.param.meaning); });

TEST(Replies, AckDeviceTypeTimeAndStatusAreTold) {
  const Block ack = blockOf({0x10, 0x01, 0x11});
  EXPECT_TRUE(isAck(ack));
  EXPECT_FALSE(nakBitsOf(ack));

  EXPECT_EQ(deviceTypeOf(blockOf({0x12, 0x11, 0x20, 0x25, 0x68})), 0x2025);

  const auto ltc = timeDataOf(blockOf({0x74, 0x04, 0x12, 0x45, 0x23, 0x01, 0xF3}));
  ASSERT_TRUE(ltc);
  EXPECT_EQ(ltc->kind, TimeKind::Ltc);
  EXPECT_EQ(ltc->bcd, (std::array<uint8_t, 4>{0x12, 0x45, 0x23, 0x01}));
  // With the user bits after the time.
  const auto vitc =
      timeDataOf(blockOf({0x78, 0x06, 0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC, 0xDD, 0x96}));
  ASSERT_TRUE(vitc);
  EXPECT_EQ(vitc->kind, TimeKind::Vitc);
  EXPECT_EQ(vitc->bcd, (std::array<uint8_t, 4>{0x01, 0x02, 0x03, 0x04}));

  // Byte 1: play; byte 2: shuttle.
  const auto status = statusOf(blockOf({0x73, 0x20, 0x00, 0x01, 0x20, 0xB4}));
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->playing);
  EXPECT_TRUE(status->shuttle);
  EXPECT_FALSE(status->stopped);
  EXPECT_FALSE(status->tapeOut);
  EXPECT_FALSE(timeDataOf(ack));
  EXPECT_FALSE(statusOf(ack));
  EXPECT_FALSE(deviceTypeOf(ack));
}

TEST(Replies, StatusBytesReadBackAsTheStatus) {
  DeckStatus s;
  s.tapeOut = true;
  s.rewinding = true;
  s.reverse = true;
  s.cueUpDone = true;
  const auto bytes = statusBytes(s);
  EXPECT_EQ(bytes, (std::array<uint8_t, 3>{0x20, 0x08, 0x05}));
  const Block reply = makeBlock(Group::SenseReturn, 0x20, bytes);
  EXPECT_EQ(statusOf(reply), s);
  // A reply of the bytes from 1 on: byte 0 reads clear.
  const std::array<uint8_t, 1> one{0x20};
  const auto fromOne = statusOf(makeBlock(Group::SenseReturn, 0x20, one), 1);
  ASSERT_TRUE(fromOne);
  EXPECT_TRUE(fromOne->stopped);
  EXPECT_FALSE(fromOne->tapeOut);
}

// ---- the parser ---------------------------------------------------------------------

std::vector<Block> drain(Parser& parser) {
  std::vector<Block> blocks;
  for (Parsed p = parser.next(); p.outcome != ParseOutcome::NeedMore; p = parser.next())
    if (p.outcome == ParseOutcome::Block) blocks.push_back(p.block);
  return blocks;
}

const Bytes kLtcReply{0x74, 0x04, 0x12, 0x45, 0x23, 0x01, 0xF3};
const Bytes kAck{0x10, 0x01, 0x11};

struct FeedCase {
  const char* meaning;
  std::vector<Bytes> reads;
  std::size_t blocks;
  std::size_t skipped;
};
void PrintTo(const FeedCase& c, std::ostream* os) { *os << c.meaning; }

class ParserFeeds : public ::testing::TestWithParam<FeedCase> {};

TEST_P(ParserFeeds, FindsTheRepliesInTheReads) {
  Parser parser(Side::Controller);
  std::vector<Block> blocks;
  for (const Bytes& read : GetParam().reads) {
    parser.feed(read);
    for (const Block& b : drain(parser)) blocks.push_back(b);
  }
  ASSERT_EQ(blocks.size(), GetParam().blocks);
  for (const Block& b : blocks) EXPECT_TRUE(timeDataOf(b) || isAck(b));
  EXPECT_EQ(parser.skipped(), GetParam().skipped);
  EXPECT_EQ(parser.held(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Reads, ParserFeeds,
    ::testing::Values(
        FeedCase{"wholeInOneRead", {kLtcReply}, 1, 0},
        FeedCase{"splitAfterCmd1", {{0x74}, {0x04, 0x12, 0x45, 0x23, 0x01, 0xF3}}, 1, 0},
        FeedCase{"splitBeforeChecksum", {{0x74, 0x04, 0x12, 0x45, 0x23, 0x01}, {0xF3}}, 1, 0},
        FeedCase{"aByteAtATime", {{0x74}, {0x04}, {0x12}, {0x45}, {0x23}, {0x01}, {0xF3}}, 1, 0},
        FeedCase{
            "twoInOneRead", {{0x10, 0x01, 0x11, 0x74, 0x04, 0x12, 0x45, 0x23, 0x01, 0xF3}}, 2, 0},
        FeedCase{"secondSplitAcrossReads",
                 {{0x10, 0x01, 0x11, 0x74, 0x04}, {0x12, 0x45, 0x23, 0x01, 0xF3}},
                 2,
                 0},
        FeedCase{
            "garbageBefore", {{0xFF, 0x00, 0x55, 0x74, 0x04, 0x12, 0x45, 0x23, 0x01, 0xF3}}, 1, 3},
        // 0x10 looks like an ACK's CMD-1, but its checksum fails: passed over, the reply found.
        FeedCase{
            "falseStartBefore", {{0x10, 0x99, 0x74, 0x04, 0x12, 0x45, 0x23, 0x01, 0xF3}}, 1, 2},
        FeedCase{"garbageBetween", {{0x10, 0x01, 0x11, 0xAA, 0xBB}, {0x10, 0x01, 0x11}}, 2, 2}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(Parser, WaitsForTheRestOfABlock) {
  Parser parser(Side::Controller);
  parser.feed(Bytes{0x74, 0x04, 0x12});
  EXPECT_EQ(parser.next().outcome, ParseOutcome::NeedMore);
  EXPECT_EQ(parser.held(), 3u);
  parser.clear();
  EXPECT_EQ(parser.held(), 0u);
}

TEST(Parser, DecksSideDropsABadBlockWholeAndTellsIt) {
  Parser parser(Side::Deck);
  // Play with a wrong checksum, then stop.
  parser.feed(Bytes{0x20, 0x01, 0x22, 0x20, 0x00, 0x20});
  EXPECT_EQ(parser.next().outcome, ParseOutcome::ChecksumError);
  const Parsed next = parser.next();
  ASSERT_EQ(next.outcome, ParseOutcome::Block);
  EXPECT_EQ(next.block, stop());
  EXPECT_EQ(parser.next().outcome, ParseOutcome::NeedMore);
}

TEST(Parser, EachSideReadsOnlyItsGroups) {
  Parser deck(Side::Deck);
  deck.feed(kAck);  // a reply is no command: its CMD-1 is passed over
  EXPECT_EQ(deck.next().outcome, ParseOutcome::NeedMore);
  EXPECT_GE(deck.skipped(), 1u);
  Parser controller(Side::Controller);
  controller.feed(encode(play()));  // a command is no reply
  EXPECT_EQ(controller.next().outcome, ParseOutcome::NeedMore);
  EXPECT_EQ(controller.skipped(), 3u);
}

}  // namespace
}  // namespace marnock::deck
