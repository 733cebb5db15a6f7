// The clips' media files through the formats that hold them: the ALE's Source File column,
// the EDL's "* SOURCE FILE:" line and the XML's file element with its pathurl.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "interchange/formats.h"

namespace marnock {

// Shows a refused line by its data (interchange_test.cpp).
void PrintTo(const ImportProblem& p, std::ostream* os);

namespace {

ClipRecord linked(const std::string& name, const std::string& media, int32_t in = 250) {
  return ClipRecord("A001", name, in, in + 125, "", kPal, media);
}

std::vector<ClipRecord> clipsOf(const ClipList& list) {
  return std::vector<ClipRecord>(list.records().begin(), list.records().end() - 1);
}

struct Path {
  const char* meaning;
  const char* path;
};
void PrintTo(const Path& p, std::ostream* os) { *os << p.meaning; }

const Path kPaths[] = {
    {"plain", "/media/A001.mov"},
    {"spacesAndCyrillic", "/Volumes/Съёмка 1/Дубль «2».mov"},
    {"urlCharacters", "/m/100% #1?x=a&b;c+d,e'f.mov"},
    {"windowsDrive", "C:\\Media\\Day 1\\a.mxf"},
    {"backslashInAUnixName", "/m/a\\b.mov"},
    {"xmlCharacters", "/m/<a> & \"b\".mov"},
};

class MediaRoundTrip : public ::testing::TestWithParam<std::tuple<std::string_view, Path>> {};

TEST_P(MediaRoundTrip, givesEachClipItsMediaFileBack) {
  const auto& [id, path] = GetParam();
  ClipList list;
  list.assign({linked("a", path.path), linked("b", "", 1000), linked("c", "/m/c.mov", 2000)});
  const ExportResult e = clipFormatById(id)->exportList(list, "Съёмка");
  EXPECT_TRUE(e.warnings.empty()) << e.bytes;
  const ImportResult back = clipFormatById(id)->importBytes(e.bytes);
  for (const ImportProblem& p : back.problems) ADD_FAILURE() << ::testing::PrintToString(p);
  EXPECT_EQ(clipsOf(back.list), clipsOf(list)) << e.bytes;
}

INSTANTIATE_TEST_SUITE_P(Formats, MediaRoundTrip,
                         ::testing::Combine(::testing::Values("ale", "edl", "xml"),
                                            ::testing::ValuesIn(kPaths)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).meaning;
                         });

// The delimited lists of Premiere have no column for it: written as without one.
TEST(MediaDelimited, IsNotWritten) {
  ClipList bare, withMedia;
  bare.assign({linked("a", "")});
  withMedia.assign({linked("a", "/m/a.mov")});
  for (const char* id : {"csv", "txt"})
    EXPECT_EQ(clipFormatById(id)->exportList(withMedia, "t").bytes,
              clipFormatById(id)->exportList(bare, "t").bytes)
        << id;
}

struct Written {
  const char* meaning;
  const char* format;
  std::vector<ClipRecord> clips;
  std::vector<std::string> present;  ///< parts of the file, each found in it
  std::vector<std::string> absent;   ///< parts that are not
};
void PrintTo(const Written& w, std::ostream* os) { *os << w.meaning; }

class MediaWritten : public ::testing::TestWithParam<Written> {};

TEST_P(MediaWritten, AsTheFormatWritesIt) {
  ClipList list;
  list.assign(GetParam().clips);
  const std::string bytes = clipFormatById(GetParam().format)->exportList(list, "t").bytes;
  for (const std::string& part : GetParam().present)
    EXPECT_NE(bytes.find(part), std::string::npos) << part << "\n" << bytes;
  for (const std::string& part : GetParam().absent)
    EXPECT_EQ(bytes.find(part), std::string::npos) << part << "\n" << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MediaWritten,
    ::testing::Values(
        Written{"aleSourceFileColumnWhenAClipHasOne",
                "ale",
                {linked("a", "/m/a 1.mov"), linked("b", "", 1000)},
                {"Column\r\nName\tTracks\tStart\tEnd\tTape\tComments\tSource File\r\n",
                 "a\tVA1A2\t00:00:10:00\t00:00:15:00\tA001\t\t/m/a 1.mov\r\n",
                 "b\tVA1A2\t00:00:40:00\t00:00:45:00\tA001\t\t\r\n"},
                {}},
        Written{"aleNoColumnWhenNoClipHasOne",
                "ale",
                {linked("a", "")},
                {"Comments\r\n\r\nData\r\na\tVA1A2\t00:00:10:00\t00:00:15:00\tA001\t\r\n"},
                {"Source File"}},
        Written{
            "edlSourceFileAfterTheEvent",
            "edl",
            {ClipRecord("A001", "a", 250, 375, "note", kPal, "/m/a.mov"), linked("b", "", 1000)},
            {"* FROM CLIP NAME: a\r\n* REEL: A001\r\n* COMMENT: note\r\n"
             "* SOURCE FILE: /m/a.mov\r\n\r\n002"},
            {"* SOURCE FILE: \r\n"}},
        Written{"xmlFileWithNameAndPathUrl",
                "xml",
                {linked("a", "/Volumes/Съёмка/A 1.mov"), linked("b", "", 1000)},
                {"<file id=\"file-1\"><name>A 1.mov</name><pathurl>file://localhost/Volumes/"
                 "%D0%A1%D1%8A%D1%91%D0%BC%D0%BA%D0%B0/A%201.mov</pathurl><duration>125</duration>",
                 "<masterclipid>masterclip-1</masterclipid><file id=\"file-1\"/></clipitem>",
                 "<masterclipid>masterclip-2</masterclipid><file id=\"file-2\"><duration>"},
                {"<pathurl></pathurl>"}},
        Written{
            "xmlWindowsPathAsFinalCutNamesIt",
            "xml",
            {linked("a", "C:\\Media\\a&b.mxf")},
            {"<name>a&amp;b.mxf</name><pathurl>file://localhost/C%3A/Media/a%26b.mxf</pathurl>"},
            {}}),
    [](const auto& info) { return std::string(info.param.meaning); });

const std::string kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"5\">\n";

struct HandWritten {
  const char* meaning;
  const char* format;
  std::string bytes;
  std::vector<std::string> media;
};
void PrintTo(const HandWritten& h, std::ostream* os) { *os << h.meaning; }

class MediaRead : public ::testing::TestWithParam<HandWritten> {};

TEST_P(MediaRead, FromFilesOfOtherSystems) {
  const ImportResult r = clipFormatById(GetParam().format)->importBytes(GetParam().bytes);
  for (const ImportProblem& p : r.problems) ADD_FAILURE() << ::testing::PrintToString(p);
  std::vector<std::string> media;
  for (const ClipRecord& c : clipsOf(r.list)) media.push_back(c.mediaFile());
  EXPECT_EQ(media, GetParam().media);
}

std::string xmlClip(const std::string& name, const std::string& inside) {
  return "<clip id=\"" + name + "\"><name>" + name +
         "</name><duration>25</duration><rate><timebase>25</timebase></rate><in>0</in><out>25</"
         "out>" +
         inside + "</clip>\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, MediaRead,
    ::testing::Values(
        HandWritten{
            "aleSourceFileInAnotherPlace",
            "ale",
            "Heading\nFIELD_DELIM\tTABS\nFPS\t25\n\nColumn\nSource File\tName\tStart\tEnd\n\n"
            "Data\n/m/a.mov\ta\t00:00:01:00\t00:00:02:00\n\tb\t00:00:03:00\t00:00:04:00\n",
            {"/m/a.mov", ""}},
        HandWritten{"edlSourceFileOfEachEventItsOwn",
                    "edl",
                    "TITLE: t\nFCM: NON-DROP FRAME\n\n"
                    "001  A001     V     C        00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                    "* FROM CLIP NAME: a\n*source file: /m/a.mov\n"
                    "002  A001     V     C        00:00:03:00 00:00:04:00 01:00:01:00 01:00:02:00\n"
                    "* FROM CLIP NAME: b\n",
                    {"/m/a.mov", ""}},
        HandWritten{"edlSourceFileThatIsNoPathIsNoMediaFile",
                    "edl",
                    "TITLE: t\nFCM: NON-DROP FRAME\n\n"
                    "001  A001     V     C        00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                    "* FROM CLIP NAME: a\n* SOURCE FILE: A001.mov\n"
                    "002  A001     V     C        00:00:03:00 00:00:04:00 01:00:01:00 01:00:02:00\n"
                    "* FROM CLIP NAME: b\n* SOURCE FILE: D:/Clips/b.mxf\n",
                    {"", "D:/Clips/b.mxf"}},
        HandWritten{
            "xmlFileUrlsOfEveryForm",
            "xml",
            kXmlHead + "<bin><children>\n" +
                xmlClip("a",
                        "<file id=\"f1\"><pathurl>file:///Users/x/b%20c.mov</pathurl></file>") +
                xmlClip(
                    "b",
                    "<file "
                    "id=\"f2\"><pathurl>file://localhost/D:/Clips/%D0%90.mxf</pathurl></file>") +
                xmlClip(
                    "c",
                    "<file id=\"f3\"><pathurl>file://localhost/m/a%2fb%25.mov</pathurl></file>") +
                xmlClip("d", "<file id=\"f4\"><name>n</name></file>") +
                "</children></bin></xmeml>\n",
            {"/Users/x/b c.mov", "D:\\Clips\\А.mxf", "/m/a/b%.mov", ""}},
        HandWritten{"xmlFileInsideTheMasterClipsMedia",
                    "xml",
                    kXmlHead + "<bin><children>\n" +
                        xmlClip("a",
                                "<media><video><track><clipitem><file id=\"f1\"><pathurl>"
                                "file://localhost/m/a.mov</pathurl></file></clipitem></track>"
                                "</video></media>") +
                        "</children></bin></xmeml>\n",
                    {"/m/a.mov"}},
        HandWritten{
            "xmlTimelineWithTheFileGivenOnceAndThenByItsId",
            "xml",
            kXmlHead + "<sequence><rate><timebase>25</timebase></rate><media><video><track>\n"
                       "<clipitem id=\"i1\"><name>a</name><in>0</in><out>25</out><file id=\"f1\">"
                       "<pathurl>file://localhost/m/a.mov</pathurl></file></clipitem>\n"
                       "<clipitem id=\"i2\"><name>b</name><in>25</in><out>50</out><file id=\"f1\"/>"
                       "</clipitem>\n</track></video></media></sequence></xmeml>\n",
            {"/m/a.mov", "/m/a.mov"}}),
    [](const auto& info) { return std::string(info.param.meaning); });

}  // namespace
}  // namespace marnock
