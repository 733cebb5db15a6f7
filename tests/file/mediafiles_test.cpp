#include <file/batchlistfile.h>
#include <file/mediafiles.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "childprocess.h"
#include "testfiles.h"

namespace marnock {
namespace {

using testing::readBytes;
using testing::TempDir;
using testing::writeBytes;

ClipRecord linked(const std::string& name, const std::string& media, int32_t in = 0) {
  return ClipRecord("001", name, in, in + 50, "", kPal, media);
}

ClipList listOf(const std::vector<ClipRecord>& clips) {
  ClipList list;
  for (const ClipRecord& c : clips) list.append(c);
  return list;
}

std::vector<std::string> mediaOf(const ClipList& list) {
  std::vector<std::string> media;
  for (int i = 0; i < list.clipCount(); ++i) media.push_back(list[i].mediaFile());
  return media;
}

TEST(MediaFilesPath, IsTheListsPathWithMediaAfterIt) {
  EXPECT_EQ(mediaFilesPath("/клипы/день 1.pbl"), "/клипы/день 1.pbl.media");
}

struct FormatCase {
  const char* meaning;
  std::vector<ClipRecord> clips;
  std::string bytes;
};
std::ostream& operator<<(std::ostream& out, const FormatCase& c) { return out << c.meaning; }

class MediaFilesFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MediaFilesFormat, WritesOneLinePerClipWithAMediaFile) {
  const ClipList list = listOf(GetParam().clips);
  EXPECT_EQ(formatMediaFiles(list), GetParam().bytes);
  EXPECT_EQ(hasMediaFiles(list), !GetParam().bytes.empty());
  // What is written reads back as it was.
  ClipList bare;
  for (const ClipRecord& c : GetParam().clips) bare.append(linked(c.name(), "", c.inPoint()));
  EXPECT_EQ(withMediaFiles(bare, formatMediaFiles(list)), list);
}

INSTANTIATE_TEST_SUITE_P(
    MediaFiles, MediaFilesFormat,
    ::testing::Values(FormatCase{"NoClipHasOne", {linked("a", ""), linked("b", "")}, ""},
                      FormatCase{"OnlyTheClipsThatHaveOne",
                                 {linked("a", "/видео/a.mov"), linked("b", ""),
                                  linked("c", "C:\\m\\c.mxf")},
                                 "a\t/видео/a.mov\nc\tC:\\m\\c.mxf\n"},
                      FormatCase{"PercentTabAndLineBreaksEscaped",
                                 {linked("a\tb", "/m/100%\tx\r\ny.mov")},
                                 "a%09b\t/m/100%25%09x%0D%0Ay.mov\n"},
                      FormatCase{"AnEmptyName", {linked("", "/m/e.mov")}, "\t/m/e.mov\n"},
                      FormatCase{"ARepeatedNameOnceEach",
                                 {linked("a", "/m/1.mov"), linked("a", "/m/2.mov")},
                                 "a\t/m/1.mov\na\t/m/2.mov\n"}),
    [](const auto& info) { return std::string(info.param.meaning); });

struct ReadCase {
  const char* meaning;
  std::string bytes;
  std::vector<std::string> media;  ///< of clips a, b, a (in that order)
};
std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.meaning; }

class MediaFilesRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(MediaFilesRead, TakesWhatMatchesAndPassesOverTheRest) {
  const ClipList list = listOf({linked("a", ""), linked("b", "", 100), linked("a", "", 200)});
  const ClipList read = withMediaFiles(list, GetParam().bytes);
  EXPECT_EQ(mediaOf(read), GetParam().media);
  // Nothing but the media files changes.
  for (int i = 0; i < list.clipCount(); ++i)
    EXPECT_EQ(linked(read[i].name(), "", read[i].inPoint()), list[i]);
}

INSTANTIATE_TEST_SUITE_P(
    MediaFiles, MediaFilesRead,
    ::testing::Values(
        ReadCase{"Nothing", "", {"", "", ""}},
        ReadCase{"ANameGivesTheFirstClipOfIt", "a\t/m/a.mov\n", {"/m/a.mov", "", ""}},
        ReadCase{"ARepeatedNameGivesTheClipsInOrder",
                 "b\t/m/b.mov\na\t/m/1.mov\na\t/m/2.mov\na\t/m/3.mov\n",
                 {"/m/1.mov", "/m/b.mov", "/m/2.mov"}},
        ReadCase{"AStaleNameIsPassedOver", "gone\t/m/g.mov\nb\t/m/b.mov\n", {"", "/m/b.mov", ""}},
        ReadCase{"NamesCompareExactly", "A\t/m/x.mov\na \t/m/y.mov\n", {"", "", ""}},
        ReadCase{"ALineWithoutATabIsPassedOver", "a /m/a.mov\nb\t/m/b.mov", {"", "/m/b.mov", ""}},
        ReadCase{"AnEmptyPathIsPassedOver", "a\t\nb\t/m/b.mov\n", {"", "/m/b.mov", ""}},
        ReadCase{
            "TextNotUtf8IsPassedOver", "a\t/m/\xff\xfe.mov\nb\t/m/b.mov\n", {"", "/m/b.mov", ""}},
        ReadCase{"CrLfLineEnds", "a\t/m/a.mov\r\nb\t/m/b.mov\r\n", {"/m/a.mov", "/m/b.mov", ""}},
        ReadCase{"ATabInThePathIsKept", "b\t/m/x\ty.mov\n", {"", "/m/x\ty.mov", ""}},
        ReadCase{"UnknownPercentsStay", "b\t/m/%41%2\n", {"", "/m/%41%2", ""}},
        ReadCase{"BinaryGarbage", std::string("\0\x01\x02\xff\n\n\t\t\n", 9), {"", "", ""}}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---------------------------------------------------------------- beside the list on disk

class MediaFilesOnDisk : public ::testing::Test {
 protected:
  std::string list() const { return dir.file("день.pbl"); }
  std::string side() const { return dir.file("день.pbl.media"); }
  TempDir dir;
  const ClipList clips =
      listOf({linked("a", "/видео/a.mov"), linked("b", "", 100), linked("c", "/m/c.mov", 200)});
};

TEST_F(MediaFilesOnDisk, WrittenBesideTheListAndReadBackWithIt) {
  ASSERT_EQ(writeBatchList(list(), clips).status, WriteStatus::Written);
  // The list is a batch list as ever; the media files are beside it.
  EXPECT_EQ(readBytes(list()), formatBatchList(clips).value());
  EXPECT_EQ(readBytes(side()), "a\t/видео/a.mov\nc\t/m/c.mov\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"день.pbl", "день.pbl.media"}));
  const ReadResult read = readBatchList(list());
  ASSERT_EQ(read.status, ReadStatus::Read);
  EXPECT_EQ(read.list, clips);

  ReadOptions without;
  without.mediaFiles = false;
  EXPECT_EQ(mediaOf(readBatchList(list(), without).list), (std::vector<std::string>(3, "")));
}

TEST_F(MediaFilesOnDisk, ASortedSaveKeepsEachClipsOwn) {
  ClipList sorted = listOf({ClipRecord("2", "x", 0, 50, "", kPal, "/m/x.mov"),
                            ClipRecord("1", "y", 0, 50, "", kPal, "/m/y.mov")});
  ASSERT_EQ(writeBatchList(list(), sorted, true).status, WriteStatus::Written);
  const ReadResult read = readBatchList(list());
  ASSERT_EQ(read.list.clipCount(), 2);
  EXPECT_EQ(read.list[0].name(), "y");
  EXPECT_EQ(read.list[0].mediaFile(), "/m/y.mov");
  EXPECT_EQ(read.list[1].mediaFile(), "/m/x.mov");
}

TEST_F(MediaFilesOnDisk, RemovedWhenNoClipHasOne) {
  ASSERT_EQ(writeBatchList(list(), clips).status, WriteStatus::Written);
  const ClipList bare = listOf({linked("a", ""), linked("b", "", 100)});
  ASSERT_EQ(writeBatchList(list(), bare).status, WriteStatus::Written);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"день.pbl"}));
  EXPECT_EQ(readBatchList(list()).list, bare);
}

TEST_F(MediaFilesOnDisk, AListWithoutThemIsWrittenAloneAsEver) {
  const ClipList bare = listOf({linked("a", ""), linked("b", "", 100)});
  ASSERT_EQ(writeBatchList(list(), bare).status, WriteStatus::Written);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"день.pbl"}));
  EXPECT_EQ(readBytes(list()), formatBatchList(bare).value());
}

TEST_F(MediaFilesOnDisk, AFolderWhereTheSideFileWouldBeIsLeftAlone) {
  std::filesystem::create_directory(testing::fsPath(side()));
  const ClipList bare = listOf({linked("a", "")});
  EXPECT_EQ(writeBatchList(list(), bare).status, WriteStatus::Written);
  EXPECT_TRUE(std::filesystem::is_directory(testing::fsPath(side())));
  EXPECT_EQ(readBatchList(list()).list, bare);
  // With media files to keep, the folder is in the way: the list is written, the rest told.
  const WriteResult w = writeBatchList(list(), clips);
  EXPECT_EQ(w.status, WriteStatus::CannotWrite);
  EXPECT_EQ(w.failure.path, side());
  EXPECT_EQ(readBytes(list()), formatBatchList(clips).value());
}

struct SideCase {
  const char* meaning;
  std::string bytes;
  std::vector<std::string> media;
};
std::ostream& operator<<(std::ostream& out, const SideCase& c) { return out << c.meaning; }

class MediaFilesSide : public ::testing::TestWithParam<SideCase> {};

// Whatever the side file holds, the list opens; what matches is taken.
TEST_P(MediaFilesSide, NeverStopsTheOpen) {
  TempDir dir;
  const ClipList bare = listOf({linked("a", ""), linked("b", "", 100)});
  ASSERT_EQ(writeBatchList(dir.file("l.pbl"), bare).status, WriteStatus::Written);
  writeBytes(dir.file("l.pbl.media"), GetParam().bytes);
  const ReadResult read = readBatchList(dir.file("l.pbl"));
  ASSERT_EQ(read.status, ReadStatus::Read);
  EXPECT_EQ(mediaOf(read.list), GetParam().media);
}

INSTANTIATE_TEST_SUITE_P(
    MediaFiles, MediaFilesSide,
    ::testing::Values(
        SideCase{"Empty", "", {"", ""}},
        SideCase{"Damaged", std::string("\xff\0\x80garbage\n\x01", 12), {"", ""}},
        SideCase{"Stale", "old\t/m/old.mov\nb\t/m/b.mov\n", {"", "/m/b.mov"}},
        SideCase{"CutOffWithoutItsLastLineEnd", "a\t/m/a.mov\nb\t/m/b.m", {"/m/a.mov", "/m/b.m"}}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(MediaFilesSideMissing, TheListOpensAsEver) {
  TempDir dir;
  const ClipList bare = listOf({linked("a", "")});
  ASSERT_EQ(writeBatchList(dir.file("l.pbl"), bare).status, WriteStatus::Written);
  EXPECT_EQ(readBatchList(dir.file("l.pbl")).list, bare);
}

#ifndef _WIN32
// The list fits on the disk, its media files do not: the save is told as failed with the
// side file's path, the list is whole, the side file as it was before, no temporary left.
TEST(MediaFilesFullDisk, TheListWrittenTheSideFileFailedIsToldAndNothingIsHalfWritten) {
  TempDir dir;
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  const int code = testing::withOwnMounts([&] {
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return testing::kNoMounts;
    const std::string path = disk + "/tape.pbl";
    writeBytes(path + ".media", "a\t/m/old.mov\n");
    std::vector<ClipRecord> clips;
    for (int i = 0; i < 4; ++i)
      clips.push_back(linked("v" + std::to_string(i), "/m/" + std::string(30000, 'x'), i));
    const ClipList list = listOf(clips);
    for (const bool unnamed : {true, false}) {
      ReplaceOptions options;
      options.allowUnnamedTemporary = unnamed;
      const WriteResult w = writeBatchList(path, list, options);
      if (w.status != WriteStatus::CannotWrite) return 1;
      if (w.failure.path != path + ".media") return 2;
      if (w.failure.replace.fault != SystemFault::DiskFull) return 3;
      if (readBytes(path) != formatBatchList(list).value()) return 4;
      if (readBytes(path + ".media") != "a\t/m/old.mov\n") return 5;
      if (std::distance(std::filesystem::directory_iterator(disk),
                        std::filesystem::directory_iterator()) != 2)
        return 6;  // a temporary left behind
    }
    return 0;
  });
  if (code == testing::kNoMounts) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_EQ(code, 0);
}
#endif

}  // namespace
}  // namespace marnock
