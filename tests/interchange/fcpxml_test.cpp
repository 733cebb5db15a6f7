// Final Cut Pro 7 XML import: how deep elements may nest, character references, and the
// files whose reading once went over the same bytes again for every element or comment.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file/batchlistfile.h"
#include "file/cp1251.h"
#include "interchange/formats.h"
#include "testfiles.h"

namespace marnock {

void PrintTo(const ImportProblem& p, std::ostream* os);

namespace {

/// Whether text is valid UTF-8 (no surrogates, nothing beyond U+10FFFF).
bool isUtf8Text(std::string_view text) {
  std::string bytes;
  Cp1251Fault fault;
  return appendCp1251(bytes, text, &fault) || !fault.invalidUtf8;
}

ImportResult importXml(const std::string& bytes) {
  const ClipFormat* xml = clipFormatById("xml");
  EXPECT_NE(xml, nullptr);
  return xml->importBytes(bytes);
}

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xmeml version=\"5\">\n";

/// From this many padding clips on a file is over a megabyte.
constexpr int kLargePadding = 3000;

/// padding master clips, one to a line from line 3 on, each some 400 bytes, named p0, p1 ...
std::string paddingClips(int padding) {
  std::string x;
  const std::string note(380, '.');
  for (int k = 0; k < padding; ++k)
    x.append("<clip><name>p")
        .append(std::to_string(k))
        .append("</name><out>1</out><logginginfo><lognote>")
        .append(note)
        .append("</lognote></logginginfo></clip>\n");
  return x;
}

// ---------------------------------------------------------------- nesting

/// A bin (lines 3 and 4: xmeml, bin and children open) with padding clips, then levels
/// elements nested one to a line from line 5 + padding on: either wrappers <a> around one clip
/// "deep", or each a clip holding the next. The innermost clip's name is one level further in.
struct Nesting {
  const char* name;
  int levels;
  bool clipsInClips;
  int padding;
  /// The line refused as not well-formed; 0 when the file is read.
  int refusedLine;
};

void PrintTo(const Nesting& n, std::ostream* os) { *os << n.name; }

std::string nestedXml(const Nesting& n) {
  std::string x = kHead + "<bin><name>B</name>\n<children>\n" + paddingClips(n.padding);
  for (int k = 0; k < n.levels; ++k) {
    if (n.clipsInClips)
      x.append("<clip><name>c").append(std::to_string(k)).append("</name><out>5</out>\n");
    else
      x.append("<a>\n");
  }
  if (n.clipsInClips) {
    for (int k = 0; k < n.levels; ++k) x.append("</clip>");
  } else {
    x.append("<clip><name>deep</name><out>5</out></clip>\n");
    for (int k = 0; k < n.levels; ++k) x.append("</a>");
  }
  return x + "\n</children></bin></xmeml>\n";
}

class XmlNesting : public ::testing::TestWithParam<Nesting> {};

TEST_P(XmlNesting, upToAThousandOpenElementsIsReadAndDeeperRefusedAtTheLine) {
  const Nesting& n = GetParam();
  const ImportResult r = importXml(nestedXml(n));
  if (n.refusedLine > 0) {
    EXPECT_TRUE(r.list.empty());
    EXPECT_EQ(r.problems,
              (std::vector<ImportProblem>{{n.refusedLine, ImportFault::NotThisFormat, ""}}));
    return;
  }
  EXPECT_TRUE(r.problems.empty());
  const int nested = n.clipsInClips ? n.levels : 1;
  ASSERT_EQ(r.list.clipCount(), n.padding + nested);
  if (n.padding > 0) {
    EXPECT_EQ(r.list[n.padding - 1].name(), "p" + std::to_string(n.padding - 1));
  }
  if (n.clipsInClips) {
    EXPECT_EQ(r.list[n.padding].name(), "c0");
    EXPECT_EQ(r.list[n.padding + n.levels - 1].name(), "c" + std::to_string(n.levels - 1));
  } else {
    EXPECT_EQ(r.list[n.padding].name(), "deep");
  }
}

// xmeml, bin and children are levels 1 to 3; nested element k is level 4 + k, on line
// 5 + padding + k, and the innermost clip's name one level below it. Level 1,001 is a
// wrapper's line, or the line of the clip whose name it is.
INSTANTIATE_TEST_SUITE_P(
    Levels, XmlNesting,
    ::testing::Values(Nesting{"wrappersToTheLimit", 995, false, 0, 0},
                      Nesting{"wrappersOneLevelBeyond", 996, false, 0, 5 + 996},
                      Nesting{"wrappersFarBeyond", 200000, false, 0, 5 + 997},
                      Nesting{"clipsInClipsToTheLimit", 996, true, 0, 0},
                      Nesting{"clipsInClipsOneLevelBeyond", 997, true, 0, 5 + 996},
                      Nesting{"clipsInClipsFarBeyond", 100000, true, 0, 5 + 996},
                      Nesting{"largeFileWrappersToTheLimit", 995, false, kLargePadding, 0},
                      Nesting{"largeFileWrappersFarBeyond", 200000, false, kLargePadding,
                              5 + kLargePadding + 997},
                      Nesting{"largeFileClipsInClipsToTheLimit", 996, true, kLargePadding, 0},
                      Nesting{"largeFileClipsInClipsFarBeyond", 100000, true, kLargePadding,
                              5 + kLargePadding + 996}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlNesting, deepInASequencePassedOverIsNotLookedAt) {
  // The sequence repeats the master clips and is passed over to its end tag unread.
  std::string sequence = "<sequence>";
  for (int k = 0; k < 5000; ++k) sequence += "<a>";
  for (int k = 0; k < 5000; ++k) sequence += "</a>";
  sequence += "</sequence>\n";
  const ImportResult r = importXml(kHead + "<bin><children>\n<clip><name>a</name><out>5</out>" +
                                   "</clip>\n</children></bin>\n" + sequence + "</xmeml>\n");
  EXPECT_TRUE(r.problems.empty());
  EXPECT_EQ(r.list.clipCount(), 1);
}

TEST(XmlRates, aRateReadAfterAClipHoldsForTheClipsAfterItAtEveryDepth) {
  // The rate of the wrapper b comes after its first clip: only the clips after it take it;
  // those outside b keep 25 frames, however deep the clips lie.
  const std::string ntsc = "<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>";
  std::string x = kHead + "<bin><children>\n<a><a><b>\n<a><a><clip><name>before</name>" +
                  "<out>5</out></clip></a></a>\n" + ntsc + "\n<a><clip><name>after</name>" +
                  "<out>5</out></clip></a>\n<a><a><a><clip><name>deeper</name><out>5</out>" +
                  "</clip></a></a></a>\n</b></a>\n<clip><name>outside</name><out>5</out></clip>" +
                  "\n</a>\n</children></bin></xmeml>\n";
  for (int padding : {0, kLargePadding}) {
    std::string file = x;
    file.insert(file.find("<a><a><b>"), paddingClips(padding));
    const ImportResult r = importXml(file);
    ASSERT_EQ(r.list.clipCount(), padding + 2) << padding;
    EXPECT_EQ(r.list[padding].name(), "before");
    EXPECT_EQ(r.list[padding + 1].name(), "outside");
    EXPECT_EQ(r.problems,
              (std::vector<ImportProblem>{{7 + padding, ImportFault::OtherFrameRate, "29.97"},
                                          {8 + padding, ImportFault::OtherFrameRate, "29.97"}}));
  }
}

TEST(XmlTexts, aNameHoldingClipsIsReadUpToItsFirstElement) {
  // Clips nested in each other's names: each name is the text before the clip it holds.
  const ImportResult r = importXml(
      kHead + "<bin><children>\n<clip><out>5</out><name>outer<clip><out>6</out><name>inner" +
      "</name></clip> after</name></clip>\n</children></bin></xmeml>\n");
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].name(), "outer");
  EXPECT_EQ(r.list[0].outPoint(), 5);
  EXPECT_EQ(r.list[1].name(), "inner");
  EXPECT_EQ(r.list[1].outPoint(), 6);
}

TEST(XmlTexts, manyCommentsInAPassedOverSequenceAndAmpersandsWithoutSemicolon) {
  // Each comment passed over, and each '&', once made the reading look through the rest
  // of the file or text again.
  std::string sequence = "<sequence>";
  for (int k = 0; k < 200000; ++k) sequence += "<!---->";
  sequence += "</sequence>\n";
  const std::string ampersands(200000, '&');
  const ImportResult r =
      importXml(kHead + "<bin><children>\n<clip><name>a &amp; b</name><out>5</out>" +
                "<logginginfo><lognote>" + ampersands + "</lognote></logginginfo></clip>\n" +
                "</children></bin>\n" + sequence + "</xmeml>\n");
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), 1);
  EXPECT_EQ(r.list[0].name(), "a & b");
  EXPECT_EQ(r.list[0].comment(), ampersands);
}

// ---------------------------------------------------------------- character references

struct Reference {
  const char* name;
  const char* reference;
  /// The character as UTF-8; nothing when the reference names none XML allows.
  std::optional<std::string> character;
};

void PrintTo(const Reference& r, std::ostream* os) { *os << r.name; }

/// A bin with padding clips, a clip named "x" reference "y" on line 4 + padding and a clip
/// "ok" after it.
std::string withReference(const std::string& reference, int padding = 0) {
  return kHead + "<bin><children>\n" + paddingClips(padding) + "<clip><name>x" + reference +
         "y</name><in>0</in><out>10</out></clip>\n<clip><name>ok</name><out>5</out></clip>\n" +
         "</children></bin></xmeml>\n";
}

// Lines end as in the other formats, so a refusal names the same line whatever ends them.
TEST(XmlLines, numberedAtCrLfALoneLfAndALoneCr) {
  const std::string lf = withReference("&#0;");
  for (const char* end : {"\r\n", "\r"}) {
    std::string text;
    for (const char c : lf) c == '\n' ? text.append(end) : text.append(1, c);
    const ImportResult r = importXml(text);
    EXPECT_EQ(r.problems, (std::vector<ImportProblem>{{4, ImportFault::UnreadableLine, "&#0;"}}))
        << (end[1] == '\n' ? "CR LF" : "CR");
  }
}

class XmlReference : public ::testing::TestWithParam<Reference> {};

TEST_P(XmlReference, namesACharacterSavedAsOthersAreOrRefusesItsClipAtItsLine) {
  const Reference& ref = GetParam();
  for (int padding : {0, kLargePadding}) {
    SCOPED_TRACE(padding);
    const ImportResult r = importXml(withReference(ref.reference, padding));
    if (!ref.character) {
      EXPECT_EQ(
          r.problems,
          (std::vector<ImportProblem>{{4 + padding, ImportFault::UnreadableLine, ref.reference}}));
      ASSERT_EQ(r.list.clipCount(), padding + 1);
      EXPECT_EQ(r.list[padding].name(), "ok");
      continue;
    }
    EXPECT_TRUE(r.problems.empty());
    ASSERT_EQ(r.list.clipCount(), padding + 2);
    const std::string name = r.list[padding].name();
    EXPECT_EQ(name, "x" + *ref.character + "y");
    EXPECT_TRUE(isUtf8Text(name));
    // What Windows-1251 holds is saved as a batch list (a line break in a name is read as
    // the same break written as it is would be, and no line of a batch list holds one).
    if (padding == 0 && fitsCp1251(name) && name.find('\n') == std::string::npos) {
      const testing::TempDir dir;
      EXPECT_EQ(writeBatchList(dir.file("back.pbl"), r.list).status, WriteStatus::Written);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, XmlReference,
    ::testing::Values(
        Reference{"decimal", "&#65;", "A"}, Reference{"decimalLeadingZeros", "&#0000065;", "A"},
        Reference{"hexLowerX", "&#x41;", "A"}, Reference{"hexUpperX", "&#X41;", "A"},
        Reference{"hexLowerDigits", "&#x4a;", "J"}, Reference{"hexUpperDigits", "&#x4A;", "J"},
        Reference{"hexLeadingZeros", "&#x0000000000416;", "Ж"},
        Reference{"decimalCyrillic", "&#1046;", "Ж"}, Reference{"tab", "&#9;", "\t"},
        Reference{"lineFeedReadAsASpace", "&#10;", " "},
        Reference{"lastBeforeSurrogates", "&#xD7FF;", "\xED\x9F\xBF"},
        Reference{"firstAfterSurrogates", "&#xE000;", "\xEE\x80\x80"},
        Reference{"replacementCharacter", "&#xFFFD;", "\xEF\xBF\xBD"},
        Reference{"highest", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        Reference{"nul", "&#0;", std::nullopt}, Reference{"nulHex", "&#x0;", std::nullopt},
        Reference{"controlOne", "&#1;", std::nullopt}, Reference{"backspace", "&#8;", std::nullopt},
        Reference{"verticalTab", "&#11;", std::nullopt},
        Reference{"unitSeparator", "&#x1F;", std::nullopt},
        Reference{"firstSurrogate", "&#xD800;", std::nullopt},
        Reference{"firstSurrogateDecimal", "&#55296;", std::nullopt},
        Reference{"lastSurrogate", "&#xdfff;", std::nullopt},
        Reference{"fffe", "&#xFFFE;", std::nullopt}, Reference{"ffff", "&#xFFFF;", std::nullopt},
        Reference{"beyondUnicode", "&#x110000;", std::nullopt},
        Reference{"beyondUnicodeDecimal", "&#1114112;", std::nullopt},
        Reference{"hugeDecimal", "&#99999999999999999999;", std::nullopt},
        Reference{"hugeHex", "&#x1000000000000000000041;", std::nullopt},
        Reference{"empty", "&#;", std::nullopt}, Reference{"emptyHex", "&#x;", std::nullopt},
        Reference{"emptyUpperHex", "&#X;", std::nullopt},
        Reference{"letterInDecimal", "&#6a;", std::nullopt},
        Reference{"minus", "&#-65;", std::nullopt},
        Reference{"spaceBeforeDigits", "&# 65;", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

/// A clip on line 4 with a reference to no character in one of its texts.
struct ReferenceIn {
  const char* name;
  std::string clip;
};

void PrintTo(const ReferenceIn& r, std::ostream* os) { *os << r.name; }

class XmlReferenceIn : public ::testing::TestWithParam<ReferenceIn> {};

TEST_P(XmlReferenceIn, everyTextOfAClipIsRefusedAlike) {
  const ImportResult r =
      importXml(kHead + "<bin><children>\n" + GetParam().clip +
                "\n<clip><name>ok</name><out>5</out></clip>\n" + "</children></bin></xmeml>\n");
  EXPECT_EQ(r.problems, (std::vector<ImportProblem>{{4, ImportFault::UnreadableLine, "&#xFFFE;"}}));
  ASSERT_EQ(r.list.clipCount(), 1);
  EXPECT_EQ(r.list[0].name(), "ok");
}

INSTANTIATE_TEST_SUITE_P(
    Parts, XmlReferenceIn,
    ::testing::Values(
        ReferenceIn{"in", "<clip><name>a</name><in>1&#xFFFE;</in><out>5</out></clip>"},
        ReferenceIn{"out", "<clip><name>a</name><out>&#xFFFE;5</out></clip>"},
        ReferenceIn{"duration", "<clip><name>a</name><duration>5&#xFFFE;</duration></clip>"},
        ReferenceIn{"lognote",
                    "<clip><name>a</name><out>5</out><logginginfo><lognote>n"
                    "&#xFFFE;</lognote></logginginfo></clip>"},
        ReferenceIn{"reel",
                    "<clip><name>a</name><out>5</out><timecode><frame>0</frame><reel>"
                    "<name>R&#xFFFE;</name></reel></timecode></clip>"},
        ReferenceIn{"timecodeString",
                    "<clip><name>a</name><out>5</out><timecode><string>"
                    "00:00:01:00&#xFFFE;</string></timecode></clip>"},
        ReferenceIn{"ntsc",
                    "<clip><name>a</name><out>5</out><rate><timebase>25</timebase>"
                    "<ntsc>FALSE&#xFFFE;</ntsc></rate></clip>"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(XmlReferenceIn, aSectionOfCharacterDataHoldsNoReference) {
  const ImportResult r = importXml(withReference("<![CDATA[&#0;]]>"));
  EXPECT_TRUE(r.problems.empty());
  ASSERT_EQ(r.list.clipCount(), 2);
  EXPECT_EQ(r.list[0].name(), "x&#0;y");
}

}  // namespace
}  // namespace marnock
