#include <batchlist/cliplist.h>
#include <core/timecode.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace marnock {
namespace {

ClipRecord clip(std::string reel, std::string name, int32_t inPoint = 0, int32_t duration = 0) {
  return ClipRecord(std::move(reel), std::move(name), inPoint, inPoint + duration, "");
}

/// prefix followed by n, built by appending (GCC 12 warns falsely on "x" + std::string at -O2).
std::string numbered(const char* prefix, unsigned long n) {
  std::string s(prefix);
  s.append(std::to_string(n));
  return s;
}

ClipList listOf(std::initializer_list<const char*> names) {
  ClipList list;
  for (const char* n : names) list.append(clip("1", n));
  return list;
}

std::vector<std::string> namesOf(const ClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.clipCount(); ++i) names.push_back(list[i].name());
  return names;
}

// ---- names ----

// A clip is made from any two counts (a damaged journal, a hostile file); its duration
// stays within 32 bits instead of wrapping around.
TEST(ClipRecordDuration, heldAtTheEndsOfTheRangeWhereOutMinusInLeavesIt) {
  constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
  constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(ClipRecord("r", "n", kLow, kHigh, "").duration(), kHigh);
  EXPECT_EQ(ClipRecord("r", "n", kHigh, kLow, "").duration(), kLow);
  EXPECT_EQ(ClipRecord("r", "n", -5, kHigh - 5, "").duration(), kHigh);
  EXPECT_EQ(ClipRecord("r", "n", 250, 500, "").duration(), 250);
}

TEST(FindNameClash, emptyListHasNoClashEvenForEmptyName) {
  ClipList list;
  EXPECT_EQ(findNameClash(list, ""), -1);
  EXPECT_EQ(findNameClash(list, "A001"), -1);
}

TEST(FindNameClash, comparesExactly) {
  const ClipList list = listOf({"A001", "a002", "B 3"});
  EXPECT_EQ(findNameClash(list, "A001"), 0);
  EXPECT_EQ(findNameClash(list, "a002"), 1);
  EXPECT_EQ(findNameClash(list, "A002"), -1);
  EXPECT_EQ(findNameClash(list, "B3"), -1);
  EXPECT_EQ(findNameClash(list, "B 3 "), -1);
  EXPECT_EQ(findNameClash(list, "A00"), -1);
}

TEST(FindNameClash, emptyNameMeetsTrailingBlankRecord) {
  const ClipList list = listOf({"A001", "A002"});
  EXPECT_EQ(findNameClash(list, ""), 2);
}

TEST(FindNameClash, skipsExceptedRowAndGivesFirstMatch) {
  ClipList list = listOf({"X", "Y", "X"});
  EXPECT_EQ(findNameClash(list, "X"), 0);
  EXPECT_EQ(findNameClash(list, "X", 0), 2);
}

// ---- the checks before a clip is added or replaced ----
// (What a commit then does with the list is the editing session's, tested there.)

TEST(CheckAddClip, anEmptyListChecksNoName) {
  EXPECT_EQ(checkAddClip(ClipList(), ""), AddOutcome::Added);
}

struct AddRefusal {
  const char* name;
  std::vector<const char*> existing;
  const char* candidate;
  AddOutcome outcome;
};

void PrintTo(const AddRefusal& c, std::ostream* os) { *os << c.name; }

class CheckAddClipRefusal : public ::testing::TestWithParam<AddRefusal> {};

TEST_P(CheckAddClipRefusal, refusesAndChangesNothing) {
  ClipList list;
  for (const char* n : GetParam().existing) list.append(clip("1", n, 10));
  const ClipList before = list;
  EXPECT_EQ(checkAddClip(list, GetParam().candidate), GetParam().outcome);
  EXPECT_EQ(list.records(), before.records());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckAddClipRefusal,
    ::testing::Values(AddRefusal{"repeatedName", {"A001", "A002"}, "A002", AddOutcome::NameExists},
                      AddRefusal{
                          "emptyNameRepeatsBlankRecord", {"A001"}, "", AddOutcome::NameExists}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckAddClip, fullListRefusedAfterNameCheck) {
  ClipList list;
  for (int i = 0; i < kMaxClips; ++i) list.append(clip("1", numbered("c", i)));
  ASSERT_EQ(list.clipCount(), kMaxClips);
  EXPECT_EQ(checkAddClip(list, "c5"), AddOutcome::NameExists);
  EXPECT_EQ(checkAddClip(list, "new"), AddOutcome::ListFull);
}

TEST(CheckAddClip, oneBelowFullStillAdds) {
  ClipList list;
  for (int i = 0; i < kMaxClips - 1; ++i) list.append(clip("1", numbered("c", i)));
  EXPECT_EQ(checkAddClip(list, "last"), AddOutcome::Added);
}

TEST(ClipListLimit, noPathAppendsPastTheLimit) {
  ClipList list;
  ASSERT_TRUE(list.assign(std::vector<ClipRecord>(static_cast<size_t>(kMaxClips), clip("1", "x"))));
  EXPECT_TRUE(list.full());
  EXPECT_FALSE(list.append(clip("1", "one more")));
  EXPECT_EQ(list.clipCount(), kMaxClips);
  EXPECT_EQ(list[kMaxClips], ClipRecord{});

  ClipList other = listOf({"A"});
  EXPECT_FALSE(
      other.assign(std::vector<ClipRecord>(static_cast<size_t>(kMaxClips) + 1, clip("1", "x"))));
  EXPECT_EQ(namesOf(other), (std::vector<std::string>{"A"}));
}

TEST(ClipRecordValue, durationAndTextsFollowFromThePoints) {
  const ClipRecord c("001", "v001", 250, 1637, "к");
  EXPECT_EQ(c.duration(), 1387);
  EXPECT_EQ(c.inText(), "00:00:10:00");
  EXPECT_EQ(c.outText(), "00:01:05:12");
  EXPECT_EQ(c.durationText(), "00:00:55:12");
  // A point no time code names has no text; the blank record has none at all.
  EXPECT_EQ(ClipRecord("1", "x", 0, kMaxTextFrames + 1, "").outText(), "");
  EXPECT_EQ(ClipRecord{}.inText(), "");
}

TEST(ClipRecordValue, theMediaFileIsPartOfTheClip) {
  const ClipRecord plain("001", "v001", 250, 1637, "к");
  const ClipRecord linked("001", "v001", 250, 1637, "к", kPal, "/media/v001.mov");
  EXPECT_EQ(plain.mediaFile(), "");
  EXPECT_EQ(linked.mediaFile(), "/media/v001.mov");
  EXPECT_NE(plain, linked);
  EXPECT_NE(linked, ClipRecord("001", "v001", 250, 1637, "к", kPal, "/media/v002.mov"));
  EXPECT_EQ(linked, ClipRecord("001", "v001", 250, 1637, "к", kPal, "/media/v001.mov"));
}

struct UpdateCheck {
  const char* name;
  int row;
  const char* candidate;
  UpdateOutcome outcome;
};

void PrintTo(const UpdateCheck& c, std::ostream* os) { *os << c.name; }

class CheckUpdateClipTest : public ::testing::TestWithParam<UpdateCheck> {};

TEST_P(CheckUpdateClipTest, answersAndChangesNothing) {
  ClipList list = listOf({"A", "B", "C"});
  const ClipList before = list;
  EXPECT_EQ(checkUpdateClip(list, GetParam().row, GetParam().candidate), GetParam().outcome);
  EXPECT_EQ(list.records(), before.records());
}

INSTANTIATE_TEST_SUITE_P(
    Table, CheckUpdateClipTest,
    ::testing::Values(UpdateCheck{"newName", 1, "B2", UpdateOutcome::Updated},
                      UpdateCheck{"rowKeepsItsOwnName", 1, "B", UpdateOutcome::Updated},
                      UpdateCheck{"emptyNameDoesNotMeetBlankRecord", 0, "", UpdateOutcome::Updated},
                      UpdateCheck{"nameOfAnotherClip", 0, "C", UpdateOutcome::NameExists},
                      UpdateCheck{"nameOfEarlierClip", 2, "A", UpdateOutcome::NameExists},
                      UpdateCheck{"negativeRow", -1, "Z", UpdateOutcome::NoSuchRow},
                      UpdateCheck{"blankRecordRow", 3, "Z", UpdateOutcome::NoSuchRow},
                      UpdateCheck{"rowBeyondList", 40, "Z", UpdateOutcome::NoSuchRow}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CheckUpdateClip, emptyListHasNoRow) {
  EXPECT_EQ(checkUpdateClip(ClipList(), 0, "A"), UpdateOutcome::NoSuchRow);
}

TEST(ClipListInsert, putsClipsBeforeTheSlotAndRefusesPastTheLimit) {
  ClipList list = listOf({"A", "D"});
  ASSERT_TRUE(list.insert(1, {clip("1", "B"), clip("1", "C")}));
  ASSERT_TRUE(list.insert(4, {clip("1", "E")}));
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(list[5], ClipRecord{});

  ClipList almost;
  ASSERT_TRUE(
      almost.assign(std::vector<ClipRecord>(static_cast<size_t>(kMaxClips) - 1, clip("1", "x"))));
  EXPECT_FALSE(almost.insert(0, {clip("1", "y"), clip("1", "z")}));
  EXPECT_EQ(almost.clipCount(), kMaxClips - 1);
  EXPECT_TRUE(almost.insert(0, {clip("1", "y")}));
  EXPECT_EQ(almost[0].name(), "y");
}

TEST(ClipListRemove, takesARunOfClipsAndKeepsTheBlank) {
  ClipList list = listOf({"A", "B", "C", "D"});
  list.remove(1, 2);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"A", "D"}));
  list.remove(0, 2);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(list.records().size(), 1u);
}

struct CheckCase {
  const char* meaning;
  const char* name;
  int row;  // for the update check
  AddOutcome add;
  UpdateOutcome update;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.meaning; }

class ChecksBeforeBuilding : public ::testing::TestWithParam<CheckCase> {};

// The same name answers the two checks differently: a row may keep its own name.
TEST_P(ChecksBeforeBuilding, answerForAddingAndForReplacing) {
  const ClipList list = listOf({"A", "B"});
  const CheckCase& c = GetParam();
  EXPECT_EQ(checkAddClip(list, c.name), c.add);
  EXPECT_EQ(checkUpdateClip(list, c.row, c.name), c.update);
}

INSTANTIATE_TEST_SUITE_P(
    ClipList, ChecksBeforeBuilding,
    ::testing::Values(
        CheckCase{"newName", "C", 0, AddOutcome::Added, UpdateOutcome::Updated},
        CheckCase{"ownNameOfTheRow", "A", 0, AddOutcome::NameExists, UpdateOutcome::Updated},
        CheckCase{"otherClipsName", "B", 0, AddOutcome::NameExists, UpdateOutcome::NameExists},
        CheckCase{"emptyNameMeetsTheBlankOnlyWhenAdding", "", 1, AddOutcome::NameExists,
                  UpdateOutcome::Updated},
        CheckCase{"rowBeyondTheClips", "C", 2, AddOutcome::Added, UpdateOutcome::NoSuchRow}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---- totalTimeCaption ----

TEST(TotalTimeCaption, ofAKeptSumAsOfTheList) {
  EXPECT_EQ(totalTimeCaption(0, 0), "Общее время: ");
  EXPECT_EQ(totalTimeCaption(2, 90250), "Общее время: 01:00:10:00");
  EXPECT_EQ(totalTimeCaption(1, 0), "Общее время: 00:00:00:00");
  EXPECT_EQ(totalTimeCaption(5, 8899999), "Общее время: 98:53:19:24");
  EXPECT_EQ(totalTimeCaption(5, 8900000), "Общее время: ");
  EXPECT_EQ(totalTimeCaption(1, -50), "Общее время: ");
}

TEST(TotalTimeCaption, emptyListShowsLabelAlone) {
  EXPECT_EQ(totalTimeCaption(ClipList{}), "Общее время: ");
}

TEST(TotalTimeCaption, sumsDurations) {
  ClipList list;
  list.append(clip("1", "a", 0, 250));
  list.append(clip("1", "b", 0, 90000));
  EXPECT_EQ(totalTimeCaption(list), "Общее время: 01:00:10:00");
}

TEST(TotalTimeCaption, largestShownTotal) {
  ClipList list;
  for (int i = 0; i < 4; ++i) list.append(clip("1", numbered("c", i), 0, 2224999));
  list.append(clip("1", "x", 0, 3));  // 4 * 2,224,999 + 3 = 8,899,999
  EXPECT_EQ(totalTimeCaption(list), "Общее время: 98:53:19:24");
  list.replace(4, clip("1", "x", 0, 4));
  EXPECT_EQ(totalTimeCaption(list), "Общее время: ");
}

TEST(TotalTimeCaption, sumBeyond32BitsShowsLabelAlone) {
  ClipList list;
  ASSERT_TRUE(list.assign(
      std::vector<ClipRecord>(static_cast<size_t>(kMaxClips), clip("1", "x", 0, kMaxTextFrames))));
  ASSERT_EQ(list.clipCount(), kMaxClips);
  EXPECT_EQ(totalTimeCaption(list), "Общее время: ");
}

TEST(TotalTimeCaption, negativeSumFromFileShowsLabelAlone) {
  ClipList list;
  list.append(clip("1", "x", 100, -50));
  EXPECT_EQ(totalTimeCaption(list), "Общее время: ");
}

// ---- sorting ----

using SortFn = void (*)(ClipList&);

class SortTest : public ::testing::TestWithParam<SortFn> {};

TEST_P(SortTest, byReelThenIn) {
  ClipList list;
  list.append(clip("2", "a", 0));
  list.append(clip("1", "b", 50));
  list.append(clip("1", "c", 10));
  GetParam()(list);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(list[3], ClipRecord{});
}

TEST_P(SortTest, equalKeysAreExchangedNotKeptStable) {
  ClipList list;
  list.append(clip("1", "P", 5));
  list.append(clip("1", "Q", 5));
  list.append(clip("0", "R", 0));
  GetParam()(list);
  EXPECT_EQ(namesOf(list), (std::vector<std::string>{"R", "Q", "P"}));
}

TEST_P(SortTest, reelsCompareByBytes) {
  ClipList list;
  for (const char* reel : {"9", "10", "a", "B", "ab", "", "\xD0\x90", "z", "1"}) {
    list.append(clip(reel, reel));
  }
  GetParam()(list);
  EXPECT_EQ(namesOf(list),
            (std::vector<std::string>{"", "1", "10", "9", "B", "a", "ab", "z", "\xD0\x90"}));
}

TEST_P(SortTest, fewerThanTwoClipsUnchanged) {
  ClipList one;
  one.append(clip("9", "x", 3));
  const ClipList before = one;
  GetParam()(one);
  EXPECT_EQ(one.records(), before.records());
  ClipList none;
  GetParam()(none);
  EXPECT_EQ(none.records().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Both, SortTest, ::testing::Values(&sortir, &sortirSelection),
                         [](const auto& info) {
                           return std::string(info.index == 0 ? "sortir" : "sortirSelection");
                         });

TEST(Sortir, matchesSelectionSortOnListsWithManyTies) {
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 300; ++trial) {
    const int n = static_cast<int>(rng() % 80);
    const int reels = 1 + static_cast<int>(rng() % 4);
    const int ins = 1 + static_cast<int>(rng() % 5);
    ClipList list;
    for (int i = 0; i < n; ++i) {
      list.append(clip(numbered("R", rng() % reels), numbered("n", static_cast<unsigned long>(i)),
                       static_cast<int32_t>(rng() % ins) * 25, static_cast<int32_t>(rng() % 9)));
    }
    ClipList reference = list;
    sortir(list);
    sortirSelection(reference);
    ASSERT_EQ(list.records(), reference.records()) << "trial " << trial;
  }
}

TEST(Sortir, matchesSelectionSortOnLargeList) {
  std::mt19937 rng(7);
  ClipList list;
  for (int i = 0; i < 3000; ++i) {
    list.append(clip(numbered("T", rng() % 12), std::to_string(i),
                     static_cast<int32_t>(rng() % 200) * 1500));
  }
  ClipList reference = list;
  sortir(list);
  sortirSelection(reference);
  EXPECT_EQ(list.records(), reference.records());
}

// ---- nextClipName ----

struct NameCase {
  const char* before;
  const char* after;
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << (c.before[0] == '\0' ? "(empty)" : c.before) << " gives " << c.after;
}

class NextClipNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NextClipNameTest, countsUpTrailingDigits) {
  EXPECT_EQ(nextClipName(GetParam().before), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NextClipNameTest,
    ::testing::Values(NameCase{"A001", "A002"}, NameCase{"A009", "A010"}, NameCase{"A099", "A100"},
                      NameCase{"A999", "A1000"}, NameCase{"A1099", "A1100"},
                      NameCase{"A1999", "A11000"}, NameCase{"A0999", "A01000"}, NameCase{"9", "10"},
                      NameCase{"99", "100"}, NameCase{"999", "1000"}, NameCase{"clip", "clip1"},
                      NameCase{"1a9", "1a10"}, NameCase{"a 9", "a 10"}, NameCase{"0", "1"},
                      NameCase{"v9x", "v9x1"}, NameCase{"", "1"}),
    [](const auto& info) {
      std::string n = info.param.before[0] == '\0' ? "empty" : info.param.before;
      for (char& c : n) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return "from_" + n;
    });

}  // namespace
}  // namespace marnock
