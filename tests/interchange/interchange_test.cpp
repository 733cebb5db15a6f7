// The interchange formats: exact round trips, the bytes each writes, files as other
// editing systems write them, damaged files and the checks every imported clip passes.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cancellingprogress.h"
#include "file/cp1251.h"
#include "interchange/formats.h"
#include "testfiles.h"

namespace marnock {
namespace {

constexpr int kHour = 90000;

}  // namespace

void PrintTo(const ImportProblem& p, std::ostream* os) {
  *os << "{" << p.line << ", " << static_cast<int>(p.fault) << ", \"" << p.detail << "\"}";
}

namespace {

ClipRecord clip(std::string reel, std::string name, int in, int out, std::string comment = {}) {
  return ClipRecord(std::move(reel), std::move(name), in, out, std::move(comment));
}

/// prefix followed by the number (appended: GCC 12 falsely warns of "literal" + string).
std::string numbered(std::string prefix, int i) { return prefix.append(std::to_string(i)); }

ClipList listOf(std::vector<ClipRecord> clips) {
  ClipList list;
  list.assign(std::move(clips));
  return list;
}

/// Cyrillic, empty comments, the last valid frame, one-frame clips and the texts that need
/// quoting in a comma-separated file.
ClipList sampleList() {
  return listOf({
      clip("Кассета 1", "Первый дубль", 10 * kHour, 10 * kHour + 125, "Крупный план, «ёлка»"),
      clip("A002", "empty comment", 3600, 3700),
      clip("A003", "last frame", 2249999, 2250000, "24:59:59:24"),
      clip("A004", "one frame at zero", 0, 1, "он \"в кавычках\""),
      clip("a_5", "commas, in name", 25, 26, "comment; with; semicolons"),
  });
}

std::vector<ClipRecord> clipsOf(const ClipList& list) {
  return std::vector<ClipRecord>(list.records().begin(), list.records().end() - 1);
}

const ClipFormat& format(std::string_view id) {
  const ClipFormat* f = clipFormatById(id);
  EXPECT_NE(f, nullptr) << id;
  return *f;
}

// ---------------------------------------------------------------- round trips

class RoundTrip : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RoundTrip, givesBackEveryClipExactly) {
  const ClipFormat& f = format(GetParam());
  const ClipList list = sampleList();
  const ExportResult e = f.exportList(list, "Съёмка 1");
  const ImportResult back = f.importBytes(e.bytes);
  EXPECT_TRUE(back.problems.empty()) << ::testing::PrintToString(back.problems.front());
  EXPECT_EQ(clipsOf(back.list), clipsOf(list));
}

TEST_P(RoundTrip, warnsOnceOfTimesFromTwentyFourHours) {
  const ExportResult e = format(GetParam()).exportList(sampleList(), "t");
  EXPECT_EQ(std::count(e.warnings.begin(), e.warnings.end(), ExportWarning::TimeFromDay), 1);
}

TEST_P(RoundTrip, listWithinOneDayWarnsOfNothing) {
  const ClipList list = listOf({clip("A001", "a", 100, 200, "x"), clip("A002", "b", 300, 400)});
  EXPECT_TRUE(format(GetParam()).exportList(list, "t").warnings.empty());
}

TEST_P(RoundTrip, fullListOf32767Clips) {
  std::vector<ClipRecord> clips;
  for (int i = 0; i < kMaxClips; ++i)
    clips.push_back(clip(numbered("R", i % 40), numbered("клип ", i), i * 50, i * 50 + 1 + i % 49,
                         i % 3 ? "" : numbered("заметка ", i)));
  const ClipList list = listOf(std::move(clips));
  const ImportResult back =
      format(GetParam()).importBytes(format(GetParam()).exportList(list, "t").bytes);
  EXPECT_TRUE(back.problems.empty());
  ASSERT_EQ(back.list.clipCount(), kMaxClips);
  EXPECT_EQ(clipsOf(back.list), clipsOf(list));
}

// ---------------------------------------------------------------- a read asked to stop

/// The file of a full list in format id, made once per format.
const std::string& fullListFile(std::string_view id) {
  static std::map<std::string, std::string, std::less<>> files;
  auto it = files.find(id);
  if (it != files.end()) return it->second;
  std::vector<ClipRecord> clips;
  for (int i = 0; i < kMaxClips; ++i)
    clips.push_back(clip(numbered("R", i % 40), numbered("клип ", i), i * 50, i * 50 + 20,
                         numbered("заметка ", i)));
  return files.emplace(std::string(id), format(id).exportList(listOf(std::move(clips)), "t").bytes)
      .first->second;
}

struct Stop {
  std::string_view format;
  const char* stage;
  int cancelAt;  ///< thousandths; below 0: before the reading begins
};

class ImportStopped : public ::testing::TestWithParam<Stop> {};

TEST_P(ImportStopped, isCancelledWithNoClipAndNoProblem) {
  testing::CancellingProgress progress(GetParam().cancelAt);
  const ImportResult r =
      format(GetParam().format).importBytes(fullListFile(GetParam().format), &progress);
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(r.list.clipCount(), 0);
  EXPECT_TRUE(r.problems.empty());
  // It stopped where it was asked to, not after reading the whole file.
  EXPECT_LT(progress.done(),
            GetParam().cancelAt < 0 ? ReadProgress::kParseFrom + 10 : ReadProgress::kWhole);
}

std::vector<Stop> everyFormatStopped() {
  std::vector<Stop> stops;
  for (std::string_view f : {"csv", "txt", "ale", "edl", "xml"}) {
    stops.push_back({f, "beforeItBegins", -1});
    stops.push_back({f, "halfway", 600});
  }
  return stops;
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, ImportStopped, ::testing::ValuesIn(everyFormatStopped()),
                         [](const auto& info) {
                           return std::string(info.param.format) + "_" + info.param.stage;
                         });

TEST(XmlImportStopped, timelineWithoutMasterClipsIsCancelledToo) {
  // Read as a whole tree, not clip by clip as it comes.
  std::string x =
      "<?xml version=\"1.0\"?>\n<xmeml version=\"5\"><sequence><name>S</name>"
      "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><media><video><track>";
  for (int k = 0; k < 2000; ++k)
    x.append("<clipitem><name>")
        .append(numbered("item ", k))
        .append("</name><in>0</in><out>10</out><file><timecode><frame>")
        .append(std::to_string(k * 100))
        .append("</frame></timecode></file></clipitem>\n");
  x += "</track></video></media></sequence></xmeml>\n";
  ASSERT_GT(format("xml").importBytes(x).list.clipCount(), 0);
  for (int at : {-1, 600}) {
    testing::CancellingProgress progress(at);
    const ImportResult r = format("xml").importBytes(x, &progress);
    EXPECT_TRUE(r.cancelled) << at;
    EXPECT_EQ(r.list.clipCount(), 0) << at;
  }
}

TEST_P(RoundTrip, progressRunToItsEndGivesWhatAPlainImportGives) {
  testing::CancellingProgress progress(ReadProgress::kWhole + 1);
  const std::string& bytes = fullListFile(GetParam());
  const ImportResult r = format(GetParam()).importBytes(bytes, &progress);
  EXPECT_FALSE(r.cancelled);
  EXPECT_EQ(progress.done(), ReadProgress::kWhole);
  // Told along the way, not only at the end.
  EXPECT_GT(progress.reports(), 10);
  ASSERT_EQ(r.list.clipCount(), kMaxClips);
  EXPECT_EQ(clipsOf(r.list), clipsOf(format(GetParam()).importBytes(bytes).list));
}

TEST_P(RoundTrip, emptyListGivesNoClip) {
  const ImportResult back =
      format(GetParam()).importBytes(format(GetParam()).exportList({}, "t").bytes);
  EXPECT_TRUE(back.list.empty());
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RoundTrip,
                         ::testing::Values("csv", "txt", "ale", "edl", "xml"),
                         [](const auto& info) { return std::string(info.param); });

// ---------------------------------------------------------------- the bytes written

TEST(PremiereCsv, writesPremiereOrderWithLastFrameAsOutAndQuotes) {
  const ClipList list =
      listOf({clip("Кассета", "a, b", 250, 375, "он \"да\""), clip("T2", "c", 0, 1)});
  EXPECT_EQ(format("csv").exportList(list, "t").bytes,
            "\xEF\xBB\xBF"
            "Кассета,00:00:10:00,00:00:14:24,\"a, b\",\"он \"\"да\"\"\"\r\n"
            "T2,00:00:00:00,00:00:00:00,c,\r\n");
}

TEST(PremiereTab, writesTabsAndQuotesOnlyWhatATabWouldSplit) {
  const ClipList list = listOf({clip("T1", "a, \"b\"", 250, 375, "x\ty")});
  EXPECT_EQ(format("txt").exportList(list, "t").bytes,
            "\xEF\xBB\xBFT1\t00:00:10:00\t00:00:14:24\ta, \"b\"\t\"x\ty\"\r\n");
}

TEST(PremiereCsv, clipOfNoFramesAtZeroIsWrittenWithAWarning) {
  const ExportResult e = format("csv").exportList(listOf({clip("T", "n", 0, 0)}), "t");
  EXPECT_EQ(e.warnings, std::vector<ExportWarning>{ExportWarning::EmptyClipAtZero});
}

TEST(PremiereCsv, clipOfNoFramesElsewhereComesBackExactly) {
  const ClipList list = listOf({clip("T", "n", 500, 500)});
  const ExportResult e = format("csv").exportList(list, "t");
  EXPECT_TRUE(e.warnings.empty());
  EXPECT_EQ(clipsOf(format("csv").importBytes(e.bytes).list), clipsOf(list));
}

TEST(AvidAle, writesHeadingColumnsAndEndAsFirstFrameAfter) {
  const ClipList list =
      listOf({clip("Кассета", "Имя", 250, 375, "заметка"), clip("T2", "b", 0, 1)});
  EXPECT_EQ(format("ale").exportList(list, "t").bytes,
            "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tPAL\r\nAUDIO_FORMAT\t48khz\r\n"
            "FPS\t25\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tTape\tComments\r\n\r\nData\r\n"
            "Имя\tVA1A2\t00:00:10:00\t00:00:15:00\tКассета\tзаметка\r\n"
            "b\tVA1A2\t00:00:00:00\t00:00:00:01\tT2\t\r\n");
}

TEST(AvidAle, tabOrLineBreakInATextIsASpaceWithOneWarning) {
  const ClipList list = listOf({clip("T", "a\tb", 0, 10, "x\ny"), clip("T", "c\rd", 20, 30)});
  const ExportResult e = format("ale").exportList(list, "t");
  EXPECT_EQ(e.warnings, std::vector<ExportWarning>{ExportWarning::CharacterReplaced});
  const ImportResult back = format("ale").importBytes(e.bytes);
  ASSERT_EQ(back.list.clipCount(), 2);
  EXPECT_EQ(back.list[0].name(), "a b");
  EXPECT_EQ(back.list[0].comment(), "x y");
}

// Texts longer than the sixteen bytes the scans look at in one step, with the bytes that
// need quoting or replacing first, past the first step, several in one text and last.
struct LongText {
  const char* name;
  std::string text;
  std::string csv;        ///< the field as the comma-separated list writes it
  std::string txt;        ///< as the tab-delimited list writes it
  std::string oneLine;    ///< as ALE and EDL write it
  bool replaced = false;  ///< whether ALE and EDL warn of a replaced character
};

void PrintTo(const LongText& t, std::ostream* os) { *os << t.name; }

std::vector<LongText> longTexts() {
  return {
      {"tabPastTheFirstStepAndBreaksAndQuotesAfter", "Интервью\tс режиссёром,\r\nдубль \"3\"\n",
       "\"Интервью\tс режиссёром,\r\nдубль \"\"3\"\"\n\"",
       "\"Интервью\tс режиссёром,\r\nдубль \"\"3\"\"\n\"", "Интервью с режиссёром,  дубль \"3\" ",
       true},
      {"commaAndQuotesOnlyFarIn", "долгий комментарий без знаков, потом \"цитата\"",
       "\"долгий комментарий без знаков, потом \"\"цитата\"\"\"",
       "долгий комментарий без знаков, потом \"цитата\"",
       "долгий комментарий без знаков, потом \"цитата\"", false},
      {"nothingToQuoteNorReplace", "Интервью с режиссёром дубль 3 план общий",
       "Интервью с режиссёром дубль 3 план общий", "Интервью с режиссёром дубль 3 план общий",
       "Интервью с режиссёром дубль 3 план общий", false},
      {"tabAsTheLastByte", "aaaaaaaaaaaaaaaaaaaa\t", "\"aaaaaaaaaaaaaaaaaaaa\t\"",
       "\"aaaaaaaaaaaaaaaaaaaa\t\"", "aaaaaaaaaaaaaaaaaaaa ", true},
      {"quotesOnlyFirstInALongText", "\"цитата\" и долгий текст после неё",
       "\"\"\"цитата\"\" и долгий текст после неё\"", "\"\"\"цитата\"\" и долгий текст после неё\"",
       "\"цитата\" и долгий текст после неё", false},
  };
}

class LongTextExport : public ::testing::TestWithParam<LongText> {};

TEST_P(LongTextExport, isQuotedInTheDelimitedListsAndOnOneLineInAleAndEdl) {
  const LongText& t = GetParam();
  const ClipList list = listOf({clip("R", "n", 0, 10, t.text)});
  const std::string bom = "\xEF\xBB\xBF";
  EXPECT_EQ(format("csv").exportList(list, "t").bytes,
            bom + "R,00:00:00:00,00:00:00:09,n," + t.csv + "\r\n");
  EXPECT_EQ(format("txt").exportList(list, "t").bytes,
            bom + "R\t00:00:00:00\t00:00:00:09\tn\t" + t.txt + "\r\n");
  const std::vector<ExportWarning> warned =
      t.replaced ? std::vector<ExportWarning>{ExportWarning::CharacterReplaced}
                 : std::vector<ExportWarning>{};
  const ExportResult ale = format("ale").exportList(list, "t");
  EXPECT_TRUE(
      ale.bytes.ends_with("Data\r\nn\tVA1A2\t00:00:00:00\t00:00:00:10\tR\t" + t.oneLine + "\r\n"))
      << ale.bytes;
  EXPECT_EQ(ale.warnings, warned);
  const ExportResult edl = format("edl").exportList(list, "t");
  EXPECT_TRUE(edl.bytes.ends_with("* COMMENT: " + t.oneLine + "\r\n\r\n")) << edl.bytes;
  EXPECT_EQ(edl.warnings, warned);
}

INSTANTIATE_TEST_SUITE_P(Texts, LongTextExport, ::testing::ValuesIn(longTexts()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CmxEdl, writesCutsWithRecordTimesEndToEndAndTheFullTextsInComments) {
  const ClipList list =
      listOf({clip("Кассета 1", "Имя", 250, 375, "заметка"), clip("REEL_2", "b", 1000, 1001)});
  const ExportResult e = format("edl").exportList(list, "Съёмка");
  EXPECT_EQ(e.bytes,
            "TITLE: Съёмка\r\nFCM: NON-DROP FRAME\r\n\r\n"
            "001  KASSETA1 AA/V  C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\r\n"
            "* FROM CLIP NAME: Имя\r\n* REEL: Кассета 1\r\n* COMMENT: заметка\r\n\r\n"
            "002  REEL_2   AA/V  C        00:00:40:00 00:00:40:01 01:00:05:00 01:00:05:01\r\n"
            "* FROM CLIP NAME: b\r\n* REEL: REEL_2\r\n\r\n");
  EXPECT_EQ(e.warnings, std::vector<ExportWarning>{ExportWarning::ReelShortened});
}

struct ReelCase {
  const char* meaning;
  std::vector<std::string> reels;  ///< one clip each, in this order
  std::vector<std::string> fields;
};

void PrintTo(const ReelCase& c, std::ostream* os) { *os << c.meaning; }

class EdlReelField : public ::testing::TestWithParam<ReelCase> {};

TEST_P(EdlReelField, distinctReelsGetDistinctFieldsAndComeBackInFull) {
  std::vector<ClipRecord> clips;
  for (const std::string& reel : GetParam().reels)
    clips.push_back(clip(reel, numbered("n", static_cast<int>(clips.size())), 0, 5));
  const ClipList list = listOf(clips);
  const ExportResult e = format("edl").exportList(list, "t");
  std::vector<std::string> fields;
  for (int i = 0; i < list.clipCount(); ++i) {
    const std::size_t at = e.bytes.find(numbered(i < 9 ? "\n00" : "\n0", i + 1));
    ASSERT_NE(at, std::string::npos);
    fields.push_back(e.bytes.substr(at + 6, e.bytes.find(' ', at + 6) - at - 6));
  }
  EXPECT_EQ(fields, GetParam().fields);
  // Each mapping is named once, in the order first met.
  std::vector<ReelMapping> mappings;
  for (std::size_t i = 0; i < fields.size(); ++i)
    if (fields[i] != GetParam().reels[i] &&
        std::none_of(mappings.begin(), mappings.end(),
                     [&](const ReelMapping& m) { return m.reel == GetParam().reels[i]; }))
      mappings.push_back({GetParam().reels[i], fields[i]});
  EXPECT_EQ(e.reelMappings, mappings);
  EXPECT_EQ(e.warnings.empty(), mappings.empty());
  // The same list, the same file.
  EXPECT_EQ(format("edl").exportList(list, "t").bytes, e.bytes);
  EXPECT_EQ(clipsOf(format("edl").importBytes(e.bytes).list), clips);
}

INSTANTIATE_TEST_SUITE_P(
    Mapped, EdlReelField,
    ::testing::Values(
        ReelCase{"fittingReelsStay", {"A001", "REEL_2", "B"}, {"A001", "REEL_2", "B"}},
        ReelCase{"cyrillicReelsInLatinLetters",
                 {"Кассета 1", "Кассета 2", "Кассета 1", "Съёмка"},
                 {"KASSETA1", "KASSETA2", "KASSETA1", "SEMKA"}},
        ReelCase{"longReelsWithTheSameStartAreNumbered",
                 {"VERYLONGREEL1", "VERYLONGREEL2", "VERYLONGREEL1"},
                 {"VERYLONG", "VERYLON1", "VERYLONG"}},
        ReelCase{"shortFormOfAReelThatFitsIsNumbered", {"a_5", "A_5"}, {"A_51", "A_5"}},
        ReelCase{"reelsNamedLikeBlackAreMapped",
                 {"BL", "BLK", "black", "BLACK"},
                 {"BL1", "BLK1", "BLACK1", "BLACK2"}},
        ReelCase{"emptyReelIsAxUnlessTaken", {"", "AX", "кадр №7"}, {"AX1", "AX", "KADR7"}},
        ReelCase{"reelOfNoLetterTheFieldAllows", {"№ 1/2", "***"}, {"12", "R"}}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(CmxEdl, reelThatFitsTheFieldWarnsOfNothing) {
  const ExportResult e = format("edl").exportList(listOf({clip("A001_B2", "n", 0, 5)}), "t");
  EXPECT_TRUE(e.warnings.empty());
}

TEST(CmxEdl, longReelIsShortenedInTheFieldAndWarnedOnceForManyClips) {
  std::vector<ClipRecord> clips;
  for (int i = 0; i < 20; ++i) clips.push_back(clip("VERYLONGREEL", numbered("n", i), 0, 5));
  const ExportResult e = format("edl").exportList(listOf(clips), "t");
  EXPECT_NE(e.bytes.find("001  VERYLONG AA/V"), std::string::npos);
  EXPECT_EQ(e.warnings, std::vector<ExportWarning>{ExportWarning::ReelShortened});
  EXPECT_EQ(format("edl").importBytes(e.bytes).list[0].reel(), "VERYLONGREEL");
}

TEST(CmxEdl, moreThan999EventsAreNumberedOnWithAWarning) {
  std::vector<ClipRecord> clips;
  for (int i = 0; i < 1000; ++i) clips.push_back(clip("A", numbered("n", i), 0, 5));
  const ExportResult e = format("edl").exportList(listOf(clips), "t");
  EXPECT_NE(e.bytes.find("\r\n1000  A "), std::string::npos);
  EXPECT_NE(std::find(e.warnings.begin(), e.warnings.end(), ExportWarning::EventNumbersBeyond999),
            e.warnings.end());
}

TEST(FinalCutXml, writesMasterClipsInABinAndASequenceOfTheSameName) {
  const ClipList list =
      listOf({clip("Кассета", "A & B", 250, 375, "<заметка>"), clip("T2", "b", 1000, 1010)});
  const std::string x = format("xml").exportList(list, "Съёмка").bytes;
  for (const char* part : {
           "<xmeml version=\"5\">",
           "<bin>\n    <name>Съёмка</name>",
           "<clip id=\"masterclip-1\"><name>A &amp; B</name><duration>125</duration>",
           "<in>0</in><out>125</out>",
           "<lognote>&lt;заметка&gt;</lognote>",
           "<string>00:00:10:00</string><frame>250</frame><displayformat>NDF</displayformat>"
           "<reel><name>Кассета</name></reel>",
           "<sequence id=\"sequence-1\">\n    <name>Съёмка</name>\n    <duration>135</duration>",
           "<start>125</start><end>135</end><in>0</in><out>10</out>",
           "<masterclipid>masterclip-2</masterclipid>",
       })
    EXPECT_NE(x.find(part), std::string::npos) << part;
}

TEST(FinalCutXml, controlCharacterIsASpaceWithAWarningAndALineBreakIsReadAsOne) {
  const ClipList list = listOf({clip("T",
                                     "a\x01"
                                     "b",
                                     0, 10, "line\r\nnext")});
  const ExportResult e = format("xml").exportList(list, "t");
  EXPECT_EQ(e.warnings, std::vector<ExportWarning>{ExportWarning::CharacterReplaced});
  const ImportResult back = format("xml").importBytes(e.bytes);
  ASSERT_EQ(back.list.clipCount(), 1);
  EXPECT_EQ(back.list[0].name(), "a b");
  // The line break is written as it is and read as a space.
  EXPECT_EQ(back.list[0].comment(), "line next");
  EXPECT_TRUE(back.lineBreaksReplaced);
}

/// text (UTF-8) as UTF-16 with its byte order mark, little- or big-endian.
std::string utf16Of(std::string_view text, bool little) {
  std::string out = little ? "\xFF\xFE" : "\xFE\xFF";
  auto put = [&](unsigned u) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    out += little ? lo : hi;
    out += little ? hi : lo;
  };
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    unsigned cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += static_cast<std::size_t>(len);
    if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

TEST_P(RoundTrip, utf16WithAByteOrderMarkIsReadBothWays) {
  const ClipFormat& f = format(GetParam());
  ClipList list = sampleList();
  std::vector<ClipRecord> clips = clipsOf(list);
  clips.push_back(clip("R", "emoji \xF0\x9F\x8E\xAC", 100, 200));
  list.assign(clips);
  std::string text = f.exportList(list, "t").bytes;
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.erase(0, 3);
  const std::size_t declared = text.find("encoding=\"UTF-8\"");
  if (declared != std::string::npos) text.replace(declared, 16, "encoding=\"UTF-16\"");
  for (const bool little : {true, false}) {
    const ImportResult back = f.importBytes(utf16Of(text, little));
    EXPECT_TRUE(back.problems.empty()) << little;
    EXPECT_EQ(clipsOf(back.list), clips) << little;
  }
}

TEST(TextOfAFile, loneSurrogateInUtf16IsTheReplacementCharacterAndAnOddLastByteIsDropped) {
  const std::string csv =
      utf16Of("A,00:00:01:00,00:00:01:24,n", true) + std::string("\x00\xD8\n\x00", 4) + "x";
  const ImportResult r = format("csv").importBytes(csv);
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), 1);
  EXPECT_EQ(r.list[0].name(), "n\uFFFD");
  EXPECT_EQ(r.list[0].inPoint(), 25);
}

// ---------------------------------------------------------------- files of other systems

struct Foreign {
  const char* name;
  const char* format;
  std::string bytes;
  std::vector<ClipRecord> clips;
};

void PrintTo(const Foreign& f, std::ostream* os) { *os << f.name; }

class ForeignFile : public ::testing::TestWithParam<Foreign> {};

TEST_P(ForeignFile, readsTheClips) {
  const ImportResult r = format(GetParam().format).importBytes(GetParam().bytes);
  for (const ImportProblem& p : r.problems) ADD_FAILURE() << ::testing::PrintToString(p);
  EXPECT_EQ(clipsOf(r.list), GetParam().clips);
}

const std::vector<ClipRecord> kTwo = {clip("A001", "Shot 1", 250, 375, "nice"),
                                      clip("A002", "Shot 2", 1000, 1100)};

INSTANTIATE_TEST_SUITE_P(
    AsWritten, ForeignFile,
    ::testing::Values(
        Foreign{"csvWithoutBomLfEnds", "csv",
                "A001,00:00:10:00,00:00:14:24,Shot 1,nice\nA002,00:00:40:00,00:00:43:24,Shot 2\n",
                kTwo},
        Foreign{"csvWithHeadingsInOtherOrderAndExtraColumns", "csv",
                "My log\r\n"
                "Clip Name,Scene,Tape Name,Out Point,In Point,Comment\r\n"
                "Shot 1,12,A001,00:00:14:24,00:00:10:00,nice\r\n"
                "\"Shot 2\",13,\"A002\",00:00:43:24,00:00:40:00,\r\n",
                kTwo},
        Foreign{"csvOfASpreadsheetWithSemicolonsAndSpaces", "csv",
                "A001; 00:00:10:00 ; 00:00:14:24;Shot 1;nice\r\n"
                "A002;00:00:40:00;00:00:43:24;Shot 2;\r\n",
                kTwo},
        Foreign{"csvInWindows1251",
                "csv",
                "\xCA\xE0\xF1\xF1\xE5\xF2\xE0,00:00:10:00,00:00:14:24,\xC8\xEC\xFF,\r\n",
                {clip("Кассета", "Имя", 250, 375)}},
        Foreign{"csvWithInAndDurationColumns",
                "csv",
                "Reel,Name,Start,Duration\nA001,Shot 1,00:00:10:00,00:00:05:00\n",
                {clip("A001", "Shot 1", 250, 375)}},
        Foreign{"csvWithALineBreakInAQuotedComment",
                "csv",
                "A001,00:00:10:00,00:00:14:24,Shot 1,\"two\r\nlines\"\r\n",
                {clip("A001", "Shot 1", 250, 375, "two lines")}},
        Foreign{"tabTextWithCrEnds", "txt",
                "A001\t00:00:10:00\t00:00:14:24\tShot 1\tnice\rA002\t00:00:40:00\t00:00:43:24\t"
                "Shot 2\t\r",
                kTwo},
        Foreign{"aleWithMoreColumnsInAnotherOrderAndTrailingTabs", "ale",
                "Heading\nFIELD_DELIM\tTABS\nVIDEO_FORMAT\tPAL\nAUDIO_FORMAT\t48khz\nFPS\t25\n\n"
                "Column\nTape\tStart\tEnd\tName\tTracks\tAuxTC1\tComments\t\n\nData\n"
                "A001\t00:00:10:00\t00:00:15:00\tShot 1\tV\t00:00:00:00\tnice\t\n"
                "A002\t00:00:40:00\t00:00:44:00\tShot 2\tA1A2\t00:00:00:00\t\t\n",
                kTwo},
        Foreign{
            "aleWithDurationInsteadOfEnd",
            "ale",
            "Heading\r\nFIELD_DELIM\tTABS\r\nFPS\t25.00\r\n\r\nColumn\r\nName\tStart\tDuration\t"
            "Tape\r\n\r\nData\r\nShot 1\t00:00:10:00\t00:00:05:00\tA001\r\n",
            {clip("A001", "Shot 1", 250, 375)}},
        Foreign{"aleAt25Point000WithItsHeadingOnOneLine", "ale",
                "Heading FIELD_DELIM TABS VIDEO_FORMAT 1080 FPS 25.000\r\n\r\nColumn\r\n"
                "Name\tStart\tEnd\tTape\tComments\r\n\r\nData\r\n"
                "Shot 1\t00:00:10:00\t00:00:15:00\tA001\tnice\r\n"
                "Shot 2\t00:00:40:00\t00:00:44:00\tA002\t\r\n",
                kTwo},
        Foreign{"aleAt25Point00WithBlanksInTheHeading", "ale",
                "Heading\nFIELD_DELIM TABS\nVIDEO_FORMAT  PAL\nFPS 25.00\n\nColumn\n"
                "Name\tStart\tEnd\tTape\tComments\n\nData\n"
                "Shot 1\t00:00:10:00\t00:00:15:00\tA001\tnice\n"
                "Shot 2\t00:00:40:00\t00:00:44:00\tA002\t\n",
                kTwo},
        Foreign{"edlWithoutReelCommentsAndWithSourceFileLines", "edl",
                "TITLE: Sequence 01\nFCM: NON-DROP FRAME\n\n"
                "001  A001     V     C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\n"
                "* FROM CLIP NAME: Shot 1\n* SOURCE FILE: A001\n* COMMENT: nice\n"
                "002  A002     V     C        00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\n"
                "M2   A002       025.0                00:00:40:00\n"
                "* FROM CLIP NAME: Shot 2\n",
                kTwo},
        Foreign{"edlEventsWithoutClipNamesAreNamedByTheirNumber",
                "edl",
                "TITLE: x\r\n001  A001 V C 00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\r\n"
                "002  A002 V C 00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\r\n",
                {clip("A001", "001", 250, 375), clip("A002", "002", 1000, 1100)}},
        Foreign{
            "xmlTimelineOnlyWithFilesGivenByIdAndMarksInTheMedia",
            "xml",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"4\">"
            "<sequence id=\"s\"><name>Seq</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc>"
            "</rate><media><video><track>"
            "<clipitem id=\"c1\"><name>Shot 1</name><in>50</in><out>175</out>"
            "<file id=\"f1\"><name>a.mov</name><duration>500</duration><timecode><string>"
            "00:00:08:00</string><frame>200</frame><reel><name>A001</name></reel>"
            "</timecode></file><logginginfo><lognote>nice</lognote></logginginfo></clipitem>"
            "<clipitem id=\"c2\"><name>Shot 2</name><in>0</in><out>100</out>"
            "<file id=\"f2\"><timecode><string>00:00:40:00</string><reel><name>A002</name>"
            "</reel></timecode></file></clipitem>"
            "<clipitem id=\"c3\"><name>Shot 1 again</name><in>0</in><out>10</out>"
            "<file id=\"f1\"/></clipitem>"
            "</track></video><audio><track><clipitem id=\"a1\"><name>Shot 1</name><in>50</in>"
            "<out>175</out><file id=\"f1\"/></clipitem></track></audio></media></sequence>"
            "</xmeml>",
            {clip("A001", "Shot 1", 250, 375, "nice"), clip("A002", "Shot 2", 1000, 1100),
             clip("A001", "Shot 1 again", 200, 210)}},
        Foreign{"xmlSequenceAfterTheBinIsPassedOverWhateverItHolds", "xml",
                "<?xml version=\"1.0\"?>\n<xmeml version=\"5\"><bin><name>B</name><children>\n"
                "<clip id=\"m1\"><name>Shot 1</name><duration>125</duration><rate><timebase>25"
                "</timebase></rate><logginginfo><lognote>nice</lognote></logginginfo><timecode>"
                "<frame>250</frame><reel><name>A001</name></reel></timecode></clip>\n"
                "</children></bin>\n<sequence id=\"s1\"><name>B</name>\n"
                "<!-- </sequence> in a comment --><?note </sequence>?>\n"
                "<media><video><track><clipitem id=\"c1\"><name>Nest</name>"
                "<sequence id=\"s2\"><name>inner</name><![CDATA[</sequence>]]><sequence/>"
                "</sequence><sequencer>x</sequencer></clipitem>\n"
                "<clipitem id=\"c2\"><name>Shot 9</name><in>0</in><out>5</out></clipitem>"
                "</track></video></media></sequence>\n"
                "<bin><name>C</name><children><clip id=\"m2\"><name>Shot 2</name><in>0</in>"
                "<out>100</out><timecode><string>00:00:40:00</string><reel><name>A002</name>"
                "</reel></timecode></clip></children></bin></xmeml>\n",
                kTwo},
        Foreign{"xmlInWindows1251",
                "xml",
                "<?xml version=\"1.0\" encoding=\"windows-1251\"?><xmeml version=\"5\"><bin>"
                "<children><clip id=\"a\"><name>\xC8\xEC\xFF</name><in>250</in><out>375</out>"
                "<logginginfo><lognote>\xF5\xEE\xF0\xEE\xF8\xEE</lognote></logginginfo>"
                "</clip></children></bin></xmeml>",
                {clip("", "Имя", 250, 375, "хорошо")}},
        Foreign{"xmlBatchCaptureClipsWithTimecodeOnTheClip",
                "xml",
                "<?xml version=\"1.0\"?><!DOCTYPE xmeml><xmeml version=\"1\"><bin><name>B</name>"
                "<children><clip id=\"x\"><name>Shot 1</name><duration>125</duration><rate><ntsc>"
                "FALSE</ntsc><timebase>25</timebase></rate><logginginfo><lognote>nice</lognote>"
                "<good>FALSE</good></logginginfo><timecode><string>00:00:10:00</string><frame>250"
                "</frame><reel><name>A001</name></reel></timecode></clip></children></bin></xmeml>",
                {clip("A001", "Shot 1", 250, 375, "nice")}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    EdlOfAnEdit, ForeignFile,
    ::testing::Values(
        Foreign{"fadeInFromBlackGivesTheIncomingClipWithItsOwnRange", "edl",
                "TITLE: Fades\r\nFCM: NON-DROP FRAME\r\n\r\n"
                "001  BL       V     C        00:00:00:00 00:00:00:00 01:00:00:00 01:00:00:00\r\n"
                "001  A001     V     D    025 00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\r\n"
                "EFFECTS NAME IS CROSS DISSOLVE\r\n"
                "* TO CLIP NAME: Shot 1\r\n* COMMENT: nice\r\n"
                "002  A002     V     C        00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\r\n"
                "* FROM CLIP NAME: Shot 2\r\n",
                kTwo},
        Foreign{"dissolveBetweenTwoClipsKeepsTheOutgoingOnceAndNoPlaceholder", "edl",
                "TITLE: x\n"
                "001  A001     V     C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\n"
                "* FROM CLIP NAME: Shot 1\n* COMMENT: nice\n"
                "002  A001     V     C        00:00:15:00 00:00:15:00 01:00:05:00 01:00:05:00\n"
                "002  A002     V     D    025 00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\n"
                "* FROM CLIP NAME: Shot 1\n* TO CLIP NAME: Shot 2\n",
                kTwo},
        Foreign{"wipeWithItsPatternNumberAndKey",
                "edl",
                "TITLE: x\n"
                "001  A001     V     C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\n"
                "* FROM CLIP NAME: Shot 1\n* COMMENT: nice\n"
                "002  A001     V     C        00:00:15:00 00:00:15:00 01:00:05:00 01:00:05:00\n"
                "002  A002     V     W001 010 00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\n"
                "* TO CLIP NAME: Shot 2\n"
                "003  A003     V     K    B   00:01:00:00 00:01:01:00 01:00:09:00 01:00:10:00\n"
                "* FROM CLIP NAME: Title\n",
                {clip("A001", "Shot 1", 250, 375, "nice"), clip("A002", "Shot 2", 1000, 1100),
                 clip("A003", "Title", 1500, 1525)}},
        Foreign{"blackBetweenCutsIsAGap", "edl",
                "TITLE: x\n"
                "001  A001     V     C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\n"
                "* FROM CLIP NAME: Shot 1\n* COMMENT: nice\n"
                "002  BLK      V     C        00:00:00:00 00:00:02:00 01:00:05:00 01:00:07:00\n"
                "003  BLACK    V     C        00:00:00:00 00:00:01:00 01:00:07:00 01:00:08:00\n"
                "004  A002     V     C        00:00:40:00 00:00:44:00 01:00:08:00 01:00:12:00\n"
                "* FROM CLIP NAME: Shot 2\n"
                "005  A002     V     C        00:00:44:00 00:00:44:00 01:00:12:00 01:00:12:00\n"
                "005  BL       V     D    025 00:00:00:00 00:00:01:00 01:00:12:00 01:00:13:00\n",
                kTwo},
        Foreign{"standardLinesBetweenTheEventsAreKnown", "edl",
                "* an EDL from an editing system\nTITLE: x\nFCM: NON-DROP FRAME\n"
                "001  A001     V     C        00:00:10:00 00:00:15:00 01:00:00:00 01:00:05:00\n"
                "M2   A001       050.0                00:00:10:00\n"
                "EFFECTS NAME IS SPEED CHANGE\n"
                "* FROM CLIP NAME: Shot 1\n* COMMENT: nice\n"
                "002  A002     AA/V  C        00:00:40:00 00:00:44:00 01:00:05:00 01:00:09:00\n"
                "SPLIT: AUDIO DELAY=  00:00:00:12\nSPLIT  VIDEO DELAY=  00:00:00:05\n"
                "AUD  3    4\nREM this take is good\n*\n"
                "* FROM CLIP NAME: Shot 2\n",
                kTwo}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CmxEdl, emptyNameOfTheFirstClipComesBackAndLaterEventsTakeTheirNumber) {
  const ClipList list = listOf({clip("R", "", 250, 375), clip("R", "", 400, 500)});
  const ImportResult r = format("edl").importBytes(format("edl").exportList(list, "t").bytes);
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].name(), "");
  EXPECT_EQ(r.list[1].name(), "002");
}

// ---------------------------------------------------------------- damaged files

struct Damaged {
  const char* name;
  const char* format;
  std::string bytes;
  std::vector<ImportProblem> problems;
  int clipsKept;
};

void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }

class DamagedFile : public ::testing::TestWithParam<Damaged> {};

TEST_P(DamagedFile, reportsEachLineAndKeepsTheRest) {
  const ImportResult r = format(GetParam().format).importBytes(GetParam().bytes);
  EXPECT_EQ(r.problems, GetParam().problems);
  EXPECT_EQ(r.list.clipCount(), GetParam().clipsKept);
}

INSTANTIATE_TEST_SUITE_P(
    Refused, DamagedFile,
    ::testing::Values(
        Damaged{"csvBadTimeCodeOnLineThree",
                "csv",
                "A,00:00:01:00,00:00:02:00,a\r\nB,00:00:03:00,00:00:04:00,b\r\n"
                "C,00:00:05:00,00:00:6:00,c\r\nD,00:00:07:00,00:00:08:00,d\r\n",
                {{3, ImportFault::BadTimeCode, "00:00:6:00"}},
                3},
        Damaged{"csvDropFrameSemicolon",
                "csv",
                "A,00:00:01:00,00:00:02;00,a\n",
                {{1, ImportFault::BadTimeCode, "00:00:02;00"}},
                0},
        Damaged{"csvFramesBeyond24",
                "csv",
                "A,00:00:01:25,00:00:02:00,a\n",
                {{1, ImportFault::BadTimeCode, "00:00:01:25"}},
                0},
        Damaged{"csvQuoteNeverClosed",
                "csv",
                "A,00:00:01:00,00:00:02:00,a\nB,\"oops\n",
                {{2, ImportFault::UnreadableLine, "oops"}},
                1},
        Damaged{"csvTooFewFieldsAfterTheClips",
                "csv",
                "A,00:00:01:00,00:00:02:00,a\nnonsense\n",
                {{2, ImportFault::MissingField, "In"}},
                1},
        Damaged{"aleAt250",
                "ale",
                "Heading\nFPS\t250\n\nColumn\nName\tStart\tEnd\n\nData\n"
                "a\t00:00:01:00\t00:00:02:00\n",
                {{2, ImportFault::UnknownFrameRate, "250"}},
                0},
        Damaged{"aleWithoutColumnLine",
                "ale",
                "Heading\nFPS\t25\nData\na\t00:00:01:00\n",
                {{3, ImportFault::MissingField, "Column"}},
                0},
        Damaged{"aleBadEndOnOneLine",
                "ale",
                "Heading\nFPS\t25\nColumn\nName\tStart\tEnd\nData\na\t00:00:01:00\t00:00:02:00\n"
                "b\t00:00:03:00\t3:00\n",
                {{7, ImportFault::BadTimeCode, "3:00"}},
                1},
        Damaged{"aleNotAnAleAtAll",
                "ale",
                "hello world\n",
                {{1, ImportFault::NotThisFormat, "hello world"}},
                0},
        Damaged{"edlEventOfAnUnknownType",
                "edl",
                "TITLE: x\n001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                "* FROM CLIP NAME: a\n"
                "002 B V X 025 00:00:03:00 00:00:04:00 01:00:01:00 01:00:02:00\n"
                "* FROM CLIP NAME: b\n",
                {{4, ImportFault::NotCut, "X"}},
                1},
        Damaged{"edlDropFrameTimeCodeUnderANonDropFcmIsRefusedAlone",
                "edl",
                "TITLE: x\nFCM: NON-DROP FRAME\n"
                "001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                "002 B V C 00:00:03;00 00:00:04;00 01:00:01;00 01:00:02;00\n",
                {{4, ImportFault::BadTimeCode, "00:00:03;00"}},
                1},
        Damaged{"edlStrayLine",
                "edl",
                "TITLE: x\n001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                "garbage here\n",
                {{3, ImportFault::UnreadableLine, "garbage here"}},
                1},
        Damaged{"xmlNotWellFormed",
                "xml",
                "<?xml version=\"1.0\"?>\n<xmeml version=\"5\">\n<bin>\n<clip>\n</bin>\n</xmeml>\n",
                {{5, ImportFault::NotThisFormat, ""}},
                0},
        Damaged{"xmlCutShortInTheSequence",
                "xml",
                "<xmeml version=\"5\"><bin><children>\n<clip><name>a</name><duration>10"
                "</duration></clip></children></bin>\n<sequence><media><video>\n<track>"
                "<clipitem>",
                {{4, ImportFault::NotThisFormat, ""}},
                0},
        Damaged{"xmlCommentNeverClosedInTheSequence",
                "xml",
                "<xmeml version=\"5\"><bin><children>\n<clip><name>a</name><duration>10"
                "</duration></clip></children></bin>\n<sequence>\n<!-- </sequence>\n"
                "</xmeml>\n",
                {{4, ImportFault::NotThisFormat, ""}},
                0},
        Damaged{"xmlClipWithoutARateAfterAnNtscFirstClipIsAtTheCallersRate",
                "xml",
                "<xmeml version=\"5\"><bin><children>\n<clip><name>a</name><duration>10"
                "</duration><rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate></clip>\n"
                "<clip><name>b</name><duration>10</duration></clip></children></bin></xmeml>",
                {{3, ImportFault::OtherFrameRate, "25"}},
                1},
        Damaged{
            "xmlTimeCodeAt24MakesTheFileRateAndDropFrameAt25IsUnknown",
            "xml",
            "<xmeml version=\"5\"><bin><children>\n<clip><name>a</name><duration>10"
            "</duration><timecode><rate><timebase>24</timebase></rate><frame>0</frame>"
            "</timecode></clip>\n<clip><name>b</name><duration>10</duration><timecode>"
            "<displayformat>DF</displayformat><frame>0</frame></timecode></clip>\n"
            "<clip><name>c</name><duration>10</duration></clip></children></bin></xmeml>",
            {{3, ImportFault::UnknownFrameRate, "25 DF"}, {4, ImportFault::OtherFrameRate, "25"}},
            1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the checks of a typed clip

TEST(ImportChecks, refuseWhatATypedClipCouldNotBeAndListEach) {
  const ImportResult r = format("ale").importBytes(
      "Heading\nFPS\t25\nColumn\nName\tStart\tEnd\nData\n"
      "first\t00:00:01:00\t00:00:02:00\n"      // 6
      "backwards\t00:00:05:00\t00:00:04:00\n"  // 7
      "late\t24:59:59:00\t25:00:00:01\n"       // 8
      "first\t00:00:07:00\t00:00:08:00\n"      // 9
      "\t00:00:09:00\t00:00:10:00\n"           // 10
      "edge\t25:00:00:00\t25:00:00:00\n");     // 11
  EXPECT_EQ(r.problems, (std::vector<ImportProblem>{{7, ImportFault::InAfterOut, "backwards"},
                                                    {8, ImportFault::OutOfRange, "late"}}));
  EXPECT_EQ(r.renamed, (std::vector<ImportRenaming>{{9, "first", "first (2)"}, {10, "", "(2)"}}));
  ASSERT_EQ(r.list.clipCount(), 4);
  EXPECT_EQ(r.list[3].inPoint(), 2250000);
}

/// count Cyrillic letters "И" in UTF-8.
std::string cyrillic(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "\xD0\x98";
  return s;
}

TEST(TextOfAFile, isUtf8WhenEveryByteIsAndWindows1251Otherwise) {
  struct Case {
    const char* what;
    std::string name;
    bool utf8;
  };
  const std::vector<Case> cases = {
      {"Cyrillic", "\xD0\x98\xD0\xBC\xD1\x8F", true},
      {"three bytes", "\xE2\x82\xAC", true},
      {"four bytes", "\xF0\x9F\x8E\xAC", true},
      {"after a long ASCII run", std::string(40, 'a') + "\xD1\x91", true},
      {"overlong", "\xC0\x80", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"lone continuation", "ab\x80", false},
      {"lead without its continuation", "\xD0 x", false},
      {"bad byte after a long ASCII run", std::string(40, 'a') + "\xE0\xE5", false},
      // The name begins two bytes before a block of sixteen ends, so "x" puts a lead last
      // in the block and its continuation first in the next.
      {"Cyrillic across blocks", "x" + cyrillic(20), true},
      {"lead last in a block, no continuation", "x\xD0xxxxxxxxxxxxxxxxxxxx", false},
      {"three bytes among Cyrillic", cyrillic(10) + "\xE2\x82\xAC" + cyrillic(10), true},
      {"lone continuation among Cyrillic", cyrillic(10) + "\x98" + cyrillic(10), false},
      {"two leads in a row among Cyrillic", cyrillic(10) + "\xD0\xD0\x98" + cyrillic(10), false},
      {"overlong two bytes among Cyrillic", cyrillic(10) + "\xC1\x81" + cyrillic(10), false},
  };
  for (const Case& c : cases) {
    // A long ASCII reel first, so that the check runs over whole blocks before the name.
    const std::string bytes = std::string(37, 'R') + ",00:00:10:00,00:00:14:24," + c.name + "\n";
    const ImportResult r = format("csv").importBytes(bytes);
    ASSERT_EQ(r.list.clipCount(), 1) << c.what;
    EXPECT_EQ(r.list[0].name(), c.utf8 ? c.name : decodeCp1251(c.name)) << c.what;
  }
}

// ---------------------------------------------------------------- exporting to a file

/// A list of count clips with a control character in one comment and times past 24 hours.
ClipList listForFiles(int count) {
  std::vector<ClipRecord> clips;
  for (int i = 0; i < count; ++i)
    clips.push_back(clip(numbered("Катушка ", i % 7), numbered("клип ", i), i * 60,
                         i * 60 + 1 + i % 40, i == count / 2 ? "a\x01b" : numbered("к ", i)));
  return listOf(std::move(clips));
}

TEST(ExportFile, writesWhatExportListGivesWithItsWarnings) {
  for (const int count : {3, 20000}) {
    const ClipList list = listForFiles(count);
    for (const ClipFormat* f : clipFormats()) {
      testing::TempDir dir;
      const std::string path = dir.file(numbered("list.", count));
      const ExportFileResult written = f->exportFile(list, "Съёмка", path);
      const ExportResult exported = f->exportList(list, "Съёмка");
      ASSERT_EQ(written.write.status, WriteStatus::Written) << f->id() << count;
      EXPECT_TRUE(testing::readBytes(path) == exported.bytes) << f->id() << count;
      EXPECT_EQ(written.warnings, exported.warnings) << f->id() << count;
      EXPECT_EQ(dir.entries(), std::vector<std::string>{numbered("list.", count)});
    }
  }
}

TEST(ExportFile, intoAFolderThatIsNotThereFailsAndWarnsOfNothing) {
  const ClipList list = listForFiles(20000);
  testing::TempDir dir;
  for (const ClipFormat* f : clipFormats()) {
    const ExportFileResult r = f->exportFile(list, "t", dir.file("missing/list.x"));
    EXPECT_EQ(r.write.status, WriteStatus::CannotWrite) << f->id();
    EXPECT_EQ(r.write.failure.replace.fault, SystemFault::NotFound) << f->id();
    EXPECT_TRUE(r.warnings.empty()) << f->id();
  }
  EXPECT_TRUE(dir.entries().empty());
}

// ---------------------------------------------------------------- a large XML file

/// A bin of count master clips, one to a line from line 4 on, each with a long comment, so
/// the file is megabytes as a full list's is; special(k) may give clip k's line instead.
std::string largeXml(int count, const std::function<std::string(int)>& special,
                     const std::string& binRate = {}, const std::string& afterBin = {}) {
  std::string x =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"5\">\n"
      "<bin><name>B</name>" +
      binRate + "<children>\n";
  const std::string padding(400, '.');
  for (int k = 0; k < count; ++k) {
    std::string line = special(k);
    if (line.empty()) {
      const int in = k * 100;
      line.append("<clip id=\"c")
          .append(std::to_string(k))
          .append("\"><name>клип ")
          .append(std::to_string(k))
          .append("</name><rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate><in>")
          .append(std::to_string(in))
          .append("</in><out>")
          .append(std::to_string(in + 10 + k % 7))
          .append("</out><logginginfo><lognote>заметка ")
          .append(std::to_string(k))
          .append(padding)
          .append(
              "</lognote></logginginfo><timecode><frame>0</frame><reel>"
              "<name>Катушка ")
          .append(std::to_string(k % 5))
          .append("</name></reel></timecode></clip>");
    }
    x.append(line).append("\n");
  }
  return x + "</children></bin>\n" + afterBin + "</xmeml>\n";
}

ClipRecord largeXmlClip(int k) {
  return clip(numbered("Катушка ", k % 5), numbered("клип ", k), k * 100, k * 100 + 10 + k % 7,
              numbered("заметка ", k) + std::string(400, '.'));
}

constexpr int kLargeXmlClips = 8000;

TEST(LargeXml, refusesAndDecodesAsASmallFileDoesInFileOrder) {
  // Clips around the 512th too, and the very last: large files are read in blocks.
  auto special = [](int k) -> std::string {
    switch (k) {
      case 1:
        return "<clip><name>bad in</name><in>x1</in><out>20</out></clip>";
      case 511:
        return "<clip><name>ntsc</name><rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>"
               "<in>0</in><out>20</out></clip>";
      case 512:
        return "<clip><name>A &amp; B</name><in>5</in><out>6</out><logginginfo><lognote>"
               "<![CDATA[a<b]]></lognote></logginginfo></clip>";
      case 4000:
        return "<clip><name>клип 3</name><in>0</in><out>20</out></clip>";
      case kLargeXmlClips - 1:
        return "<clip><name>no out</name><in>0</in></clip>";
      default:
        return {};
    }
  };
  const ImportResult r = format("xml").importBytes(largeXml(kLargeXmlClips, special));
  std::vector<ClipRecord> expected;
  for (int k = 0; k < kLargeXmlClips; ++k) {
    if (k == 512)
      expected.push_back(clip("", "A & B", 5, 6, "a<b"));
    else if (k == 4000)
      expected.push_back(clip("", "клип 3 (2)", 0, 20));
    else if (special(k).empty())
      expected.push_back(largeXmlClip(k));
  }
  EXPECT_EQ(clipsOf(r.list), expected);
  const std::vector<ImportProblem> problems = {
      {5, ImportFault::BadTimeCode, "x1"},
      {515, ImportFault::OtherFrameRate, "29.97"},
      {kLargeXmlClips + 3, ImportFault::MissingField, "out"},
  };
  EXPECT_EQ(r.problems, problems);
}

TEST(LargeXml, inWindows1251IsReadAsSuchThroughout) {
  const std::string utf8 = largeXml(kLargeXmlClips, [](int) { return std::string(); });
  const std::optional<std::string> cp1251 = encodeCp1251(utf8);
  ASSERT_TRUE(cp1251);
  const ImportResult r = format("xml").importBytes(*cp1251);
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), kLargeXmlClips);
  EXPECT_EQ(r.list[0], largeXmlClip(0));
  EXPECT_EQ(r.list[kLargeXmlClips - 1], largeXmlClip(kLargeXmlClips - 1));

  // UTF-8 up to the last clip, whose comment is Windows-1251: as for any file that is not
  // UTF-8 throughout, all of it is read as Windows-1251.
  const std::string mixed = largeXml(kLargeXmlClips, [](int k) {
    if (k != kLargeXmlClips - 1) return std::string();
    return "<clip><name>last</name><in>0</in><out>1</out><logginginfo><lognote>" +
           *encodeCp1251("ёлка") + "</lognote></logginginfo></clip>";
  });
  const ImportResult m = format("xml").importBytes(mixed);
  ASSERT_EQ(m.list.clipCount(), kLargeXmlClips);
  EXPECT_EQ(m.list[0].name(), decodeCp1251("клип 0"));
  EXPECT_EQ(m.list[kLargeXmlClips - 1].comment(), "ёлка");
}

TEST(LargeXml, clipInsideAClipNearTheEndIsReadFromTheWholeTree) {
  auto special = [](int k) -> std::string {
    if (k != kLargeXmlClips - 2) return {};
    return "<clip><name>outer</name><in>0</in><out>50</out><clip><name>inner</name><in>1</in>"
           "<out>2</out></clip></clip>";
  };
  const ImportResult r = format("xml").importBytes(largeXml(kLargeXmlClips, special));
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), kLargeXmlClips + 1);
  EXPECT_EQ(r.list[kLargeXmlClips - 3], largeXmlClip(kLargeXmlClips - 3));
  EXPECT_EQ(r.list[kLargeXmlClips - 2].name(), "outer");
  EXPECT_EQ(r.list[kLargeXmlClips - 1].name(), "inner");
  EXPECT_EQ(r.list[kLargeXmlClips], largeXmlClip(kLargeXmlClips - 1));
}

TEST(LargeXml, clipsWithoutARateOfTheirOwnTakeTheBins) {
  auto withoutRate = [](int k) {
    return numbered("<clip><name>c", k) + "</name><in>0</in><out>1</out></clip>";
  };
  const ImportResult at25 = format("xml").importBytes(largeXml(
      kLargeXmlClips, withoutRate, "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>"));
  EXPECT_TRUE(at25.problems.empty());
  EXPECT_EQ(at25.list.clipCount(), kLargeXmlClips);

  const ImportResult ntsc = format("xml").importBytes(largeXml(
      kLargeXmlClips, withoutRate, "<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>"));
  EXPECT_TRUE(ntsc.problems.empty());
  EXPECT_EQ(ntsc.list.clipCount(), kLargeXmlClips);
  EXPECT_EQ(ntsc.list.rate(), *frameRateByName("29.97"));

  const ImportResult unknown = format("xml").importBytes(largeXml(
      kLargeXmlClips, withoutRate, "<rate><timebase>31</timebase><ntsc>FALSE</ntsc></rate>"));
  EXPECT_TRUE(unknown.list.empty());
  // The first refusals are kept, in file order across the blocks; the rest are counted.
  ASSERT_EQ(unknown.problems.size(), kMaxImportProblems);
  EXPECT_EQ(unknown.moreProblems, kLargeXmlClips - kMaxImportProblems);
  const int lastKept = static_cast<int>(kMaxImportProblems) - 1;
  EXPECT_EQ(unknown.problems.back(),
            (ImportProblem{lastKept + 4, ImportFault::UnknownFrameRate, "31"}));
}

TEST(LargeXml, sequenceAfterTheBinIsPassedOverAsInASmallFile) {
  auto none = [](int) { return std::string(); };
  // A sequence that repeats the clips is passed over, whatever it holds.
  const std::string sequence =
      "<sequence id=\"s\"><name>B</name><!-- </sequence> --><media><video><track>\n"
      "<clipitem><name>x</name><in>0</in><out>9</out></clipitem>\n"
      "</track></video></media></sequence>\n";
  const ImportResult r = format("xml").importBytes(largeXml(kLargeXmlClips, none, {}, sequence));
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), kLargeXmlClips);
  EXPECT_EQ(r.list[kLargeXmlClips - 1], largeXmlClip(kLargeXmlClips - 1));

  // "<sequence" first met in a comment of the bin: the real one still ends where it ends.
  const ImportResult commented = format("xml").importBytes(largeXml(
      kLargeXmlClips,
      [](int k) {
        return k == 2 ? std::string("<!-- <sequence> --><clip><name>c</name><out>5</out></clip>")
                      : std::string();
      },
      {}, sequence));
  EXPECT_TRUE(commented.problems.empty());
  EXPECT_EQ(commented.list.clipCount(), kLargeXmlClips);

  // A comment in the sequence never closed: the line where it opens (after the bin's
  // clips, on lines 4 to 8,003, and the bin's end on 8,004).
  const ImportResult open = format("xml").importBytes(
      largeXml(kLargeXmlClips, none, {}, "<sequence>\n<!-- </sequence>\n"));
  EXPECT_TRUE(open.list.empty());
  EXPECT_EQ(open.problems,
            (std::vector<ImportProblem>{{kLargeXmlClips + 6, ImportFault::NotThisFormat, ""}}));
}

TEST(LargeXml, cutShortGivesNoClipAndTheLineWhereItStops) {
  const std::string whole = largeXml(kLargeXmlClips, [](int) { return std::string(); });
  // Cut in the middle of the 6000th clip's line (line 6003).
  std::size_t at = 0;
  for (int line = 1; line < 6003; ++line) at = whole.find('\n', at) + 1;
  const ImportResult r = format("xml").importBytes(whole.substr(0, at + 100));
  EXPECT_TRUE(r.list.empty());
  EXPECT_EQ(r.problems, (std::vector<ImportProblem>{{6003, ImportFault::NotThisFormat, ""}}));
}

TEST(ImportChecks, emptyNameStaysForTheFirstClipOnlyAndLaterOnesAreNumbered) {
  const ImportResult r = format("csv").importBytes(
      "A,00:00:01:00,00:00:02:00,\nB,00:00:03:00,00:00:04:00,\nC,00:00:05:00,00:00:06:00,\n");
  ASSERT_EQ(r.list.clipCount(), 3);
  EXPECT_EQ(r.list[0].name(), "");
  EXPECT_EQ(r.list[1].name(), "(2)");
  EXPECT_EQ(r.list[2].name(), "(3)");
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.renamed.size(), 2u);
}

// ---------------------------------------------------------------- a source used again

class RepeatedName : public ::testing::TestWithParam<std::string_view> {};

TEST_P(RepeatedName, keepsEveryClipAndNumbersTheNamesTakenBefore) {
  // An edit uses the same source again; a name "a (2)" of the file's own comes after.
  const ClipList list =
      listOf({clip("R1", "a", 250, 375), clip("R1", "b", 400, 500), clip("R2", "a", 600, 700),
              clip("R1", "a", 800, 900), clip("R3", "a (2)", 1000, 1100)});
  const ImportResult r =
      format(GetParam()).importBytes(format(GetParam()).exportList(list, "t").bytes);
  EXPECT_TRUE(r.problems.empty());
  std::vector<std::string> names;
  for (const ClipRecord& c : clipsOf(r.list)) names.push_back(c.name());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "a (2)", "a (3)", "a (2) (2)"}));
  ASSERT_EQ(r.renamed.size(), 3u);
  EXPECT_EQ(r.renamed[0].from, "a");
  EXPECT_EQ(r.renamed[0].to, "a (2)");
  EXPECT_GT(r.renamed[0].line, 0);
  EXPECT_EQ(r.renamed[2], (ImportRenaming{r.renamed[2].line, "a (2)", "a (2) (2)"}));
  // The times and reels stay with their clips.
  EXPECT_EQ(r.list[3].reel(), "R1");
  EXPECT_EQ(r.list[3].inPoint(), 800);
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RepeatedName,
                         ::testing::Values("csv", "txt", "ale", "edl", "xml"));

class SameNameRule : public ::testing::TestWithParam<std::string_view> {};

TEST_P(SameNameRule, anImportRenamesExactlyTheNamesATypedClipCouldNotTake) {
  // Case and letters count as they are; an empty name is free only for the first clip.
  const std::vector<std::string> names = {"", "a", "A", "Ж", "ж", "a", "", "Ж", "ab"};
  std::vector<ClipRecord> all;
  std::vector<ClipRecord> typed;
  std::vector<std::string> refused;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ClipRecord c =
        clip("R", names[i], 100 * static_cast<int32_t>(i), 100 * static_cast<int32_t>(i) + 50);
    all.push_back(c);
    if (checkAddClip(listOf(typed), names[i]) == AddOutcome::NameExists)
      refused.push_back(names[i]);
    else
      typed.push_back(c);
  }
  EXPECT_EQ(refused, (std::vector<std::string>{"a", "", "Ж"}));
  const ImportResult r =
      format(GetParam()).importBytes(format(GetParam()).exportList(listOf(all), "t").bytes);
  ASSERT_TRUE(r.problems.empty());
  std::vector<std::string> renamed;
  for (const ImportRenaming& n : r.renamed) renamed.push_back(n.from);
  EXPECT_EQ(renamed, refused);
}

// Not EDL: a later event without a clip name takes its event number for one.
INSTANTIATE_TEST_SUITE_P(NamedFormats, SameNameRule, ::testing::Values("csv", "txt", "ale", "xml"));

TEST(RepeatedName, aThousandTimesTheSameNameKeepsEveryClipAndCountsTheRenamingsBeyond) {
  std::string csv;
  for (int i = 0; i < 1200; ++i) csv += "R,00:00:01:00,00:00:01:24,take\n";
  const ImportResult r = format("csv").importBytes(csv);
  ASSERT_EQ(r.list.clipCount(), 1200);
  EXPECT_EQ(r.list[1199].name(), "take (1200)");
  EXPECT_EQ(r.renamed.size(), kMaxImportProblems);
  EXPECT_EQ(r.moreRenamed, 1199 - kMaxImportProblems);
  EXPECT_EQ(r.renamed[0], (ImportRenaming{2, "take", "take (2)"}));
}

TEST(ImportChecks, clipsBeyond32767AreListedAsRefused) {
  std::string csv;
  for (int i = 0; i < kMaxClips + 2; ++i) csv += numbered("A,00:00:01:00,00:00:02:00,c", i) + "\n";
  const ImportResult r = format("csv").importBytes(csv);
  EXPECT_EQ(r.list.clipCount(), kMaxClips);
  EXPECT_EQ(r.problems,
            (std::vector<ImportProblem>{{kMaxClips + 1, ImportFault::ListFull, "c32767"},
                                        {kMaxClips + 2, ImportFault::ListFull, "c32768"}}));
}

// ---------------------------------------------------------------- registry and words

TEST(Registry, findsTheFormatByExtensionWithoutRegardToCase) {
  EXPECT_EQ(clipFormatForPath("/a/b/LOG.CSV"), clipFormatById("csv"));
  EXPECT_EQ(clipFormatForPath("x.Ale"), clipFormatById("ale"));
  EXPECT_EQ(clipFormatForPath("x.edl"), clipFormatById("edl"));
  EXPECT_EQ(clipFormatForPath("x.xml"), clipFormatById("xml"));
  EXPECT_EQ(clipFormatForPath("x.txt"), clipFormatById("txt"));
  EXPECT_EQ(clipFormatForPath("x.pbl"), nullptr);
  EXPECT_EQ(clipFormatForPath("folder.csv/file"), nullptr);
  EXPECT_EQ(clipFormats().size(), 5u);
}

TEST(Registry, titleIsTheFileNameWithoutFolderAndExtension) {
  EXPECT_EQ(titleOfPath("/home/u/Съёмка 1.pbl"), "Съёмка 1");
  EXPECT_EQ(titleOfPath("list"), "list");
  EXPECT_EQ(titleOfPath("a.b/c.tar.gz"), "c.tar");
}

// ------------------------------------------------------------ bounds of an import

/// A file of one clip followed by many lines (or clips) that are refused, in one format.
struct ManyRefused {
  const char* id;
  std::string head;  ///< the clip, with what the format needs before it
  std::string bad;   ///< one refused line or clip
  std::string tail;  ///< what the format needs after them
  int firstBadLine;  ///< the line of the first refused one
  int linesEach;     ///< lines each refused one takes
  ImportFault fault;
};

void PrintTo(const ManyRefused& c, std::ostream* os) { *os << c.id; }

class RefusalsKept : public ::testing::TestWithParam<ManyRefused> {};

TEST_P(RefusalsKept, TheFirstThousandAreListedInFileOrderAndTheRestCounted) {
  const ManyRefused& c = GetParam();
  constexpr int kBad = 1500;
  std::string bytes = c.head;
  for (int i = 0; i < kBad; ++i) bytes += c.bad;
  bytes += c.tail;
  const ImportResult r = format(c.id).importBytes(bytes);
  EXPECT_EQ(r.list.clipCount(), 1);
  ASSERT_EQ(r.problems.size(), kMaxImportProblems);
  EXPECT_EQ(r.moreProblems, kBad - kMaxImportProblems);
  for (std::size_t i = 0; i < r.problems.size(); ++i) {
    ASSERT_EQ(r.problems[i].line, c.firstBadLine + static_cast<int>(i) * c.linesEach) << i;
    ASSERT_EQ(r.problems[i].fault, c.fault) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, RefusalsKept,
    ::testing::Values(
        ManyRefused{"csv", "A,00:00:01:00,00:00:01:24,a\r\n", "x\r\n", "", 2, 1,
                    ImportFault::MissingField},
        ManyRefused{"txt", "A\t00:00:01:00\t00:00:01:24\ta\r\n", "A\t00:00:01:00\t2:00\tb\r\n", "",
                    2, 1, ImportFault::BadTimeCode},
        ManyRefused{
            "ale",
            "Heading\nFPS\t25\nColumn\nName\tStart\tEnd\nData\nv\t00:00:01:00\t00:00:02:00\n",
            "w\t00:00:01:00\t1\n", "", 7, 1, ImportFault::BadTimeCode},
        ManyRefused{"edl",
                    "TITLE: t\n001  AX AA/V  C        00:00:01:00 00:00:02:00 01:00:00:00 "
                    "01:00:01:00\n",
                    "what\n", "", 3, 1, ImportFault::UnreadableLine},
        ManyRefused{"xml",
                    "<xmeml version=\"5\"><bin><children>\n<clip><name>a</name><in>0</in>"
                    "<out>5</out></clip>\n",
                    "<clip><name>n</name>\n<in>9</in><out>5</out></clip>\n",
                    "</children></bin></xmeml>\n", 3, 2, ImportFault::InAfterOut}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(ImportBounds, aLongTextIsReportedByItsStartOnly) {
  const std::string longCode(100000, '1');
  const ImportResult r = format("csv").importBytes("A,00:00:01:00,00:00:01:24,a\r\nB,00:00:02:00," +
                                                   longCode + ",b\r\n");
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0].fault, ImportFault::BadTimeCode);
  EXPECT_EQ(r.problems[0].detail, std::string(200, '1') + "…");
}

TEST(ImportBounds, fieldsPastTheThousandthOfALineAreLetGo) {
  const std::string commas(5000, ',');
  // The clip's own fields come first; a quote left open far to the right is still told.
  const ImportResult r =
      format("csv").importBytes("A,00:00:01:00,00:00:01:24,a" + commas +
                                "\r\nB,00:00:02:00,00:00:02:24,b" + commas + "\"never closed");
  ASSERT_EQ(r.list.clipCount(), 1);
  EXPECT_EQ(r.list[0], clip("A", "a", 25, 50));
  ASSERT_EQ(r.problems.size(), 1u);
  EXPECT_EQ(r.problems[0], (ImportProblem{2, ImportFault::UnreadableLine, "never closed"}));

  const std::string tabs(5000, '\t');
  const ImportResult ale =
      format("ale").importBytes("Heading\nFPS\t25\nColumn\nName\tStart\tEnd" + tabs +
                                "\nData\nv\t00:00:01:00\t00:00:02:00" + tabs + "\n");
  ASSERT_EQ(ale.list.clipCount(), 1);
  EXPECT_EQ(ale.list[0], clip("", "v", 25, 50));
}

TEST(ImportBounds, anEdlEventTakesItsTimesFromItsLastWordsHoweverManyComeBetween) {
  std::string between;
  for (int i = 0; i < 3000; ++i) between += " x";
  const ImportResult r = format("edl").importBytes(
      "001  AX AA/V  C" + between +
      " 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
      "002  AX AA/V  C 00:00:03:00 00:00:04:00 01:00:01:00 01:00:02:00\n");
  ASSERT_EQ(r.list.clipCount(), 2) << ::testing::PrintToString(r.problems);
  EXPECT_EQ(r.list[0], clip("AX", "001", 25, 50));
  EXPECT_EQ(r.list[1], clip("AX", "002", 75, 100));
}

}  // namespace
}  // namespace marnock
