// The link against a deck of our own on a pseudo-terminal: connecting, the transport, the
// time at an instant, and every fault of the line and the deck, each within a bound of time.

#include <core/timecode.h>
#include <deck/bcdtime.h>
#include <deck/decklink.h>
#include <deck/serialline.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#include "decksim.h"

namespace marnock::deck {
namespace {

using namespace std::chrono_literals;
using test::DeckSimulator;
using test::SimOptions;
using test::SimReplies;

constexpr FrameRate kFps25{FrameRate::Id::Fps25};
constexpr FrameRate kFps2997Df{FrameRate::Id::Fps2997Df};
constexpr FrameRate kFps30{FrameRate::Id::Fps30};

/// Waits for the condition at most limit; true when it came.
bool within(std::chrono::milliseconds limit, const std::function<bool()>& condition) {
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(2ms);
  }
  return condition();
}

/// The distance between two frames of a day, the short way round.
int32_t apart(int32_t a, int32_t b, FrameRate rate) {
  const int32_t day = framesPerDay(rate);
  int32_t d = std::abs(a - b) % day;
  return std::min(d, day - d);
}

class Link {
 public:
  explicit Link(const std::string& path, FrameRate rate = kFps25) : link_(options(path, rate)) {}
  static DeckOptions options(const std::string& path, FrameRate rate) {
    DeckOptions o;
    o.path = path;
    o.rate = rate;
    o.reconnectInterval = 50ms;
    return o;
  }
  DeckLink* operator->() { return &link_; }
  DeckLink& operator*() { return link_; }

  bool connected(std::chrono::milliseconds limit = 3s) {
    return within(limit, [&] { return link_.state().link == LinkState::Connected; });
  }
  /// Sends the command and waits for its outcome.
  std::optional<CommandOutcome> run(const TransportCommand& command, uint8_t* nakBits = nullptr) {
    link_.send(command);
    std::optional<CommandOutcome> outcome;
    within(3s, [&] {
      for (const DeckEvent& e : link_.takeEvents()) {
        events.push_back(e);
        if (e.kind == DeckEvent::Kind::CommandDone && e.command == command) {
          outcome = e.outcome;
          if (nakBits != nullptr) *nakBits = e.nakBits;
        }
      }
      return outcome.has_value();
    });
    return outcome;
  }
  /// Waits until a time reply has come after now.
  bool freshTime(std::chrono::milliseconds limit = 2s) {
    const auto since = Clock::now();
    return within(limit, [&] {
      const Stamp s = link_.stampNow();
      return s.outcome == StampOutcome::Ok && link_.state().fault == DeckFault::None &&
             Clock::now() - since > 120ms;
    });
  }
  std::vector<DeckEvent> allEvents() {
    for (const DeckEvent& e : link_.takeEvents()) events.push_back(e);
    return events;
  }
  bool sawFault(DeckFault fault) {
    for (const DeckEvent& e : allEvents())
      if (e.kind == DeckEvent::Kind::Fault && e.fault == fault) return true;
    return false;
  }

  std::vector<DeckEvent> events;

 private:
  DeckLink link_;
};

TransportCommand cue(int32_t frames) { return {Transport::CueUp, 0, frames, true}; }
TransportCommand command(Transport kind, double speed = 0) { return {kind, speed, 0, true}; }

// ---- frames at an instant -------------------------------------------------------------------

struct AnchorCase {
  const char* meaning;
  int32_t frames;
  double speed;
  std::chrono::milliseconds after;
  int32_t expected;
};
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.meaning; }

class FrameAtInstant : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(FrameAtInstant, CountsOnAtTheSpeed) {
  const Clock::time_point at = Clock::now();
  const TimeAnchor anchor{GetParam().frames, at, GetParam().speed};
  EXPECT_EQ(frameAt(anchor, at + GetParam().after, kFps25), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, FrameAtInstant,
    ::testing::Values(AnchorCase{"stillStays", 1000, 0, 5000ms, 1000},
                      AnchorCase{"playOneSecond", 1000, 1, 1000ms, 1025},
                      AnchorCase{"playRoundsToTheNearestFrame", 1000, 1, 59ms, 1001},
                      AnchorCase{"playBelowHalfAFrame", 1000, 1, 19ms, 1000},
                      AnchorCase{"reverseTwiceOneSecond", 1000, -2, 1000ms, 950},
                      AnchorCase{"pastMidnightWraps", 2159990, 1, 1000ms, 15},
                      AnchorCase{"backBeforeMidnightWraps", 10, -1, 1000ms, 2159985},
                      AnchorCase{"anInstantBeforeTheAnchor", 1000, 1, -400ms, 990}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---- against the simulator --------------------------------------------------------------

class DeckLinkTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(sim.start()); }
  DeckSimulator sim;
};

TEST_F(DeckLinkTest, ConnectsAndReadsTheDeviceType) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  EXPECT_EQ(link->state().deviceType, 0x2025);
  EXPECT_EQ(link->state().fault, DeckFault::None);
  const auto events = link.allEvents();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, DeckEvent::Kind::Connected);
  ASSERT_FALSE(sim.received().empty());
  EXPECT_EQ(sim.received().front(), deviceTypeRequest());
}

TEST_F(DeckLinkTest, StoppedDeckStampsItsFrameExactly) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(link.freshTime());
  EXPECT_EQ(link->stampNow().frames, 10 * 3600 * 25);
}

TEST_F(DeckLinkTest, CuesUpExactlyAndStopsThere) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  const int32_t target = 1 * 90000 + 23 * 1500 + 45 * 25 + 12;
  ASSERT_EQ(link.run(cue(target)), CommandOutcome::Done);
  EXPECT_EQ(sim.framesAt(Clock::now()), target);
  ASSERT_TRUE(link.freshTime());
  EXPECT_EQ(link->stampNow().frames, target);
  EXPECT_EQ(link.run(cue(framesPerDay(kFps25))), CommandOutcome::BadTime);
}

TEST_F(DeckLinkTest, StopHoldsTheTime) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(command(Transport::Play)), CommandOutcome::Done);
  std::this_thread::sleep_for(200ms);
  ASSERT_EQ(link.run(command(Transport::Stop)), CommandOutcome::Done);
  const int32_t stoppedAt = sim.framesAt(Clock::now());
  EXPECT_EQ(sim.speed(), 0);
  ASSERT_TRUE(link.freshTime());
  EXPECT_EQ(link->stampNow().frames, stoppedAt);
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(link->stampNow().frames, stoppedAt);
  EXPECT_EQ(link->state().speed, 0);
}

TEST_F(DeckLinkTest, ShuttleReverseRunsBackAtItsSpeed) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(command(Transport::Shuttle, -3.0)), CommandOutcome::Done);
  const SpeedData sent = speedDataOf(3.0, true);
  EXPECT_DOUBLE_EQ(sim.speed(), -playSpeedOf(sent));
  EXPECT_EQ(sim.received().back(), moveAt(Motion::Shuttle, true, sent));
  EXPECT_TRUE(sim.status().shuttle && sim.status().reverse);
  ASSERT_TRUE(link.freshTime());
  const int32_t first = link->stampNow().frames;
  std::this_thread::sleep_for(400ms);
  const int32_t later = link->stampNow().frames;
  // 0.4 s at three times normal speed: 30 frames back.
  EXPECT_NEAR(first - later, 30, 3);
  EXPECT_LE(apart(later, sim.framesAt(Clock::now()), kFps25), 3);
  EXPECT_LT(link->state().speed, 0);
}

TEST_F(DeckLinkTest, JogAndVarGoOutWithTheirSpeedData) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(command(Transport::Jog, 0.5)), CommandOutcome::Done);
  EXPECT_EQ(sim.received().back(), moveAt(Motion::Jog, false, speedDataOf(0.5, true)));
  EXPECT_TRUE(sim.status().jog);
  ASSERT_EQ(link.run(command(Transport::Var, -1.5)), CommandOutcome::Done);
  EXPECT_EQ(sim.received().back(), moveAt(Motion::Var, true, speedDataOf(1.5, true)));
  EXPECT_TRUE(sim.status().var && sim.status().reverse);
  ASSERT_EQ(link.run(command(Transport::FastForward)), CommandOutcome::Done);
  EXPECT_EQ(sim.received().back(), fastForward());
  ASSERT_EQ(link.run(command(Transport::Rewind)), CommandOutcome::Done);
  EXPECT_EQ(sim.received().back(), rewind());
  EXPECT_LT(sim.speed(), 0);
}

TEST_F(DeckLinkTest, FastWindingIsCountedAtTheSpeedMeasured) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(command(Transport::FastForward)), CommandOutcome::Done);
  // The speed comes from the replies once a few have come.
  ASSERT_TRUE(within(2s, [&] { return std::abs(link->state().speed - 20) < 2; }))
      << link->state().speed;
}

struct RateCase {
  const char* meaning;
  FrameRate rate;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.meaning; }

class PlayAtRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PlayAtRate, TimeAdvancesAndAStampIsWithinOneFrameOfTheDeck) {
  const FrameRate rate = GetParam().rate;
  SimOptions options;
  options.rate = rate;
  options.startFrames = 10 * marnock::framesPerHour(rate);
  DeckSimulator sim(options);
  ASSERT_TRUE(sim.start());
  Link link(sim.path(), rate);
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(command(Transport::Play)), CommandOutcome::Done);
  ASSERT_TRUE(link.freshTime());
  const int32_t first = link->stampNow().frames;
  int worst = 0;
  // Key presses at odd moments over a second and a half.
  for (int i = 0; i < 60; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(17 + i % 13));
    const Clock::time_point now = Clock::now();
    const Stamp stamp = link->stampAt(now);
    ASSERT_EQ(stamp.outcome, StampOutcome::Ok);
    worst = std::max(worst, apart(stamp.frames, sim.framesAt(now), rate));
  }
  EXPECT_LE(worst, 1);
  const int32_t last = link->stampNow().frames;
  EXPECT_GT(last - first, rate.timebase());  // more than a second on
  EXPECT_DOUBLE_EQ(link->state().speed, 1.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, PlayAtRate,
                         ::testing::Values(RateCase{"pal25", kFps25},
                                           RateCase{"ntscDropFrame", kFps2997Df},
                                           RateCase{"thirty", kFps30}),
                         [](const auto& info) { return std::string(info.param.meaning); });

// ---- replies the parser must cope with ---------------------------------------------------

struct CopeCase {
  const char* meaning;
  SimReplies replies;
};
void PrintTo(const CopeCase& c, std::ostream* os) { *os << c.meaning; }

class AwkwardReplies : public ::testing::TestWithParam<CopeCase> {};

TEST_P(AwkwardReplies, StillGiveTheRightTimeAndOutcomes) {
  DeckSimulator sim;
  ASSERT_TRUE(sim.start());
  sim.setReplies(GetParam().replies);
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  for (const int32_t target : {125637, 900000, 2000}) {
    ASSERT_EQ(link.run(cue(target)), CommandOutcome::Done);
    ASSERT_TRUE(link.freshTime());
    EXPECT_EQ(link->stampNow().frames, target);
  }
  EXPECT_EQ(link->state().fault, DeckFault::None);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AwkwardReplies,
    ::testing::Values(CopeCase{"splitAcrossReads", SimReplies::Split},
                      CopeCase{"garbageBeforeEach", SimReplies::GarbageBefore},
                      // The second copy must not pass for the answer to the next block.
                      CopeCase{"eachTwice", SimReplies::Twice}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---- faults -----------------------------------------------------------------------------

TEST_F(DeckLinkTest, SilentDeckIsToldAndAnsweringAgainReconnects) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  sim.setReplies(SimReplies::Silent);
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == DeckFault::NoAnswer; }));
  EXPECT_TRUE(link.sawFault(DeckFault::NoAnswer));
  EXPECT_NE(link->state().link, LinkState::Connected);
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::LineDown);
  EXPECT_EQ(link.run(command(Transport::Play)), CommandOutcome::LineDown);
  // A silent deck is asked again, a few times, not without end in a loop.
  const uint64_t sent = link->blocksSent();
  std::this_thread::sleep_for(300ms);
  EXPECT_LT(link->blocksSent() - sent, 40u);
  sim.setReplies(SimReplies::Normal);
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(link.freshTime());
  EXPECT_EQ(link->state().fault, DeckFault::None);
}

TEST_F(DeckLinkTest, GarbageOnlyIsToldAsGarbage) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  sim.setReplies(SimReplies::GarbageOnly);
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == DeckFault::Garbage; }));
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::LineDown);
  sim.setReplies(SimReplies::Normal);
  ASSERT_TRUE(link.connected());
  EXPECT_TRUE(link.freshTime());
}

TEST_F(DeckLinkTest, NakIsToldWithItsReasons) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  sim.setReplies(SimReplies::NakAll, kNakParity | kNakFraming);
  uint8_t bits = 0;
  EXPECT_EQ(link.run(command(Transport::Play), &bits), CommandOutcome::Nak);
  EXPECT_EQ(bits, kNakParity | kNakFraming);
  // The time sense NAKed too: no time, but the deck answers.
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == DeckFault::NoTimeCode; }));
  EXPECT_EQ(link->state().nakBits, kNakParity | kNakFraming);
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::NoTimeCode);
  sim.setReplies(SimReplies::Normal);
  EXPECT_TRUE(link.freshTime());
}

TEST_F(DeckLinkTest, DeckWithoutTimeCodeStampsNoTimeCode) {
  sim.setTimeOffered(false);
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == DeckFault::NoTimeCode; }));
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::NoTimeCode);
  EXPECT_EQ(link->state().link, LinkState::Connected);
  sim.setTimeOffered(true);
  EXPECT_TRUE(link.freshTime());
}

TEST_F(DeckLinkTest, HangUpIsToldAndPluggingInAgainReconnects) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  ASSERT_TRUE(link.freshTime());
  sim.hangUp();
  ASSERT_TRUE(within(2s, [&] { return link->state().link == LinkState::Opening; }));
  EXPECT_TRUE(link.sawFault(DeckFault::Unplugged));
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::LineDown);
  // The adapter's node is gone while unplugged.
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == DeckFault::NoSuchPath; }));
  ASSERT_TRUE(sim.plugIn());
  ASSERT_TRUE(link.connected());
  ASSERT_EQ(link.run(cue(4321)), CommandOutcome::Done);
  ASSERT_TRUE(link.freshTime());
  EXPECT_EQ(link->stampNow().frames, 4321);
}

TEST_F(DeckLinkTest, CloseReturnsPromptlyWhileTheDeckIsSilent) {
  Link link(sim.path());
  ASSERT_TRUE(link->start());
  ASSERT_TRUE(link.connected());
  sim.setReplies(SimReplies::Silent);
  std::this_thread::sleep_for(30ms);
  const auto before = Clock::now();
  link->close();
  EXPECT_LT(Clock::now() - before, 200ms);
  EXPECT_EQ(link->state().link, LinkState::Stopped);
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::LineDown);
}

TEST_F(DeckLinkTest, DeckNaksABadChecksum) {
  OpenedLine opened = openSerialLine(sim.path());
  ASSERT_TRUE(opened.line);
  const std::vector<uint8_t> badPlay{0x20, 0x01, 0x22};
  ASSERT_EQ(opened.line->write(badPlay, 100ms).outcome, LineOutcome::Ok);
  Parser parser(Side::Controller);
  std::array<uint8_t, 32> buffer{};
  Parsed parsed;
  within(2s, [&] {
    const LineResult got = opened.line->read(buffer, 10ms);
    parser.feed(std::span<const uint8_t>(buffer.data(), got.bytes));
    parsed = parser.next();
    return parsed.outcome == ParseOutcome::Block;
  });
  ASSERT_EQ(parsed.outcome, ParseOutcome::Block);
  EXPECT_EQ(nakBitsOf(parsed.block), kNakChecksum);
  EXPECT_EQ(sim.checksumErrors(), 1u);
  EXPECT_EQ(sim.speed(), 0);  // not played
}

TEST_F(DeckLinkTest, LineReadsUnpluggedOnceTheOtherSideHangsUp) {
  OpenedLine opened = openSerialLine(sim.path());
  ASSERT_TRUE(opened.line);
  sim.hangUp();
  std::array<uint8_t, 8> buffer{};
  const LineResult got = opened.line->read(buffer, 500ms);
  EXPECT_EQ(got.outcome, LineOutcome::Unplugged);
}

// ---- lines that are none --------------------------------------------------------------

struct NoLineCase {
  const char* meaning;
  std::string path;
  LineOutcome line;
  DeckFault fault;
};
void PrintTo(const NoLineCase& c, std::ostream* os) { *os << c.meaning; }

std::string plainFile() {
  const std::string path = testing::TempDir() + "marnock-deck-plain.txt";
  std::ofstream(path) << "no deck here\n";
  return path;
}

class NoLine : public ::testing::TestWithParam<NoLineCase> {};

TEST_P(NoLine, IsToldAtOnceAndNeverBlocks) {
  const NoLineCase& c = GetParam();
  const OpenedLine opened = openSerialLine(c.path);
  EXPECT_FALSE(opened.line);
  EXPECT_EQ(opened.result.outcome, c.line);

  Link link(c.path);
  const auto before = Clock::now();
  ASSERT_TRUE(link->start());
  EXPECT_EQ(link->stampNow().outcome, StampOutcome::LineDown);
  EXPECT_LT(Clock::now() - before, 100ms);
  ASSERT_TRUE(within(2s, [&] { return link->state().fault == c.fault; }));
  EXPECT_TRUE(link.sawFault(c.fault));
  EXPECT_EQ(link.run(command(Transport::Play)), CommandOutcome::LineDown);
  link->close();
}

INSTANTIATE_TEST_SUITE_P(Paths, NoLine,
                         ::testing::Values(NoLineCase{"devNull", "/dev/null",
                                                      LineOutcome::NotSerial, DeckFault::NotSerial},
                                           NoLineCase{"plainFile", plainFile(),
                                                      LineOutcome::NotSerial, DeckFault::NotSerial},
                                           NoLineCase{"missingPath", "/dev/marnock-no-such-deck",
                                                      LineOutcome::NoSuchPath,
                                                      DeckFault::NoSuchPath}),
                         [](const auto& info) { return std::string(info.param.meaning); });

}  // namespace
}  // namespace marnock::deck
