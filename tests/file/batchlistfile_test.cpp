#include "file/batchlistfile.h"

#include <gtest/gtest.h>

#include "messages/failuretexts.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "batchlist/cliplist.h"
#include "cancellingprogress.h"
#include "core/timecode.h"
#include "file/cp1251.h"
#include "testfiles.h"

namespace marnock {
namespace {

using testing::crlfLines;
using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

ClipRecord clip(std::string reel, std::string name, int32_t in, int32_t out,
                std::string comment = {}) {
  return ClipRecord(std::move(reel), std::move(name), in, out, std::move(comment));
}

ClipList listOf(std::initializer_list<ClipRecord> clips) {
  ClipList list;
  for (const ClipRecord& c : clips) list.append(c);
  return list;
}

// The two-clip list of the format's example and its 40 lines.
ClipList exampleList() {
  return listOf({clip("001", "v001", 250, 500, "Интервью"), clip("001", "v002", 1500, 1637)});
}

const std::string kExample =
    "[HEAD]\r\nsignature=Rand\r\nVersion=5\r\ndirOffset=16\r\nplatform=PWIN\r\n"
    "[CMNT]\r\n\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE\r\n[CMNT]\r\n\r\n"
    "[BREC]\r\n3\r\n250\r\n0\r\n0\r\n500\r\n0\r\n0\r\n0\r\n001\r\n0\r\nv001\r\n"
    "[BREC]\r\n3\r\n1500\r\n0\r\n0\r\n1637\r\n0\r\n0\r\n0\r\n001\r\n0\r\nv002\r\n"
    "[WSTA]\r\nleft=33\r\ntop=37\r\nwidth=630\r\nheight=123\r\nvisible=1\r\nfiller=-103\r\n";

const std::string kEmpty =
    "[HEAD]\r\nsignature=Rand\r\nVersion=5\r\ndirOffset=16\r\nplatform=PWIN\r\n"
    "[WSTA]\r\nleft=33\r\ntop=37\r\nwidth=630\r\nheight=123\r\nvisible=1\r\nfiller=-103\r\n";

// Pieces of hand-made files.
std::string head() {
  return crlfLines({"[HEAD]", "signature=Rand", "Version=5", "dirOffset=16", "platform=PWIN"});
}
std::string cmnt(std::string_view comment) { return crlfLines({"[CMNT]", comment}); }
std::string brec(std::string_view in, std::string_view out, std::string_view reel = "001",
                 std::string_view name = "v001") {
  return crlfLines({"[BREC]", "3", in, "0", "0", out, "0", "0", "0", reel, "0", name});
}
std::string tail() {
  return crlfLines(
      {"[WSTA]", "left=33", "top=37", "width=630", "height=123", "visible=1", "filler=-103"});
}

ReadResult readBytesAsFile(const TempDir& dir, std::string_view bytes) {
  const std::string path = dir.file("in.pbl");
  writeBytes(path, bytes);
  return readBatchList(path);
}

/// Permissions do not stop root, and Windows has none of its own to take away.
bool permissionsStopUs() {
#ifdef _WIN32
  return true;
#else
  return ::geteuid() != 0;
#endif
}

bool isEmptyList(const ClipList& list) {
  return list.clipCount() == 0 && list.records().size() == 1;
}

// ---------------------------------------------------------------- the format

TEST(BatchListFormat, ExampleIsWrittenByteForByte) {
  ASSERT_EQ(kExample.size(), 266u);
  EXPECT_EQ(formatBatchList(exampleList()), kExample);

  TempDir dir;
  ClipList list = exampleList();
  const WriteResult w = writeBatchList(dir.file("two.pbl"), list, false);
  EXPECT_EQ(w.status, WriteStatus::Written);
  EXPECT_EQ(w.failure.status, WriteStatus::Written);
  EXPECT_EQ(writeFailureText(w.failure), "");
  EXPECT_EQ(readBytes(dir.file("two.pbl")), kExample);
  EXPECT_EQ(list.records(), exampleList().records());
}

TEST(BatchListFormat, EmptyListIsHeaderAndTrailerOnly) {
  ASSERT_EQ(kEmpty.size(), 136u);
  EXPECT_EQ(formatBatchList(ClipList{}), kEmpty);
}

TEST(BatchListFormat, ReelAndNameLoseSpacesCommentKeepsThem) {
  ClipList list = listOf({clip(" 001 ", "v001 ", 0, 100, "  с пробелами  ")});
  const std::optional<std::string> bytes = formatBatchList(list);
  ASSERT_TRUE(bytes);
  EXPECT_NE(bytes->find("\r\n001\r\n0\r\nv001\r\n[WSTA]"), std::string::npos);
  EXPECT_NE(bytes->find("\r\n  \xF1 \xEF\xF0\xEE\xE1\xE5\xEB\xE0\xEC\xE8  \r\n"),
            std::string::npos);
  EXPECT_EQ(list[0].reel(), " 001 ");  // the list in memory keeps them

  TempDir dir;
  ASSERT_EQ(writeBatchList(dir.file("a.pbl"), list, false).status, WriteStatus::Written);
  const ReadResult r = readBatchList(dir.file("a.pbl"));
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].reel(), "001");
  EXPECT_EQ(r.list[0].name(), "v001");
  EXPECT_EQ(r.list[0].comment(), "  с пробелами  ");
}

TEST(BatchListFormat, OnlySpacesAreTrimmedNotTabs) {
  ClipList list = listOf({clip("\t001\t", " \tv1 ", 0, 1)});
  TempDir dir;
  ASSERT_EQ(writeBatchList(dir.file("a.pbl"), list, false).status, WriteStatus::Written);
  const ReadResult r = readBatchList(dir.file("a.pbl"));
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].reel(), "\t001\t");
  EXPECT_EQ(r.list[0].name(), "\tv1");
}

TEST(BatchListFormat, SortOnSaveWritesAndLeavesTheListSorted) {
  TempDir dir;
  ClipList list = listOf({clip("2", "b", 0, 10), clip("1", "a", 10, 20)});
  ASSERT_EQ(writeBatchList(dir.file("s.pbl"), list, true).status, WriteStatus::Written);
  EXPECT_EQ(list[0].reel(), "1");
  EXPECT_EQ(list[1].reel(), "2");
  const ReadResult r = readBatchList(dir.file("s.pbl"));
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].name(), "a");
  EXPECT_EQ(r.list[1].name(), "b");
}

TEST(BatchListFormat, WithoutSortOnSaveTheOrderStays) {
  TempDir dir;
  ClipList list = listOf({clip("2", "b", 0, 10), clip("1", "a", 10, 20)});
  ASSERT_EQ(writeBatchList(dir.file("s.pbl"), list, false).status, WriteStatus::Written);
  EXPECT_EQ(list[0].reel(), "2");
  const ReadResult r = readBatchList(dir.file("s.pbl"));
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].name(), "b");
}

// ---------------------------------------------------------------- reading

TEST(BatchListRead, ExampleGivesItsTwoClips) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, kExample);
  ASSERT_EQ(r.status, ReadStatus::Read);
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list.records(), exampleList().records());
  EXPECT_EQ(r.list[0].duration(), 250);
  EXPECT_EQ(r.list[1].duration(), 137);
  EXPECT_EQ(r.list[1].outText(), "00:01:05:12");
  EXPECT_EQ(r.list[1].durationText(), "00:00:05:12");
  EXPECT_EQ(r.list[2], ClipRecord{});  // the trailing blank record
  EXPECT_EQ(r.openFolder, dir.path() + "/");
}

TEST(BatchListRead, EmptyListFileHoldsNoClips) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, kEmpty);
  EXPECT_EQ(r.status, ReadStatus::NoClips);
  EXPECT_TRUE(isEmptyList(r.list));
  EXPECT_EQ(r.openFolder, dir.path() + "/");
}

TEST(BatchListRead, RoundTripKeepsClipsOrderAndComments) {
  ClipList list = listOf({clip("B", "z", 100, 2250000, "[BREC]"), clip("A", "z", 0, 0, ""),
                          clip("", "", 23039999, 23039999, "Съёмка №2 — «дубль»"),
                          clip("Катушка 1", "Кадр", 5, 6, "[CMNT]")});
  TempDir dir;
  ASSERT_EQ(writeBatchList(dir.file("r.pbl"), list, false).status, WriteStatus::Written);
  const ReadResult r = readBatchList(dir.file("r.pbl"));
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list.records(), list.records());
}

TEST(BatchListRead, FullListOfCyrillicClipsRoundTrips) {
  ClipList list;
  for (int i = 0; i < kMaxClips; ++i)
    list.append(clip("Катушка " + std::to_string(i % 7), "клип" + std::to_string(i), i, i + 50,
                     "Комментарий к дублю " + std::to_string(i)));
  TempDir dir;
  ASSERT_EQ(writeBatchList(dir.file("big.pbl"), list, false).status, WriteStatus::Written);
  const ReadResult r = readBatchList(dir.file("big.pbl"));
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list.clipCount(), kMaxClips);
  EXPECT_TRUE(r.list.records() == list.records());
}

TEST(FileBytes, AFileOfTensOfMegabytesComesBackByteForByte) {
  // Large files are read in parts: each byte told by its place, an odd size.
  std::string bytes(20'000'001, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<char>((i * 7 + i / 251) % 256);
  TempDir dir;
  const std::string path = dir.file("large.xml");
  writeBytes(path, bytes);
  FileBytes read;
  ASSERT_EQ(readFileBytes(path, read), FileReadStatus::Read);
  EXPECT_TRUE(read.view() == bytes);
}

// ---- A read asked to stop

/// A full list whose comments make its file some 20 MB: read in pieces.
const std::string& largeListFile(const TempDir& dir) {
  static const std::string comment(600, 'x');
  static ClipList list = [] {
    ClipList l;
    for (int i = 0; i < kMaxClips; ++i)
      l.append(clip("R" + std::to_string(i % 9), "c" + std::to_string(i), i, i + 25, comment));
    return l;
  }();
  static std::string path;
  path = dir.file("large.pbl");
  EXPECT_EQ(writeBatchList(path, list, false).status, WriteStatus::Written);
  return path;
}

struct StopCase {
  const char* name;
  int cancelAt;      ///< thousandths; below 0: before the read begins
  int reachedBelow;  ///< the read stopped before coming this far
};

class BatchListStopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(BatchListStopped, IsCancelledWithNothingReadAndNoFolder) {
  TempDir dir;
  const std::string& path = largeListFile(dir);
  testing::CancellingProgress progress(GetParam().cancelAt);
  ReadOptions options;
  options.progress = &progress;
  const ReadResult r = readBatchList(path, options);
  EXPECT_EQ(r.status, ReadStatus::Cancelled);
  EXPECT_EQ(r.list.clipCount(), 0);
  EXPECT_FALSE(r.openFolder.has_value());
  EXPECT_LT(progress.done(), GetParam().reachedBelow);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BatchListStopped,
    ::testing::Values(StopCase{"beforeItBegins", -1, 1},
                      // The first pieces of the file are in; the rest is never read.
                      StopCase{"whileLoading", 1, ReadProgress::kParseFrom},
                      // Halfway through the clips: the last ones are never looked at.
                      StopCase{"whileReadingTheClips", 600, ReadProgress::kWhole}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BatchListRead, ProgressRunsToTheEndAndChangesNothingRead) {
  TempDir dir;
  const std::string& path = largeListFile(dir);
  testing::CancellingProgress progress(ReadProgress::kWhole + 1);
  ReadOptions options;
  options.progress = &progress;
  const ReadResult r = readBatchList(path, options);
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_TRUE(r.list.records() == readBatchList(path).list.records());
  EXPECT_EQ(progress.done(), ReadProgress::kWhole);
  // Told along the way, not only at the end of each stage.
  EXPECT_GT(progress.reports(), 10);
}

TEST(BatchListRead, SmallFileCancelledBeforeItsEndIsStillCancelled) {
  // Fewer clips than a look is taken at: the look at the end of the reading stops it.
  TempDir dir;
  writeBytes(dir.file("a.pbl"), kExample);
  testing::CancellingProgress progress(ReadProgress::kParseFrom + 1);
  ReadOptions options;
  options.progress = &progress;
  EXPECT_EQ(readBatchList(dir.file("a.pbl"), options).status, ReadStatus::Cancelled);
}

TEST(FileBytes, ReadCancelledWhileLoadingGivesNoBytes) {
  TempDir dir;
  const std::string& path = largeListFile(dir);
  testing::CancellingProgress progress(1);
  FileBytes bytes;
  EXPECT_EQ(readFileBytes(path, bytes, &progress), FileReadStatus::Cancelled);
  EXPECT_EQ(bytes.size(), 0u);
  EXPECT_LT(progress.done(), ReadProgress::kParseFrom);
}

TEST(BatchListRead, MoreCommentSectionsThanAListHoldsIsDamaged) {
  std::string bytes = head();
  for (int i = 0; i <= kMaxClips; ++i) bytes += cmnt("");
  for (int i = 0; i <= kMaxClips; ++i) bytes += brec("0", "1");
  bytes += tail();
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, bytes);
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_TRUE(isEmptyList(r.list));
}

TEST(BatchListRead, EveryByteButLineEndsSurvivesReadAndWrite) {
  std::string comment;
  for (int b = 0; b < 256; ++b)
    if (b != '\r' && b != '\n') comment.push_back(static_cast<char>(b));
  // Reel and name lose outer spaces, so keep the space inside them.
  const std::string reel = "A" + comment + "Z";
  const std::string name = "N" + comment + "M";
  const std::string file = head() + cmnt(comment) + brec("0", "1", reel, name) + tail();
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, file);
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].comment().rfind("я"), r.list[0].comment().size() - 2);
  EXPECT_EQ(formatBatchList(r.list), file);
}

TEST(BatchListRead, CommentThatLooksLikeATagIsAComment) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + cmnt("[WSTA]") + brec("0", "1") + tail());
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].comment(), "[WSTA]");
}

TEST(BatchListRead, HeaderMissingALineShiftsTheComments) {
  const std::string header4 = crlfLines({"[HEAD]", "signature=Rand", "Version=5", "platform=PWIN"});
  const std::string file = header4 + cmnt("first") + cmnt("second") + cmnt("third") +
                           brec("0", "10", "r", "a") + brec("10", "20", "r", "b") +
                           brec("20", "30", "r", "c") + tail();
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, file);
  ASSERT_EQ(r.status, ReadStatus::Read);
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].comment(), "second");
  EXPECT_EQ(r.list[0].name(), "a");
  EXPECT_EQ(r.list[1].comment(), "third");
  EXPECT_EQ(r.list[1].name(), "b");
}

TEST(BatchListRead, RepeatedNamesAndEmptyReelsAreTakenAsTheyAre) {
  TempDir dir;
  const ReadResult r =
      readBytesAsFile(dir, head() + cmnt("") + cmnt("") + brec("0", "1", "", "v1") +
                               brec("0", "1", "", "v1") + tail());
  ASSERT_EQ(r.status, ReadStatus::Read);
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].reel(), "");
  EXPECT_EQ(r.list[1].name(), "v1");
}

TEST(BatchListRead, RecordsWithoutCommentSectionsGiveAnEmptyReadList) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + brec("0", "1") + tail());
  EXPECT_EQ(r.status, ReadStatus::Read);
  EXPECT_TRUE(isEmptyList(r.list));
  EXPECT_EQ(totalTimeCaption(r.list), "Общее время: ");
}

TEST(BatchListRead, CommentsBeforeTheTrailerAreDropped) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + cmnt("a") + cmnt("b") + tail());
  EXPECT_EQ(r.status, ReadStatus::NoClips);
  EXPECT_TRUE(isEmptyList(r.list));
}

struct Shape {
  const char* label;
  std::string bytes;
  ReadStatus status;
  int clips;
};

void PrintTo(const Shape& c, std::ostream* os) { *os << c.label; }

class BatchListShape : public ::testing::TestWithParam<Shape> {};

TEST_P(BatchListShape, ReadsAsExpected) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, GetParam().bytes);
  EXPECT_EQ(r.status, GetParam().status);
  EXPECT_EQ(r.list.clipCount(), GetParam().clips);
  EXPECT_EQ(r.list.records().size(), static_cast<size_t>(GetParam().clips) + 1);
  // Opened, so the folder is remembered whatever the outcome.
  EXPECT_EQ(r.openFolder, dir.path() + "/");
}

const std::string kAnyFirstLines = crlfLines({"[CMNT]", "[BREC]", "[WSTA]", "", "\xFF\xFE"});

INSTANTIATE_TEST_SUITE_P(
    Files, BatchListShape,
    ::testing::Values(
        Shape{"FirstFiveLinesAreNotExamined", kAnyFirstLines + cmnt("c") + brec("0", "1") + tail(),
              ReadStatus::Read, 1},
        Shape{"LowerCaseTagIsNotATag",
              head() + cmnt("c") + crlfLines({"[brec]"}) + brec("0", "1") + tail(),
              ReadStatus::Read, 1},
        Shape{"TagWithBlankBeforeIsNotATag",
              head() + cmnt("c") + crlfLines({" [BREC]"}) + brec("0", "1") + tail(),
              ReadStatus::Read, 1},
        Shape{"TagWithBlankAfterIsNotATag",
              head() + cmnt("c") + crlfLines({"[BREC] "}) + brec("0", "1") + tail(),
              ReadStatus::Read, 1},
        Shape{"LowerCaseCommentTagIsIgnored",
              head() + crlfLines({"[cmnt]", "x"}) + cmnt("c") + brec("0", "1") + tail(),
              ReadStatus::Read, 1},
        Shape{"ThreeCommentsTwoRecordsIsDamaged",
              head() + cmnt("a") + cmnt("b") + cmnt("c") + brec("0", "1") + brec("0", "1") + tail(),
              ReadStatus::Damaged, 0},
        Shape{"TwoCommentsThreeRecordsGivesTwo",
              head() + cmnt("a") + cmnt("b") + brec("0", "1") + brec("0", "1") + brec("0", "1") +
                  tail(),
              ReadStatus::Read, 2},
        Shape{"FixedLinesAreNotExamined",
              head() + cmnt("c") +
                  crlfLines({"[BREC]", "x", "5", "x", "x", "9", "x", "x", "x", "r", "x", "n"}) +
                  crlfLines({"anything"}),
              ReadStatus::Read, 1},
        Shape{"TrailerWithoutLastLineEnd", head() + cmnt("c") + brec("0", "1") + "[WSTA]",
              ReadStatus::Read, 1},
        Shape{"EmptyFile", "", ReadStatus::Damaged, 0},
        Shape{"HeaderOnly", head(), ReadStatus::Damaged, 0},
        Shape{"ShortHeader", crlfLines({"[HEAD]", "signature=Rand"}), ReadStatus::Damaged, 0},
        Shape{"EndsRightAfterCommentTag", head() + crlfLines({"[CMNT]"}), ReadStatus::Damaged, 0},
        Shape{"EndsBeforeAnyRecordOrTrailer", head() + cmnt("a"), ReadStatus::Damaged, 0},
        Shape{"EndsInsideARecord", head() + cmnt("a") + crlfLines({"[BREC]", "3", "0", "0"}),
              ReadStatus::Damaged, 0},
        Shape{"EndsAfterTheLastNameLine", head() + cmnt("a") + brec("0", "1"), ReadStatus::Damaged,
              0},
        // No comment sections: no record is read, so nothing after the tag is needed.
        Shape{"EndsRightAfterBrecWithNoComments", head() + crlfLines({"[BREC]"}), ReadStatus::Read,
              0},
        Shape{"OutBelowIn", head() + cmnt("") + brec("500", "499") + tail(), ReadStatus::Damaged,
              0},
        Shape{"NegativeIn", head() + cmnt("") + brec("-1", "10") + tail(), ReadStatus::Damaged, 0},
        Shape{"NegativeOut", head() + cmnt("") + brec("0", "-5") + tail(), ReadStatus::Damaged, 0},
        Shape{"OutAt256Hours", head() + cmnt("") + brec("0", "23040000") + tail(),
              ReadStatus::Damaged, 0},
        Shape{"InAt256Hours", head() + cmnt("") + brec("23040000", "23040000") + tail(),
              ReadStatus::Damaged, 0},
        Shape{"HugeNumber", head() + cmnt("") + brec("0", "1e400") + tail(), ReadStatus::Damaged,
              0},
        Shape{"SecondRecordBadSpoilsTheFile",
              head() + cmnt("") + cmnt("") + brec("0", "1") + brec("9", "8") + tail(),
              ReadStatus::Damaged, 0},
        Shape{"LargestCountIsAccepted", head() + cmnt("") + brec("0", "23039999") + tail(),
              ReadStatus::Read, 1},
        Shape{"InEqualsOutIsAccepted", head() + cmnt("") + brec("23039999", "23039999") + tail(),
              ReadStatus::Read, 1}),
    [](const auto& info) { return std::string(info.param.label); });

struct NumberLine {
  const char* label;
  const char* text;
  int32_t frames;
};

void PrintTo(const NumberLine& c, std::ostream* os) { *os << c.label; }

class BatchListNumberLine : public ::testing::TestWithParam<NumberLine> {};

TEST_P(BatchListNumberLine, InLineReadsLeniently) {
  TempDir dir;
  const ReadResult r =
      readBytesAsFile(dir, head() + cmnt("") + brec(GetParam().text, "5000") + tail());
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].inPoint(), GetParam().frames);
  EXPECT_EQ(r.list[0].duration(), 5000 - GetParam().frames);
  EXPECT_EQ(r.list[0].inText(), framesToTimeCode(GetParam().frames));
}

INSTANTIATE_TEST_SUITE_P(Lines, BatchListNumberLine,
                         ::testing::Values(NumberLine{"Word", "abc", 0}, NumberLine{"Empty", "", 0},
                                           NumberLine{"Blanks", "   ", 0},
                                           NumberLine{"BlanksBefore", "   250", 250},
                                           NumberLine{"TrailingText", "250abc", 250},
                                           NumberLine{"HalfRoundsDownToEven", "250.5", 250},
                                           NumberLine{"HalfRoundsUpToEven", "251.5", 252},
                                           NumberLine{"TwelveAndAHalf", "12.5", 12},
                                           NumberLine{"ThirteenAndAHalf", "13.5", 14},
                                           NumberLine{"AboveHalf", "12.51", 13},
                                           NumberLine{"LeadingZeros", "0250", 250},
                                           NumberLine{"TimeCodeTextIsItsHours", "00:00:10:00", 0}),
                         [](const auto& info) { return std::string(info.param.label); });

class BatchListLineEnds : public ::testing::TestWithParam<std::pair<const char*, int>> {};

// Lines end at CR LF, a lone LF or a lone CR: the example with every line end
// replaced gives the same list.
TEST_P(BatchListLineEnds, GiveTheSameList) {
  const int mode = GetParam().second;
  std::string bytes;
  int line = 0;
  for (std::size_t i = 0; i < kExample.size(); ++i) {
    if (kExample[i] != '\r') {
      bytes.push_back(kExample[i]);
      continue;
    }
    ++i;  // skip the LF
    const int kind = mode < 3 ? mode : line % 3;
    bytes += kind == 0 ? "\r\n" : kind == 1 ? "\n" : "\r";
    ++line;
  }
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, bytes);
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list.records(), exampleList().records());
}

INSTANTIATE_TEST_SUITE_P(Ends, BatchListLineEnds,
                         ::testing::Values(std::pair{"CrLf", 0}, std::pair{"Lf", 1},
                                           std::pair{"Cr", 2}, std::pair{"Mixed", 3}),
                         [](const auto& info) { return std::string(info.param.first); });

// Random lists against the plainest writer there is: the same bytes, and the
// reader gives the list back whatever line ends the file uses.
TEST(BatchListFuzz, RandomListsAreWrittenAsThePlainWriterDoesAndReadBack) {
  const std::vector<std::string> pieces = {"a",  "Z", "7", " ", "-", "_",       ".",
                                           "\t", "ж", "Ё", "я", "А", "№",       "«",
                                           "»",  "—", "€", "ў", "Ґ", "\xC2\x98"};
  std::mt19937 rng(31122026);
  const auto text = [&](bool spacesAtEnds) {
    std::string t = spacesAtEnds && rng() % 3 == 0 ? "  " : "";
    for (int k = static_cast<int>(rng() % 24); k > 0; --k) t += pieces[rng() % pieces.size()];
    if (spacesAtEnds && rng() % 3 == 0) t += " ";
    return t;
  };
  const auto trimmed = [](const std::string& t) {
    const std::size_t b = t.find_first_not_of(' ');
    return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(' ') - b + 1);
  };
  TempDir dir;
  for (int round = 0; round < 150; ++round) {
    ClipList list;
    std::string comments;
    std::string records;
    const int n = static_cast<int>(rng() % 30);
    for (int i = 0; i < n; ++i) {
      const int32_t in = static_cast<int32_t>(rng() % 23040000);
      const int32_t out = in + static_cast<int32_t>(rng() % (23040000 - in));
      ClipRecord c(text(true), text(true), in, out, text(true));
      comments += "[CMNT]\r\n" + *encodeCp1251(c.comment()) + "\r\n";
      records += "[BREC]\r\n3\r\n" + std::to_string(in) + "\r\n0\r\n0\r\n" + std::to_string(out) +
                 "\r\n0\r\n0\r\n0\r\n" + *encodeCp1251(trimmed(c.reel())) + "\r\n0\r\n" +
                 *encodeCp1251(trimmed(c.name())) + "\r\n";
      list.append(std::move(c));
    }
    const std::string expected = head() + comments + records + tail();
    ASSERT_EQ(formatBatchList(list), expected) << round;

    // All CR LF, all LF, all CR, or CR LF and LF mixed (a lone CR before an LF
    // would be a CR LF and swallow an empty line).
    const int style = round % 4;
    std::string ends;
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (expected[i] == '\r' && expected[i + 1] == '\n') {
        const int kind = style < 3 ? style : static_cast<int>(rng() % 2);
        ends += kind == 0 ? "\r\n" : kind == 1 ? "\n" : "\r";
        ++i;
      } else {
        ends += expected[i];
      }
    }
    const ReadResult r = readBytesAsFile(dir, ends);
    ASSERT_EQ(r.status, n == 0 ? ReadStatus::NoClips : ReadStatus::Read) << round;
    ASSERT_EQ(r.list.clipCount(), n) << round;
    for (int i = 0; i < n; ++i) {
      ASSERT_EQ(r.list[i].reel(), trimmed(list[i].reel())) << round;
      ASSERT_EQ(r.list[i].name(), trimmed(list[i].name())) << round;
      ASSERT_EQ(r.list[i].comment(), list[i].comment()) << round;
      ASSERT_EQ(r.list[i].inPoint(), list[i].inPoint()) << round;
      ASSERT_EQ(r.list[i].outPoint(), list[i].outPoint()) << round;
    }
  }
}

TEST(BatchListRead, LongLinesAndLineEndsAtEveryOffset) {
  // Comments from 0 to 300 bytes put the next line end at every place of the
  // eight-byte steps the line search takes.
  std::string file = head();
  for (int len = 0; len <= 300; ++len)
    file += cmnt(std::string(static_cast<std::size_t>(len), 'x'));
  for (int len = 0; len <= 300; ++len) file += brec("0", "1", "r", "v" + std::to_string(len));
  file += tail();
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, file);
  ASSERT_EQ(r.status, ReadStatus::Read);
  ASSERT_EQ(r.list.clipCount(), 301);
  for (int len = 0; len <= 300; ++len)
    EXPECT_EQ(r.list[len].comment(), std::string(static_cast<std::size_t>(len), 'x'));
}

TEST(BatchListRead, LoneCrInsideALineEndsIt) {
  // "ab\rcd": the comment is "ab"; "cd" is then an ordinary line of the scan.
  TempDir dir;
  const ReadResult r =
      readBytesAsFile(dir, head() + "[CMNT]\r\nab\rcd\r\n" + brec("0", "1") + tail());
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].comment(), "ab");
}

TEST(BatchListRead, CrCrLfIsAnEmptyLineBetween) {
  // CR, then CR LF: the comment line is empty and "x" is skipped in the scan.
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + "[CMNT]\r\r\nx\r\n" + brec("0", "1") + tail());
  ASSERT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.list[0].comment(), "");
}

TEST(BatchListRead, MissingFileIsDamagedAndNotOpened) {
  TempDir dir;
  const ReadResult r = readBatchList(dir.file("none.pbl"));
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_FALSE(r.openFolder.has_value());
  EXPECT_TRUE(isEmptyList(r.list));
}

TEST(BatchListRead, FolderIsNotAFileToOpen) {
  TempDir dir;
  const ReadResult r = readBatchList(dir.path());
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_FALSE(r.openFolder.has_value());
}

#ifdef _WIN32
TEST(BatchListRead, DeviceIsNotAFileToOpen) {
  // A name like "nul.pbl" in any folder is the device too, and "con.pbl" would wait
  // for the console.
  TempDir dir;
  for (const std::string& device : {std::string("NUL"), dir.file("nul.pbl")}) {
    const ReadResult r = readBatchList(device);
    EXPECT_EQ(r.status, ReadStatus::Damaged) << device;
    EXPECT_FALSE(r.openFolder.has_value()) << device;
  }
}
#else
TEST(BatchListRead, DeviceIsNotAFileToOpen) {
  // An endless source must not be read into memory.
  const ReadResult r = readBatchList("/dev/zero");
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_FALSE(r.openFolder.has_value());
}

TEST(BatchListRead, NamedPipeNobodyWritesToDoesNotHang) {
  TempDir dir;
  const std::string pipe = dir.file("p.pbl");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::promise<ReadResult> done;
  std::future<ReadResult> result = done.get_future();
  std::thread reader([&] { done.set_value(readBatchList(pipe)); });
  const bool returned = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!returned) {
    // Let a reader stuck in open go, so the test can end.
    const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  }
  reader.join();
  ASSERT_TRUE(returned) << "reading a named pipe waited for a writer";
  EXPECT_EQ(result.get().status, ReadStatus::Damaged);
}

/// Reads path in a thread and waits at most 5 seconds; unblock lets a stuck
/// reader go so the test can end.
std::optional<ReadResult> readWithin5Seconds(const std::string& path, const ReadOptions& options,
                                             const std::function<void()>& unblock) {
  std::promise<ReadResult> done;
  std::future<ReadResult> result = done.get_future();
  std::thread reader([&] { done.set_value(readBatchList(path, options)); });
  const bool returned = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  if (!returned) unblock();
  reader.join();
  if (!returned) return std::nullopt;
  return result.get();
}

TEST(BatchListRead, NamedPipeHeldOpenByAWriterThatNeverWritesIsRefusedAtOnce) {
  TempDir dir;
  const std::string pipe = dir.file("p.pbl");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // The writer end, held open and never written to.
  int writer = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const auto start = std::chrono::steady_clock::now();
  const std::optional<ReadResult> r = readWithin5Seconds(pipe, {}, [&] {
    ::close(writer);
    writer = -1;
  });
  if (writer >= 0) ::close(writer);
  ASSERT_TRUE(r) << "reading a named pipe waited for its writer";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(r->status, ReadStatus::Damaged);
  EXPECT_FALSE(r->openFolder.has_value());  // not a file one opens as a document
  EXPECT_TRUE(isEmptyList(r->list));
}

TEST(BatchListRead, PipesAreReadWhenAskedFor) {
  TempDir dir;
  const std::string pipe = dir.file("p.pbl");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::thread writer([&] {
    const int fd = ::open(pipe.c_str(), O_WRONLY);
    // Slowly, in pieces, as a pipe delivers.
    for (std::size_t at = 0; fd >= 0 && at < kExample.size(); at += 50) {
      (void)!::write(fd, kExample.data() + at, std::min<std::size_t>(50, kExample.size() - at));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd >= 0) ::close(fd);
  });
  const std::optional<ReadResult> r =
      readWithin5Seconds(pipe, ReadOptions{.acceptPipes = true}, [&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
      });
  writer.join();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, ReadStatus::Read);
  EXPECT_EQ(r->list.records(), exampleList().records());
}

TEST(BatchListRead, DevicesStayRefusedWhenPipesAreAccepted) {
  const ReadResult r = readBatchList("/dev/zero", ReadOptions{.acceptPipes = true});
  EXPECT_EQ(r.status, ReadStatus::Damaged);
}
#endif

TEST(BatchListRead, DamagedFileThatOpenedRemembersItsFolder) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + cmnt("a"));
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_EQ(r.openFolder, dir.path() + "/");
  EXPECT_TRUE(isEmptyList(r.list));
}

#ifndef _WIN32
TEST(BatchListRead, UnreadableFileIsNotOpened) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir dir;
  writeBytes(dir.file("locked.pbl"), kExample);
  ::chmod(dir.file("locked.pbl").c_str(), 0);
  const ReadResult r = readBatchList(dir.file("locked.pbl"));
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_FALSE(r.openFolder.has_value());
}
#endif

// ------------------------------------------------------------ why a file is refused

/// A file refused as a whole: how the place is made, and what the readers say of it.
struct Refusal {
  const char* label;
  std::function<std::string(const TempDir&)> make;  ///< the path to read
  ReadFault fault;
  FileReadStatus bytesStatus;  ///< what readFileBytes gives
  bool opened;                 ///< whether readBatchList remembers the folder
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.label; }

class RefusedFile : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusedFile, SaysWhy) {
  TempDir dir;
  const std::string path = GetParam().make(dir);
  const ReadResult r = readBatchList(path);
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_EQ(r.fault, GetParam().fault);
  EXPECT_EQ(r.openFolder.has_value(), GetParam().opened);
  EXPECT_TRUE(isEmptyList(r.list));

  FileBytes bytes;
  ReadFault fault = ReadFault::None;
  EXPECT_EQ(readFileBytes(path, bytes, fault), GetParam().bytesStatus);
  EXPECT_EQ(fault, GetParam().fault);
  EXPECT_EQ(bytes.size(), 0u);
}

std::vector<Refusal> refusals() {
  return {Refusal{"Missing", [](const TempDir& d) { return d.file("none.pbl"); },
                  ReadFault::NotFound, FileReadStatus::CannotOpen, false},
          Refusal{"InAMissingFolder", [](const TempDir& d) { return d.file("gone/none.pbl"); },
                  ReadFault::NotFound, FileReadStatus::CannotOpen, false},
          Refusal{"Folder", [](const TempDir& d) { return d.path(); }, ReadFault::NotRegular,
                  FileReadStatus::CannotOpen, false},
#ifndef _WIN32
          Refusal{"Device", [](const TempDir&) { return std::string("/dev/zero"); },
                  ReadFault::NotRegular, FileReadStatus::CannotOpen, false},
          Refusal{"NamedPipe",
                  [](const TempDir& d) {
                    const std::string pipe = d.file("p.pbl");
                    (void)::mkfifo(pipe.c_str(), 0600);
                    return pipe;
                  },
                  ReadFault::NotRegular, FileReadStatus::CannotOpen, false},
#endif
          // Sparse: past the cap in size, with no disk spent; refused before a byte is read.
          Refusal{"PastTheCap",
                  [](const TempDir& d) {
                    const std::string path = d.file("huge.pbl");
                    writeBytes(path, kExample);
                    std::filesystem::resize_file(path, kMaxReadBytes + 1);
                    return path;
                  },
                  ReadFault::TooLarge, FileReadStatus::ReadFailed, true}};
}

INSTANTIATE_TEST_SUITE_P(Files, RefusedFile, ::testing::ValuesIn(refusals()),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RefusedFile, ABrokenListIsNotOfThisFormat) {
  TempDir dir;
  const ReadResult r = readBytesAsFile(dir, head() + cmnt("a"));
  EXPECT_EQ(r.status, ReadStatus::Damaged);
  EXPECT_EQ(r.fault, ReadFault::NotThisFormat);
  const ReadResult good = readBytesAsFile(dir, kExample);
  EXPECT_EQ(good.status, ReadStatus::Read);
  EXPECT_EQ(good.fault, ReadFault::None);
}

TEST(RefusedFile, BytesReadAsAFileIs) {
  const ReadResult good = readBatchListBytes(kExample);
  EXPECT_EQ(good.status, ReadStatus::Read);
  EXPECT_EQ(good.list.records(), exampleList().records());
  EXPECT_FALSE(good.openFolder.has_value());
  const ReadResult bad = readBatchListBytes(head());
  EXPECT_EQ(bad.status, ReadStatus::Damaged);
  EXPECT_EQ(bad.fault, ReadFault::NotThisFormat);
  EXPECT_TRUE(isEmptyList(bad.list));
}

#ifndef _WIN32
TEST(RefusedFile, AnUnreadableFileSaysSo) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir dir;
  writeBytes(dir.file("locked.pbl"), kExample);
  ::chmod(dir.file("locked.pbl").c_str(), 0);
  EXPECT_EQ(readBatchList(dir.file("locked.pbl")).fault, ReadFault::NotReadable);
  FileBytes bytes;
  ReadFault fault = ReadFault::None;
  EXPECT_EQ(readFileBytes(dir.file("locked.pbl"), bytes, fault), FileReadStatus::CannotOpen);
  EXPECT_EQ(fault, ReadFault::NotReadable);
}
#endif

struct FolderCase {
  const char* label;
  const char* path;
  const char* folder;
};

void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.label; }

class FolderOfPath : public ::testing::TestWithParam<FolderCase> {};

TEST_P(FolderOfPath, UpToAndIncludingTheLastSeparator) {
  EXPECT_EQ(folderOfPath(GetParam().path), GetParam().folder);
}

std::string folderCaseName(const ::testing::TestParamInfo<FolderCase>& info) {
  return info.param.label;
}

#ifdef _WIN32
const FolderCase kSeparatorCases[] = {{"BackslashSeparates", "C:\\Tapes\\a.pbl", "C:\\Tapes\\"},
                                      {"LastOfEitherSeparator", "C:\\x/y\\a.pbl", "C:\\x/y\\"}};
#else
// A backslash is an ordinary character of a file name here.
const FolderCase kSeparatorCases[] = {{"BackslashIsPartOfTheName", "C:\\Tapes\\a.pbl", ""},
                                      {"SlashBeforeBackslashName", "/x/C:\\a.pbl", "/x/"}};
#endif

INSTANTIATE_TEST_SUITE_P(
    Paths, FolderOfPath,
    ::testing::Values(FolderCase{"NestedFolder", "/home/ed/tapes/a.pbl", "/home/ed/tapes/"},
                      FolderCase{"Root", "/a.pbl", "/"}, FolderCase{"BareName", "a.pbl", ""},
                      FolderCase{"EmptyPath", "", ""}, FolderCase{"FolderOnly", "dir/", "dir/"},
                      FolderCase{"WorkingFolder", "./a.pbl", "./"}),
    folderCaseName);
INSTANTIATE_TEST_SUITE_P(Separators, FolderOfPath, ::testing::ValuesIn(kSeparatorCases),
                         folderCaseName);

// ---------------------------------------------------------------- failed writes

struct Unencodable {
  const char* label;
  ClipList list;
  std::vector<std::string> reasonHas;
  EncodeFault fault;  // clipName is not compared
};

EncodeFault encodeFault(int clip, ClipField field, EncodeProblem problem, char32_t cp = 0) {
  EncodeFault f;
  f.clip = clip;
  f.field = field;
  f.problem = problem;
  f.codePoint = cp;
  return f;
}

void PrintTo(const Unencodable& c, std::ostream* os) { *os << c.label; }

class BatchListCannotEncode : public ::testing::TestWithParam<Unencodable> {};

TEST_P(BatchListCannotEncode, WritesNothingAndNamesTheClip) {
  TempDir dir;
  ClipList list = GetParam().list;
  EXPECT_FALSE(formatBatchList(list).has_value());

  const WriteResult fresh = writeBatchList(dir.file("new.pbl"), list, false);
  EXPECT_EQ(fresh.status, WriteStatus::CannotEncode);
  EXPECT_EQ(fresh.failure.status, WriteStatus::CannotEncode);
  const EncodeFault& want = GetParam().fault;
  EXPECT_EQ(fresh.failure.encode.clip, want.clip);
  EXPECT_EQ(fresh.failure.encode.field, want.field);
  EXPECT_EQ(fresh.failure.encode.problem, want.problem);
  EXPECT_EQ(fresh.failure.encode.codePoint, want.codePoint);
  EXPECT_EQ(fresh.failure.encode.clipName, list[want.clip].name());
  const std::string reason = writeFailureText(fresh.failure);
  for (const std::string& part : GetParam().reasonHas)
    EXPECT_NE(reason.find(part), std::string::npos) << reason << " lacks " << part;
  EXPECT_TRUE(dir.entries().empty());

  writeBytes(dir.file("old.pbl"), kExample);
  EXPECT_EQ(writeBatchList(dir.file("old.pbl"), list, false).status, WriteStatus::CannotEncode);
  EXPECT_EQ(readBytes(dir.file("old.pbl")), kExample);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"old.pbl"});
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BatchListCannotEncode,
    ::testing::Values(
        Unencodable{"CharacterInComment",
                    listOf({clip("1", "v001", 0, 1), clip("1", "v002", 1, 2, "готово ✓")}),
                    {"Клип 2", "«v002»", "комментарии", "✓", "U+2713", "Windows-1251"},
                    encodeFault(1, ClipField::Comment, EncodeProblem::Character, 0x2713)},
        Unencodable{"CharacterInReel",
                    listOf({clip("Ål", "v001", 0, 1)}),
                    {"Клип 1", "катушки", "U+00C5"},
                    encodeFault(0, ClipField::Reel, EncodeProblem::Character, 0xC5)},
        Unencodable{"CharacterInName",
                    listOf({clip("1", "v中", 0, 1)}),
                    {"Клип 1", "имени клипа", "U+4E2D"},
                    encodeFault(0, ClipField::Name, EncodeProblem::Character, 0x4E2D)},
        Unencodable{"BrokenUtf8InReel",
                    listOf({clip("\xFF", "v001", 0, 1)}),
                    {"Клип 1", "«v001»", "катушки", "UTF-8"},
                    encodeFault(0, ClipField::Reel, EncodeProblem::InvalidUtf8)},
        Unencodable{"LineBreakInComment",
                    listOf({clip("1", "v001", 0, 1, "две\nстроки")}),
                    {"Клип 1", "перевод строки"},
                    encodeFault(0, ClipField::Comment, EncodeProblem::LineBreak)},
        Unencodable{"LineBreakInName",
                    listOf({clip("1", "v\r1", 0, 1)}),
                    {"Клип 1", "перевод строки"},
                    encodeFault(0, ClipField::Name, EncodeProblem::LineBreak)},
        Unencodable{"NegativeIn",
                    listOf({clip("1", "v001", -1, 1)}),
                    {"Клип 1", "IN"},
                    encodeFault(0, ClipField::In, EncodeProblem::OutOfRange)},
        Unencodable{"OutBelowIn",
                    listOf({clip("1", "v001", 0, 0), clip("1", "v002", 9, 8)}),
                    {"Клип 2", "OUT"},
                    encodeFault(1, ClipField::Out, EncodeProblem::OutOfRange)}),
    [](const auto& info) { return std::string(info.param.label); });

struct WriteFailureCase {
  const char* label;
  /// Prepares the folder and returns the path to write to.
  std::function<std::string(const TempDir&)> setUp;
  bool needsPermissions;
  /// The reason as the user reads it.
  const char* plainReason;
  /// The step that failed.
  ReplaceStep step;
};

void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.label; }

/// The message without the path it names: Russian words, digits and punctuation only.
bool hasLatinLetters(std::string text, const std::string& path) {
  if (const std::size_t at = text.find(path); !path.empty() && at != std::string::npos)
    text.erase(at, path.size());
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

class BatchListCannotWrite : public ::testing::TestWithParam<WriteFailureCase> {};

TEST_P(BatchListCannotWrite, LeavesEverythingAsItWas) {
  if (GetParam().needsPermissions && !permissionsStopUs())
    GTEST_SKIP() << "root is not stopped by permissions";
  TempDir dir;
  writeBytes(dir.file("old.pbl"), kExample);
  const std::string path = GetParam().setUp(dir);
  const std::vector<std::string> before = dir.entries();

  ClipList list = listOf({clip("9", "new", 0, 1)});
  const WriteResult w = writeBatchList(path, list, false);
  EXPECT_EQ(w.status, WriteStatus::CannotWrite);
  EXPECT_EQ(w.failure.status, WriteStatus::CannotWrite);
  EXPECT_EQ(w.failure.path, path);
  EXPECT_EQ(w.failure.replace.step, GetParam().step);
  const std::string reason = writeFailureText(w.failure);
  EXPECT_NE(reason.find("Не удалось записать файл"), std::string::npos) << reason;
  EXPECT_NE(reason.find(path), std::string::npos) << reason;
  EXPECT_NE(reason.find(GetParam().plainReason), std::string::npos) << reason;
  EXPECT_FALSE(hasLatinLetters(reason, path)) << reason;

  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  EXPECT_EQ(dir.entries(), before);  // no temporary left behind
  EXPECT_EQ(readBytes(dir.file("old.pbl")), kExample);
}

const WriteFailureCase kWriteFailures[] = {
    {"MissingFolder", [](const TempDir& d) { return d.file("no/such/folder/a.pbl"); }, false,
     "папка не найдена", ReplaceStep::CreateTemporary},
    {"TargetIsAFolder",
     [](const TempDir& d) {
       std::filesystem::create_directory(d.file("tape.pbl"));
       return d.file("tape.pbl");
     },
     false, "это папка", ReplaceStep::TargetIsFolder},
    {"FolderIsAFile", [](const TempDir& d) { return d.file("old.pbl/a.pbl"); }, false,
#ifdef _WIN32
     "папка не найдена", ReplaceStep::CreateTemporary},
#else
     "папка не найдена", ReplaceStep::InspectTarget},
#endif
    {"EmptyPath", [](const TempDir&) { return std::string(); }, false, "не указано имя файла",
     ReplaceStep::NoPath},
    // On Windows: the read-only attribute.
    {"ReadOnlyTarget",
     [](const TempDir& d) {
       std::filesystem::permissions(d.file("old.pbl"), std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::group_read |
                                                           std::filesystem::perms::others_read);
       return d.file("old.pbl");
     },
     true, "нет доступа", ReplaceStep::Permission},
#ifndef _WIN32
    // A folder's read-only attribute does not stop new files on Windows.
    {"ReadOnlyFolder",
     [](const TempDir& d) {
       ::chmod(d.path().c_str(), 0555);
       return d.file("old.pbl");
     },
     true, "нет доступа", ReplaceStep::CreateTemporary},
#endif
};

INSTANTIATE_TEST_SUITE_P(Targets, BatchListCannotWrite, ::testing::ValuesIn(kWriteFailures),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(BatchListWrite, MissingFolderReasonCarriesTheSystemsCodeNotItsText) {
  TempDir dir;
  ClipList list;
  const std::string path = dir.file("none/a.pbl");
  const WriteResult w = writeBatchList(path, list, false);
  EXPECT_EQ(w.status, WriteStatus::CannotWrite);
  EXPECT_EQ(w.failure.replace.fault, SystemFault::NotFound);
#ifdef _WIN32
  EXPECT_EQ(w.failure.replace.systemError, static_cast<std::uint32_t>(ERROR_PATH_NOT_FOUND));
#else
  EXPECT_EQ(w.failure.replace.systemError, static_cast<std::uint32_t>(ENOENT));
  EXPECT_EQ(writeFailureText(w.failure).find(std::strerror(ENOENT)), std::string::npos);
#endif
  // The whole message in Russian, the system's error code as a number.
  EXPECT_EQ(writeFailureText(w.failure), "Не удалось записать файл «" + path +
                                             "»: папка не найдена (код ошибки " +
                                             std::to_string(w.failure.replace.systemError) + ").");
}

TEST(BatchListWrite, ReplacesALongerFileWhole) {
  TempDir dir;
  writeBytes(dir.file("a.pbl"), std::string(5000, 'x'));
  ClipList list;
  ASSERT_EQ(writeBatchList(dir.file("a.pbl"), list, false).status, WriteStatus::Written);
  EXPECT_EQ(readBytes(dir.file("a.pbl")), kEmpty);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.pbl"});
}

TEST(BatchListWrite, NameAsLongAsTheFileSystemAllowsIsWritten) {
  TempDir dir;
  // 123 two-byte letters and ".pbl": 250 of the 255 bytes a name may have.
  std::string name;
  for (int i = 0; i < 123; ++i) name += "д";
  name += ".pbl";
  ClipList list = exampleList();
  const WriteResult w = writeBatchList(dir.file(name), list, false);
  ASSERT_EQ(w.status, WriteStatus::Written) << writeFailureText(w.failure);
  EXPECT_EQ(readBytes(dir.file(name)), kExample);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
}

TEST(BatchListWrite, PathAsLongAsTheDialogsAllowWithAShortNameIsWritten) {
  // 254 characters, Cyrillic among them, with the shortest name: on Windows the
  // temporary beside it must still fit in the 259 characters a path may have.
  TempDir dir(TempDir::ShortestPath);
  const auto length = [](const std::string& s) {
    return std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; });
  };
  const auto letters = [](std::ptrdiff_t n) {
    std::string s;
    for (std::ptrdiff_t i = 0; i < n; ++i) s += "ж";
    return s;
  };
  // Folders of 40 letters, then one that leaves room for "/ab.pbl" alone (Windows
  // makes no folder whose path is longer than 247 characters).
  std::string folder = dir.path();
  ASSERT_LT(length(folder) + 8, 254) << "no room for the path under " << folder;
  while (length(folder) + 41 + 8 <= 254) {
    folder += '/' + letters(40);
    ASSERT_TRUE(std::filesystem::create_directory(testing::fsPath(folder)));
  }
  folder += '/' + letters(254 - length(folder) - 8);
  ASSERT_TRUE(std::filesystem::create_directory(testing::fsPath(folder))) << length(folder);
  const std::string path = folder + "/ab.pbl";
  ASSERT_EQ(length(path), 254);
  ClipList list = exampleList();
  const WriteResult w = writeBatchList(path, list, false);
  ASSERT_EQ(w.status, WriteStatus::Written) << writeFailureText(w.failure);
  EXPECT_EQ(readBytes(path), kExample);
  ClipList other = listOf({clip("2", "v", 0, 5)});
  ASSERT_EQ(writeBatchList(path, other, false).status, WriteStatus::Written);
  EXPECT_EQ(readBatchList(path).list[0].reel(), "2");
}

#ifndef _WIN32
TEST(BatchListWrite, KeepsThePermissionBitsOfTheFileItReplaces) {
  TempDir dir;
  writeBytes(dir.file("a.pbl"), "old");
  ::chmod(dir.file("a.pbl").c_str(), 0640);
  ClipList list = exampleList();
  ASSERT_EQ(writeBatchList(dir.file("a.pbl"), list, false).status, WriteStatus::Written);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("a.pbl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(BatchListWrite, NewFileGetsTheUsualModeNotTheTemporarysPrivateOne) {
  TempDir dir;
  const mode_t mask = ::umask(022);
  ClipList list = exampleList();
  const WriteResult w = writeBatchList(dir.file("a.pbl"), list, false);
  ::umask(mask);
  ASSERT_EQ(w.status, WriteStatus::Written);
  struct stat st {};
  ASSERT_EQ(::stat(dir.file("a.pbl").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST(BatchListWrite, ThroughASymbolicLinkReplacesWhatItPointsAt) {
  TempDir dir;
  writeBytes(dir.file("real.pbl"), "old");
  std::filesystem::create_symlink(dir.file("real.pbl"), dir.file("link.pbl"));
  ClipList list = exampleList();
  ASSERT_EQ(writeBatchList(dir.file("link.pbl"), list, false).status, WriteStatus::Written);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("link.pbl")));
  EXPECT_EQ(readBytes(dir.file("real.pbl")), kExample);
}
#endif

TEST(BatchListWrite, RelativePathInTheWorkingFolder) {
  TempDir dir;
  const std::filesystem::path was = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ClipList list = exampleList();
  const WriteResult w = writeBatchList("rel.pbl", list, false);
  const ReadResult r = readBatchList("rel.pbl");
  std::filesystem::current_path(was);
  EXPECT_EQ(w.status, WriteStatus::Written);
  EXPECT_EQ(readBytes(dir.file("rel.pbl")), kExample);
  EXPECT_EQ(r.status, ReadStatus::Read);
  EXPECT_EQ(r.openFolder, "");
}

}  // namespace
}  // namespace marnock
