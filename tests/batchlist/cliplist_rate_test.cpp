// The clip list at a rate: its records, the change of rate and the total caption.

#include <batchlist/cliplist.h>
#include <core/timecode.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace marnock {
namespace {

FrameRate rateNamed(std::string_view name) { return *frameRateByName(name); }

std::string testName(std::string name) {
  for (char& c : name) c = c == '.' ? '_' : c;
  return name;
}

/// A clip whose IN and OUT are the labels given, at rate.
ClipRecord clipAt(FrameRate rate, const char* name, const char* in, const char* out,
                  std::string comment = "") {
  return ClipRecord("R1", name, *readTimeCode(in, rate), *readTimeCode(out, rate),
                    std::move(comment), rate);
}

ClipList listAt(FrameRate rate, std::vector<ClipRecord> clips) {
  ClipList list(rate);
  EXPECT_TRUE(list.assign(std::move(clips)));
  return list;
}

/// The text with ';' and '.' before the frames written as ':', to compare labels.
std::string label(std::string text) {
  for (char& c : text) c = c == ';' ? ':' : c;
  return text;
}

TEST(ClipRecordAtRate, writesItsTextsAtItsRate) {
  const ClipRecord clip("R1", "A", 1800, 17982, "c", rateNamed("29.97df"));
  EXPECT_EQ(clip.rate(), rateNamed("29.97df"));
  EXPECT_EQ(clip.inText(), "00:01:00;02");
  EXPECT_EQ(clip.outText(), "00:10:00;00");
  EXPECT_EQ(clip.duration(), 16182);
  EXPECT_EQ(clip.durationText(), "00:08:59;28");

  const ClipRecord nonDrop("R1", "A", 1800, 108000, "c", rateNamed("29.97"));
  EXPECT_EQ(nonDrop.inText(), "00:01:00:00");
  EXPECT_EQ(nonDrop.outText(), "01:00:00:00");
}

TEST(ClipRecordAtRate, isAtPalUnlessToldAndDiffersByRate) {
  const ClipRecord pal("R1", "A", 10, 60, "");
  EXPECT_EQ(pal.rate(), kPal);
  EXPECT_EQ(ClipRecord().rate(), kPal);
  EXPECT_EQ(pal, ClipRecord("R1", "A", 10, 60, "", kPal));
  // The same counts at 30 are other texts, and another clip.
  const ClipRecord thirty("R1", "A", 10, 60, "", rateNamed("30"));
  EXPECT_EQ(thirty.outText(), "00:00:02:00");
  EXPECT_NE(pal, thirty);
  // The same counts and texts at 30 and 30 drop-frame... differ by the rate alone.
  EXPECT_NE(ClipRecord("R1", "A", 10, 60, "", rateNamed("29.97")),
            ClipRecord("R1", "A", 10, 60, "", rateNamed("30")));
}

TEST(ClipListRate, isPalUnlessSetAndSetOnlyWhileEmpty) {
  ClipList list;
  EXPECT_EQ(list.rate(), kPal);
  EXPECT_TRUE(list.setRate(rateNamed("29.97df")));
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));
  ASSERT_TRUE(list.append(clipAt(rateNamed("29.97df"), "A", "00:01:00;02", "00:01:10;00")));
  EXPECT_FALSE(list.setRate(kPal));
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));
  list.reset();
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));
  EXPECT_TRUE(list.setRate(kPal));
}

TEST(ClipListRate, refusesAClipAtAnotherRateOnEveryPath) {
  const FrameRate df = rateNamed("29.97df");
  ClipList list(df);
  const ClipRecord ours = clipAt(df, "A", "00:00:10;00", "00:00:20;00");
  const ClipRecord pal("R1", "B", 250, 500, "");
  ASSERT_TRUE(list.append(ours));
  const ClipList before = list;

  EXPECT_FALSE(list.append(pal));
  EXPECT_FALSE(list.insert(0, {ours, pal}));
  EXPECT_FALSE(list.assign({ours, pal}));
  EXPECT_FALSE(list.replace(0, pal));
  EXPECT_EQ(list, before);

  EXPECT_TRUE(list.replace(0, clipAt(df, "C", "00:00:10;00", "00:00:30;00")));
  EXPECT_EQ(list[0].name(), "C");
}

TEST(ClipListRate, listsCompareByRateEvenWhenEmpty) {
  EXPECT_EQ(ClipList(), ClipList(kPal));
  EXPECT_NE(ClipList(), ClipList(rateNamed("24")));
}

struct CaptionCase {
  const char* name;
  const char* rate;
  int64_t total;
  const char* caption;
};

void PrintTo(const CaptionCase& c, std::ostream* os) { *os << c.rate << ' ' << c.name; }

class TotalCaptionAtRate : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(TotalCaptionAtRate, writesTheTotalAtTheRate) {
  EXPECT_EQ(totalTimeCaption(3, GetParam().total, rateNamed(GetParam().rate)), GetParam().caption);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, TotalCaptionAtRate,
    ::testing::Values(CaptionCase{"tenMinutes", "29.97df", 17982, "Общее время: 00:10:00;00"},
                      CaptionCase{"minuteOne", "29.97df", 1800, "Общее время: 00:01:00;02"},
                      CaptionCase{"lastShown", "29.97df", 10669319, "Общее время: 98:53:19;29"},
                      CaptionCase{"firstNotShown", "29.97df", 10669320, "Общее время: "},
                      CaptionCase{"lastShown", "30", 10679999, "Общее время: 98:53:19:29"},
                      CaptionCase{"firstNotShown", "30", 10680000, "Общее время: "},
                      CaptionCase{"lastShown", "60", 21359999, "Общее время: 98:53:19:59"},
                      CaptionCase{"lastShown", "24", 8543999, "Общее время: 98:53:19:23"},
                      CaptionCase{"firstNotShown", "24", 8544000, "Общее время: "},
                      CaptionCase{"lastShown", "25", 8899999, "Общее время: 98:53:19:24"},
                      CaptionCase{"firstNotShown", "25", 8900000, "Общее время: "}),
    [](const auto& info) {
      return testName(std::string(info.param.rate) + "_" + info.param.name);
    });

TEST(TotalCaptionAtRate, aListGivesItsOwnRate) {
  const FrameRate df = rateNamed("29.97df");
  const ClipList list = listAt(df, {clipAt(df, "A", "00:00:00;00", "00:09:00;02"),
                                    clipAt(df, "B", "01:00:00;00", "01:00:59;28")});
  EXPECT_EQ(totalTimeCaption(list), "Общее время: 00:10:00;00");
  EXPECT_EQ(totalTimeCaption(ClipList(df)), "Общее время: ");
}

// A list at 29.97 (non-drop) with clips that show each way of being absent elsewhere.
ClipList mixedAt2997() {
  const FrameRate rate = rateNamed("29.97");
  return listAt(rate, {
                          clipAt(rate, "plain", "00:00:10:00", "00:00:20:00"),
                          clipAt(rate, "frame29", "00:00:00:29", "00:00:05:00"),
                          clipAt(rate, "minuteOneZero", "00:00:30:00", "00:01:00:00"),
                          clipAt(rate, "frame25", "00:00:40:00", "00:00:41:25"),
                      });
}

struct AbsentCase {
  const char* name;
  const char* rate;
  std::vector<int> absent;
};

void PrintTo(const AbsentCase& c, std::ostream* os) { *os << c.name; }

class ClipsAbsentAt : public ::testing::TestWithParam<AbsentCase> {};

TEST_P(ClipsAbsentAt, namesTheClipsWhoseTextsDoNotExist) {
  EXPECT_EQ(clipsAbsentAt(mixedAt2997(), rateNamed(GetParam().rate)), GetParam().absent);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ClipsAbsentAt,
    ::testing::Values(AbsentCase{"palLacksFrames25And29", "25", {1, 3}},
                      AbsentCase{"twentyFourLacksFrames24Up", "24", {1, 3}},
                      AbsentCase{"dropFrameLacksMinuteOneZero", "29.97df", {2}},
                      AbsentCase{"fiftyNineNinetyFourDropFrameLacksMinuteOneZero", "59.94df", {2}},
                      AbsentCase{"thirtyHasEveryLabel", "30", {}},
                      AbsentCase{"itsOwnRateHasEveryLabel", "29.97", {}},
                      AbsentCase{"sixtyHasEveryLabel", "60", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipsAbsentAt, aClipWithoutATextIsAbsent) {
  ClipList list;
  ASSERT_TRUE(list.append(ClipRecord("R1", "negative", -5, 10, "")));
  ASSERT_TRUE(list.append(ClipRecord("R1", "fine", 5, 10, "")));
  EXPECT_EQ(clipsAbsentAt(list, rateNamed("30")), std::vector<int>{0});
}

TEST(AtRate, keepsEveryTextAsWrittenAndRecountsTheFrames) {
  const ClipList from = mixedAt2997();
  const FrameRate to = rateNamed("30");
  const ClipList moved = atRate(from, to);
  EXPECT_EQ(moved.rate(), to);
  ASSERT_EQ(moved.clipCount(), from.clipCount());
  for (int i = 0; i < from.clipCount(); ++i) {
    EXPECT_EQ(moved[i].rate(), to);
    EXPECT_EQ(moved[i].name(), from[i].name());
    EXPECT_EQ(moved[i].reel(), from[i].reel());
    EXPECT_EQ(moved[i].comment(), from[i].comment());
    EXPECT_EQ(moved[i].inText(), from[i].inText());
    EXPECT_EQ(moved[i].outText(), from[i].outText());
  }
  // Non-drop to non-drop at one timebase: the same counts.
  EXPECT_EQ(moved[2].outPoint(), 1800);
}

TEST(AtRate, toDropFrameWritesTheSameLabelsWithTheirCounts) {
  const ClipList pal = listAt(kPal, {ClipRecord("R9", "A", 15000, 90000, "note")});
  ASSERT_EQ(pal[0].inText(), "00:10:00:00");
  const FrameRate df = rateNamed("29.97df");
  ASSERT_TRUE(clipsAbsentAt(pal, df).empty());
  const ClipList moved = atRate(pal, df);
  EXPECT_EQ(moved[0].inText(), "00:10:00;00");
  EXPECT_EQ(moved[0].outText(), "01:00:00;00");
  EXPECT_EQ(moved[0].inPoint(), 17982);
  EXPECT_EQ(moved[0].outPoint(), 107892);
  EXPECT_EQ(moved[0].duration(), 89910);
  EXPECT_EQ(label(moved[0].inText()), pal[0].inText());
  EXPECT_EQ(moved[0].comment(), "note");
  EXPECT_EQ(moved[0].reel(), "R9");
  EXPECT_EQ(totalTimeCaption(moved), "Общее время: 00:50:00;00");
}

TEST(AtRate, thereAndBackGivesTheSameList) {
  const ClipList pal = listAt(
      kPal, {ClipRecord("R1", "A", 0, 23, ""), ClipRecord("R2", "B", 2249950, 2249975, "c")});
  for (const FrameRate rate : allFrameRates()) {
    ASSERT_TRUE(clipsAbsentAt(pal, rate).empty()) << rate.name();
    EXPECT_EQ(atRate(atRate(pal, rate), kPal), pal) << rate.name();
  }
}

TEST(AtRate, keepsEachClipsMediaFile) {
  const ClipList pal = listAt(kPal, {ClipRecord("R1", "A", 0, 25, "", kPal, "/media/a.mov"),
                                     ClipRecord("R2", "B", 25, 50, "")});
  const ClipList moved = atRate(pal, rateNamed("29.97df"));
  EXPECT_EQ(moved[0].mediaFile(), "/media/a.mov");
  EXPECT_EQ(moved[1].mediaFile(), "");
}

TEST(AtRate, fromDropFrameReadsTheLabelsPastTheirSemicolon) {
  const FrameRate df = rateNamed("29.97df");
  const ClipList list = listAt(df, {clipAt(df, "A", "00:10:00;00", "00:11:00;02")});
  EXPECT_TRUE(clipsAbsentAt(list, kPal).empty());
  const ClipList pal = atRate(list, kPal);
  EXPECT_EQ(pal[0].inText(), "00:10:00:00");
  EXPECT_EQ(pal[0].outText(), "00:11:00:02");
  EXPECT_EQ(pal[0].inPoint(), 15000);
  EXPECT_EQ(pal[0].outPoint(), 16502);
}

TEST(AtRate, anAbsentClipKeepsItsCounts) {
  const ClipList from = mixedAt2997();
  const ClipList moved = atRate(from, kPal);
  // 00:00:00:29 has no label at 25: its count, 29, is written anew.
  EXPECT_EQ(moved[1].inPoint(), 29);
  EXPECT_EQ(moved[1].inText(), "00:00:01:04");
  EXPECT_EQ(moved[0].inText(), "00:00:10:00");
}

TEST(AtRate, anEmptyListTakesTheRate) {
  EXPECT_EQ(atRate(ClipList(), rateNamed("60")), ClipList(rateNamed("60")));
}

}  // namespace
}  // namespace marnock
