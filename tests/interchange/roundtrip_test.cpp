// Awkward texts and times through every format: a list exported and read back gives the same
// reel, name, IN, OUT and comment, apart from the tab or line break a one-line format writes
// as a space (with its warning) and the line break every import reads as a space.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "interchange/formats.h"

namespace marnock {

// Shows a refused line by its data (interchange_test.cpp).
void PrintTo(const ImportProblem& p, std::ostream* os);

namespace {

// Times are frame counts at 25 frames a second: 60 * 60 * 25 = 90000 for an hour, so the 250 used
// below is 00:00:10:00.
constexpr int kHour = 90000;
constexpr int kDay = 24 * kHour;

// Holds pointers to string literals, so copying a case into the test parameters stays cheap and
// valid, but a text can't hold a zero byte.
struct Awkward {
  const char* meaning;
  const char* reel;
  const char* name;
  int in;
  // The first frame after the clip: 250 to 375 covers 125 frames, and 500 to 500 covers none.
  int out;
  const char* comment;
};

// Found by GoogleTest through the argument's namespace; without it a failing case would be shown
// as the raw bytes of the struct.
void PrintTo(const Awkward& a, std::ostream* os) { *os << a.meaning; }

// Each row changes one thing and keeps the rest ordinary, so a failure points to its cause. The
// time rows sit on the edges: kDay - 1 is 2159999, the last frame before 24:00:00:00, and 2250000
// is 25 hours exactly.
const Awkward kAwkward[] = {
    {"quoteAndCommaInTheFirstReel", "Tape 1, 12\" reel", "a", 250, 375, "x"},
    {"commasEverywhere", "A, B", "x, y", 250, 375, "one, two, three"},
    {"quotesAtTheStart", "\"Reel", "\"name\" first", 250, 375, "\""},
    {"quotesInTheMiddle", "12\" reel", "he said \"hi\" there", 250, 375, "a \"b\" c"},
    {"quotesAtTheEnd", "reel\"", "name\"", 250, 375, "comment \"quoted\""},
    {"tabsInside", "a\tb", "n\tm", 250, 375, "c\td"},
    {"tabsAtTheEnds", "\treel", "name\t", 250, 375, "\tc\t"},
    {"semicolons", "a;b", "c;d;e", 250, 375, ";"},
    {"cyrillic", "Кассета №1", "Дубль «ёлка»", 250, 375, "Ёжик, «в тумане»"},
    {"spacesAtTheEnds", " reel ", "  name", 250, 375, "comment  "},
    {"onlySpaces", " ", "  ", 250, 375, "   "},
    {"emptyFields", "", "", 250, 375, ""},
    {"headingWordsOfTheDelimitedLists", "Tape", "Name", 250, 375, "Comment"},
    {"headingWordsOfAvid", "Data", "Heading", 250, 375, "Column"},
    {"linesOfAnEdl", "FCM: DROP FRAME", "* REEL: other", 250, 375, "TITLE: x"},
    {"numbersAsTexts", "001", "002", 250, 375, "00:00:01:00"},
    {"lineBreakInTheComment", "R", "n", 250, 375, "first\nsecond"},
    {"crLfInTheComment", "R", "n", 250, 375, "first\r\nsecond"},
    {"crInTheName", "R", "one\rtwo", 250, 375, ""},
    {"timeCodesAtZero", "R", "n", 0, 1, ""},
    {"lastFrameOfTheDay", "R", "n", kDay - 1, kDay, ""},
    {"fromTwentyFourHoursOn", "R", "n", kDay, kDay + kHour - 1, ""},
    {"upToTheLastFrameAllowed", "R", "n", kDay, 2250000, ""},
    {"clipOfNoFrames", "R", "n", 500, 500, ""},
};

/// Whether the format keeps each text on one line, writing a tab or line break as a space.
bool oneLineFormat(std::string_view id) { return id == "ale" || id == "edl"; }

/// text as the import gives it back: a one-line format wrote each tab and line break as a
/// space; in the others the line break comes back and is read as one space (CR LF too).
std::string asWritten(std::string_view id, std::string text) {
  if (oneLineFormat(id)) {
    // Works character by character, so CR LF becomes two spaces here: "first\r\nsecond" is
    // expected back with two spaces between the words, where the other formats give one.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
  }
  std::string read;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Steps over the CR of a CR LF pair so that only its LF adds a space. The bound check lets a
    // CR at the very end count as a break of its own.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    read += text[i] == '\r' || text[i] == '\n' ? ' ' : text[i];
  }
  return read;
}

// Leaves tabs out, unlike breaksALine: formats that aren't one-line bring a tab back unchanged, so
// it must not count as a replaced line break.
bool holdsALineBreak(const Awkward& a) {
  for (const std::string_view t : {a.reel, a.name, a.comment})
    if (t.find_first_of("\r\n") != std::string_view::npos) return true;
  return false;
}

// Tells whether a one-line format has something to replace, which is when its export has to warn.
bool breaksALine(const Awkward& a) {
  for (const std::string_view t : {a.reel, a.name, a.comment})
    if (t.find_first_of("\t\r\n") != std::string_view::npos) return true;
  return false;
}

class AwkwardRoundTrip : public ::testing::TestWithParam<std::tuple<std::string_view, Awkward>> {};

TEST_P(AwkwardRoundTrip, givesBackTheSameClips) {
  const auto& [id, a] = GetParam();
  const ClipFormat* format = clipFormatById(id);
  // Stops the test here, since format is dereferenced below.
  ASSERT_NE(format, nullptr);
  // The awkward clip comes first, where the readers decide how to read the file, and an
  // ordinary one after it.
  ClipList list;
  list.assign({ClipRecord(a.reel, a.name, a.in, a.out, a.comment),
               ClipRecord("A002", "next", 1000, 1100, "after")});
  // The title is awkward too, with Cyrillic letters, a comma and quotation marks, so a format that
  // writes it must keep it from disturbing the clips.
  const ExportResult e = format->exportList(list, "Съёмка, «1»");
  // The warning is expected once for the whole export, not once per character: tabsAtTheEnds has
  // four tabs replaced and still gives one.
  const bool replaced =
      std::count(e.warnings.begin(), e.warnings.end(), ExportWarning::CharacterReplaced) == 1;
  EXPECT_EQ(replaced, oneLineFormat(id) && breaksALine(a));

  const ImportResult back = format->importBytes(e.bytes);
  // Reports every refused line and goes on, so the comparisons below still run.
  for (const ImportProblem& p : back.problems) ADD_FAILURE() << ::testing::PrintToString(p);
  // Must stop on a wrong count, because both clips are indexed below. The exported bytes are shown
  // to tell a writing error from a reading one.
  ASSERT_EQ(back.list.clipCount(), 2) << e.bytes;
  // Only the import of a format that kept the break can report it; in a one-line format the export
  // has already turned it into a space.
  EXPECT_EQ(back.lineBreaksReplaced, !oneLineFormat(id) && holdsALineBreak(a));
  const ClipRecord& c = back.list[0];
  EXPECT_EQ(c.reel(), asWritten(id, a.reel)) << e.bytes;
  EXPECT_EQ(c.name(), asWritten(id, a.name)) << e.bytes;
  EXPECT_EQ(c.inPoint(), a.in) << e.bytes;
  EXPECT_EQ(c.outPoint(), a.out) << e.bytes;
  EXPECT_EQ(c.comment(), asWritten(id, a.comment)) << e.bytes;
  // Compared as a whole record, this catches an awkward text that spills over into the next clip.
  EXPECT_EQ(back.list[1], list[1]) << e.bytes;
}

// Combine runs each of the 24 rows through each of the 5 formats, 120 tests in all.
INSTANTIATE_TEST_SUITE_P(EveryFormat, AwkwardRoundTrip,
                         ::testing::Combine(::testing::Values("csv", "txt", "ale", "edl", "xml"),
                                            ::testing::ValuesIn(kAwkward)),
                         [](const auto& info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and needs them unique, which limits what a meaning may be.
                           return std::string(std::get<0>(info.param)) + "_" +
                                  std::get<1>(info.param).meaning;
                         });

// ---------------------------------------------------------------- files written by hand

struct HandWritten {
  const char* meaning;
  const char* format;
  std::string bytes;
  // The clips expected, in file order, without the last record that the list itself holds.
  std::vector<ClipRecord> clips;
};

void PrintTo(const HandWritten& h, std::ostream* os) { *os << h.meaning; }

class HandWrittenFile : public ::testing::TestWithParam<HandWritten> {};

TEST_P(HandWrittenFile, isReadWithTheRightSeparator) {
  const ImportResult r = clipFormatById(GetParam().format)->importBytes(GetParam().bytes);
  for (const ImportProblem& p : r.problems) ADD_FAILURE() << ::testing::PrintToString(p);
  // records() ends with one record more than the file's clips, so the last is left out of the
  // comparison.
  EXPECT_EQ(std::vector<ClipRecord>(r.list.records().begin(), r.list.records().end() - 1),
            GetParam().clips);
}

// The delimited lines run reel, IN, OUT, name, comment, and their OUT is the last frame included:
// 00:00:14:24 is frame 374, read as 375. The EDL's OUT is already the frame after, 00:00:15:00. A
// quote inside an unquoted field is plain text, while a doubled one in a quoted field stands for
// one. In the EDL, a name line ending in a space gives an empty name, and one without it leaves
// the event number, "002".
INSTANTIATE_TEST_SUITE_P(
    Separators, HandWrittenFile,
    ::testing::Values(
        HandWritten{"tabsWithACommaAndAQuoteBeforeThem",
                    "txt",
                    "Tape 1, 12\" reel\t00:00:10:00\t00:00:14:24\tShot 1\tnice\r\n",
                    {ClipRecord("Tape 1, 12\" reel", "Shot 1", 250, 375, "nice")}},
        HandWritten{"tabsWithAQuoteInTheName",
                    "txt",
                    "A001\t00:00:10:00\t00:00:14:24\tsaid \"a, b\t00:00:00:00\r\n",
                    {ClipRecord("A001", "said \"a, b", 250, 375, "00:00:00:00")}},
        HandWritten{"semicolonsAfterAQuoteInsideAField",
                    "csv",
                    "12\" reel;00:00:10:00;00:00:14:24;Shot 1;nice\r\n",
                    {ClipRecord("12\" reel", "Shot 1", 250, 375, "nice")}},
        HandWritten{"semicolonsWithAQuotedFieldHoldingCommas",
                    "csv",
                    "\"A, 1\";00:00:10:00;00:00:14:24;\"x \"\"y\"\", z\";\r\n",
                    {ClipRecord("A, 1", "x \"y\", z", 250, 375, "")}},
        HandWritten{"commasWithQuotedSemicolonsAndTabs",
                    "csv",
                    "\"a;b;c\",00:00:10:00,00:00:14:24,\"\t;\t\",\r\n",
                    {ClipRecord("a;b;c", "\t;\t", 250, 375, "")}},
        HandWritten{"commasInATextFileWithoutATab",
                    "txt",
                    "A001,00:00:10:00,00:00:14:24,Shot 1,nice\r\n",
                    {ClipRecord("A001", "Shot 1", 250, 375, "nice")}},
        HandWritten{
            "edlEventsWithEmptyClipNames",
            "edl",
            "TITLE: t\r\nFCM: NON-DROP FRAME\r\n\r\n"
            "001  AX       AA/V  C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\r\n"
            "* FROM CLIP NAME: \r\n"
            "002  AX       AA/V  C        00:00:20:00 00:00:25:00 01:00:05:00 01:00:10:00\r\n"
            "* FROM CLIP NAME:\r\n",
            {ClipRecord("AX", "", 250, 375, ""), ClipRecord("AX", "002", 500, 625, "")}}),
    [](const auto& info) { return std::string(info.param.meaning); });

}  // namespace
}  // namespace marnock
