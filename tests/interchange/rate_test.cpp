// The rate through the formats: what each export writes for the list's rate, lists at every
// rate exported and read back, and files of editing systems at other rates than 25.

#include <core/timecode.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "interchange/formats.h"

namespace marnock {

// Shows a refused line by its data (interchange_test.cpp).
void PrintTo(const ImportProblem& p, std::ostream* os);

namespace {

const ClipFormat& format(std::string_view id) {
  const ClipFormat* f = clipFormatById(id);
  EXPECT_NE(f, nullptr) << id;
  return *f;
}

FrameRate rateNamed(std::string_view name) {
  const std::optional<FrameRate> rate = frameRateByName(name);
  EXPECT_TRUE(rate) << name;
  return rate.value_or(kPal);
}

/// A list at rate whose counts fall where the rate's time code is awkward: the first frame,
/// the first minute (a label drop-frame skips lies before it), ten minutes (no labels
/// skipped), an hour, the last frame of the day and the last frame an entry box allows.
ClipList awkwardList(FrameRate rate) {
  const int hour = framesPerHour(rate);
  // 00:01:00:00, at drop-frame the frame of 00:01:00;02 (or ;04): the first minute has every
  // label.
  const int minute = rate.timebase() * 60;
  ClipList list(rate);
  const auto add = [&](std::string reel, std::string name, int in, int out, std::string comment) {
    EXPECT_TRUE(list.append(
        ClipRecord(std::move(reel), std::move(name), in, out, std::move(comment), rate)));
  };
  add("A001", "first", 0, rate.timebase(), "Крупный план");
  add("A001", "minute", minute - 1, minute + 2, "");
  add("Кассета 2", "ten minutes", 10 * minute + 1, hour, "над «ёлкой»");
  add("B", "hour", hour, hour + 17, "");
  add("B", "day", 24 * hour - 1, 24 * hour, "");
  add("B", "last", firstOutOfRange(rate) - 1, firstOutOfRange(rate), "");
  return list;
}

struct ClipTexts {
  std::string reel, name, comment;
  int in, out;
  friend bool operator==(const ClipTexts&, const ClipTexts&) = default;
};

void PrintTo(const ClipTexts& c, std::ostream* os) {
  *os << "{" << c.reel << ", " << c.name << ", " << c.in << ", " << c.out << ", " << c.comment
      << "}";
}

std::vector<ClipTexts> textsOf(const ClipList& list) {
  std::vector<ClipTexts> clips;
  for (int i = 0; i < list.clipCount(); ++i)
    clips.push_back(
        {list[i].reel(), list[i].name(), list[i].comment(), list[i].inPoint(), list[i].outPoint()});
  return clips;
}

/// Whether a file of the format names its rate whole (the others say drop-frame or nothing).
bool statesItsRate(std::string_view id) { return id == "ale" || id == "xml"; }

// ---------------------------------------------------------------- every format, every rate

class RateRoundTrip : public ::testing::TestWithParam<std::tuple<const char*, FrameRate>> {};

TEST_P(RateRoundTrip, givesBackTheSameClipsAtTheSameRate) {
  const auto& [id, rate] = GetParam();
  const ClipList list = awkwardList(rate);
  const ExportResult exported = format(id).exportList(list, "Съёмка");
  const ImportResult read = format(id).importBytes(exported.bytes, rate);
  EXPECT_TRUE(read.problems.empty());
  EXPECT_TRUE(read.renamed.empty());
  EXPECT_EQ(read.list.rate(), rate);
  EXPECT_EQ(textsOf(read.list), textsOf(list));
  // The clips' texts are those of the rate (drop-frame labels with ";").
  EXPECT_EQ(read.list.records(), list.records());
  if (statesItsRate(id)) {
    // Its own words give the rate whatever the caller's.
    const ImportResult at25 = format(id).importBytes(exported.bytes, kPal);
    EXPECT_TRUE(at25.problems.empty());
    EXPECT_EQ(at25.list.rate(), rate);
    EXPECT_EQ(textsOf(at25.list), textsOf(list));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, RateRoundTrip,
                         ::testing::Combine(::testing::Values("csv", "txt", "ale", "edl", "xml"),
                                            ::testing::ValuesIn(allFrameRates())),
                         [](const auto& info) {
                           std::string rate(std::get<1>(info.param).name());
                           for (char& c : rate)
                             if (c == '.') c = '_';
                           return std::string(std::get<0>(info.param)) + "_at_" + rate;
                         });

// ---------------------------------------------------------------- what each export writes

struct RateWords {
  const char* rate;
  const char* ale;  ///< VIDEO_FORMAT and FPS
  const char* edl;  ///< the FCM line and the first event's times
  const char* xml;  ///< the rate element
  const char* xmlCode;
};

void PrintTo(const RateWords& w, std::ostream* os) { *os << w.rate; }

class ExportWordsOfTheRate : public ::testing::TestWithParam<RateWords> {};

/// One clip from the first minute's end: at drop-frame its OUT is the label after the skipped.
ClipList oneClip(FrameRate rate) {
  ClipList list(rate);
  const int minute = rate.timebase() * 60;
  list.append(ClipRecord("R", "n", minute - 1, minute, "", rate));
  return list;
}

TEST_P(ExportWordsOfTheRate, nameTheRateAsEachSystemReadsIt) {
  const FrameRate rate = rateNamed(GetParam().rate);
  const ClipList list = oneClip(rate);
  const std::string ale = format("ale").exportList(list, "t").bytes;
  EXPECT_NE(ale.find(GetParam().ale), std::string::npos) << ale;
  const std::string edl = format("edl").exportList(list, "t").bytes;
  EXPECT_NE(edl.find(GetParam().edl), std::string::npos) << edl;
  const std::string xml = format("xml").exportList(list, "t").bytes;
  EXPECT_NE(xml.find(GetParam().xml), std::string::npos) << xml;
  EXPECT_NE(xml.find(GetParam().xmlCode), std::string::npos) << xml;
  const std::string csv = format("csv").exportList(list, "t").bytes;
  const std::string in = *framesToTimeCode(list[0].inPoint(), rate);
  EXPECT_NE(csv.find("R," + in + "," + in + ",n,"), std::string::npos) << csv;
}

INSTANTIATE_TEST_SUITE_P(
    EveryRate, ExportWordsOfTheRate,
    ::testing::Values(
        RateWords{"23.976", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t23.976\r\n",
                  "FCM: NON-DROP FRAME\r\n\r\n001  R        AA/V  C        00:00:59:23 "
                  "00:01:00:00 01:00:00:00 01:00:00:01",
                  "<rate><timebase>24</timebase><ntsc>TRUE</ntsc></rate>",
                  "<string>00:00:59:23</string><frame>1439</frame><displayformat>NDF<"},
        RateWords{"24", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t24\r\n",
                  "FCM: NON-DROP FRAME\r\n", "<rate><timebase>24</timebase><ntsc>FALSE</ntsc>",
                  "<frame>1439</frame><displayformat>NDF<"},
        RateWords{"25", "VIDEO_FORMAT\tPAL\r\nAUDIO_FORMAT\t48khz\r\nFPS\t25\r\n",
                  "FCM: NON-DROP FRAME\r\n\r\n001  R        AA/V  C        00:00:59:24 "
                  "00:01:00:00 01:00:00:00 01:00:00:01",
                  "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>",
                  "<string>00:00:59:24</string><frame>1499</frame><displayformat>NDF<"},
        RateWords{"29.97", "VIDEO_FORMAT\tNTSC\r\nAUDIO_FORMAT\t48khz\r\nFPS\t29.97\r\n",
                  "FCM: NON-DROP FRAME\r\n\r\n001  R        AA/V  C        00:00:59:29 "
                  "00:01:00:00 01:00:00:00 01:00:00:01",
                  "<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>",
                  "<frame>1799</frame><displayformat>NDF<"},
        RateWords{"29.97df", "VIDEO_FORMAT\tNTSC\r\nAUDIO_FORMAT\t48khz\r\nFPS\t29.97\r\n",
                  "FCM: DROP FRAME\r\n\r\n001  R        AA/V  C        00:00:59;29 "
                  "00:01:00;02 01:00:00;00 01:00:00;01",
                  "<rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>",
                  "<string>00:00:59;29</string><frame>1799</frame><displayformat>DF<"},
        RateWords{"30", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t30\r\n",
                  "FCM: NON-DROP FRAME\r\n", "<rate><timebase>30</timebase><ntsc>FALSE</ntsc>",
                  "<frame>1799</frame><displayformat>NDF<"},
        RateWords{"50", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t50\r\n",
                  "FCM: NON-DROP FRAME\r\n", "<rate><timebase>50</timebase><ntsc>FALSE</ntsc>",
                  "<frame>2999</frame><displayformat>NDF<"},
        RateWords{"59.94", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t59.94\r\n",
                  "FCM: NON-DROP FRAME\r\n", "<rate><timebase>60</timebase><ntsc>TRUE</ntsc>",
                  "<frame>3599</frame><displayformat>NDF<"},
        RateWords{"59.94df", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t59.94\r\n",
                  "FCM: DROP FRAME\r\n\r\n001  R        AA/V  C        00:00:59;59 "
                  "00:01:00;04 01:00:00;00 01:00:00;01",
                  "<rate><timebase>60</timebase><ntsc>TRUE</ntsc>",
                  "<string>00:00:59;59</string><frame>3599</frame><displayformat>DF<"},
        RateWords{"60", "VIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\nFPS\t60\r\n",
                  "FCM: NON-DROP FRAME\r\n", "<rate><timebase>60</timebase><ntsc>FALSE</ntsc>",
                  "<frame>3599</frame><displayformat>NDF<"}),
    [](const auto& info) {
      std::string rate(info.param.rate);
      for (char& c : rate)
        if (c == '.') c = '_';
      return "at_" + rate;
    });

TEST(ExportAtARate, theXmlSequenceBeginsAtOneHourOfTheRate) {
  const ClipList list = oneClip(rateNamed("29.97df"));
  const std::string xml = format("xml").exportList(list, "t").bytes;
  EXPECT_NE(xml.find("<string>01:00:00;00</string><frame>107892</frame>"), std::string::npos);
}

TEST(ExportAtARate, warnsOfTimesFromTheDayOfTheRate) {
  // 24:00:00:00 at 60 is 5,184,000 frames; the frame before it warns of nothing.
  const FrameRate rate = rateNamed("60");
  const int day = 24 * framesPerHour(rate);
  for (const char* id : {"csv", "ale", "xml"}) {
    ClipList before(rate);
    before.append(ClipRecord("R", "n", day - 2, day - 1, "", rate));
    EXPECT_TRUE(format(id).exportList(before, "t").warnings.empty()) << id;
    ClipList after(rate);
    after.append(ClipRecord("R", "n", day, day + 2, "", rate));
    EXPECT_EQ(format(id).exportList(after, "t").warnings,
              std::vector<ExportWarning>{ExportWarning::TimeFromDay})
        << id;
  }
}

// ---------------------------------------------------------------- files at their rate

struct AtItsRate {
  const char* meaning;
  const char* format;
  const char* fallback;  ///< the caller's rate
  std::string bytes;
  const char* rate;  ///< the list's rate read
  std::vector<std::pair<int, int>> inOut;
  std::vector<ImportProblem> problems;
};

void PrintTo(const AtItsRate& a, std::ostream* os) { *os << a.meaning; }

class FileAtItsRate : public ::testing::TestWithParam<AtItsRate> {};

TEST_P(FileAtItsRate, isReadAtThatRate) {
  const AtItsRate& p = GetParam();
  const ImportResult r = format(p.format).importBytes(p.bytes, rateNamed(p.fallback));
  EXPECT_EQ(r.problems, p.problems);
  EXPECT_EQ(r.list.rate(), rateNamed(p.rate));
  std::vector<std::pair<int, int>> inOut;
  for (int i = 0; i < r.list.clipCount(); ++i) {
    inOut.emplace_back(r.list[i].inPoint(), r.list[i].outPoint());
    EXPECT_EQ(r.list[i].rate(), r.list.rate());
  }
  EXPECT_EQ(inOut, p.inOut);
}

const std::string kXmlHead = "<?xml version=\"1.0\"?>\n<xmeml version=\"5\"><bin><children>\n";

INSTANTIATE_TEST_SUITE_P(
    Known, FileAtItsRate,
    ::testing::Values(
        AtItsRate{
            "edlAt2997DropFrameWithSemicolons",
            "edl",
            "25",
            "TITLE: x\r\nFCM: DROP FRAME\r\n\r\n"
            "001  A001     V     C        00:01:00;02 00:10:00;00 01:00:00;00 01:09:00;02\r\n"
            "* FROM CLIP NAME: a\r\n"
            "002  A001     V     C        00:59:59;29 01:00:00;00 01:09:00;02 01:09:00;03\r\n",
            "29.97df",
            {{1800, 17982}, {107891, 107892}},
            {}},
        AtItsRate{"edlSemicolonsWithoutFcmAreDropFrame",
                  "edl",
                  "25",
                  "TITLE: x\n001 A V C 00:01:00;02 00:01:00;03 01:00:00;00 01:00:00;01\n",
                  "29.97df",
                  {{1800, 1801}},
                  {}},
        AtItsRate{"edlDropFrameAtTheCallers5994",
                  "edl",
                  "59.94",
                  "TITLE: x\nFCM: DROP FRAME\n"
                  "001 A V C 00:01:00;04 00:01:00;05 01:00:00;00 01:00:00;01\n",
                  "59.94df",
                  {{3600, 3601}},
                  {}},
        AtItsRate{"edlNonDropAtTheCallers2997df",
                  "edl",
                  "29.97df",
                  "TITLE: x\nFCM: NON-DROP FRAME\n"
                  "001 A V C 00:01:00:00 00:01:00:01 01:00:00:00 01:00:00:01\n",
                  "29.97",
                  {{1800, 1801}},
                  {}},
        AtItsRate{"edlFramesAbove24InARecordTimeAreOf30",
                  "edl",
                  "25",
                  "TITLE: x\n001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                  "002 B V C 00:00:03:00 00:00:04:00 01:00:01:00 01:00:01:29\n",
                  "30",
                  {{30, 60}, {90, 120}},
                  {}},
        AtItsRate{"edlWithoutWordOfItsRateAtTheCallers",
                  "edl",
                  "23.976",
                  "TITLE: x\n001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n",
                  "23.976",
                  {{24, 48}},
                  {}},
        AtItsRate{"aleAt23976",
                  "ale",
                  "25",
                  "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t1080\r\nAUDIO_FORMAT\t48khz\r\n"
                  "FPS\t23.976\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tTape\r\n\r\nData\r\n"
                  "a\tVA1A2\t00:00:01:00\t00:00:02:23\tA001\r\n",
                  "23.976",
                  {{24, 71}},
                  {}},
        AtItsRate{"aleAtThirtyFrames",
                  "ale",
                  "25",
                  "Heading\nFIELD_DELIM\tTABS\nFPS\t30\n\nColumn\nName\tStart\tEnd\n\nData\n"
                  "a\t00:00:01:00\t00:00:02:00\n",
                  "30",
                  {{30, 60}},
                  {}},
        AtItsRate{
            "aleHeadingOnOneLineAt23976",
            "ale",
            "25",
            "Heading FIELD_DELIM TABS VIDEO_FORMAT 1080 FPS 23.976\n\nColumn\nName\tStart\tEnd\n"
            "\nData\na\t00:00:01:00\t00:00:02:00\n",
            "23.976",
            {{24, 48}},
            {}},
        AtItsRate{"aleHeadingWithBlanksAt2398",
                  "ale",
                  "25",
                  "Heading\nFIELD_DELIM  TABS\nFPS  23.98\n\nColumn\nName\tStart\tEnd\n\nData\n"
                  "a\t00:00:01:00\t00:00:02:00\n",
                  "23.976",
                  {{24, 48}},
                  {}},
        AtItsRate{"aleAt2997WithSemicolonsIsDropFrame",
                  "ale",
                  "25",
                  "Heading\nFPS\t29.97\nColumn\nName\tStart\tEnd\nData\n"
                  "a\t00:01:00;02\t00:10:00;00\nb\t00:10:00:00\t00:10:00:01\n",
                  "29.97df",
                  {{1800, 17982}, {17982, 17983}},
                  {}},
        AtItsRate{"aleAt2997WithColonsIsNonDrop",
                  "ale",
                  "29.97df",
                  "Heading\nFPS\t29.970\nColumn\nName\tStart\tEnd\nData\n"
                  "a\t00:01:00:00\t00:01:00:01\nb\t00:01:00;02\t00:01:00;03\n",
                  "29.97",
                  {{1800, 1801}},
                  {{7, ImportFault::BadTimeCode, "00:01:00;02"}}},
        AtItsRate{"aleDropFrameSaidInTheHeading",
                  "ale",
                  "25",
                  "Heading\nFPS\t59.94\nDROP_FRAME\tYES\nColumn\nName\tStart\tEnd\nData\n"
                  "a\t00:01:00:04\t00:01:00:05\n",
                  "59.94df",
                  {{3600, 3601}},
                  {}},
        AtItsRate{"aleNtscWithoutFps",
                  "ale",
                  "25",
                  "Heading\nVIDEO_FORMAT\tNTSC\nColumn\nName\tStart\tEnd\nData\n"
                  "a\t00:00:01:00\t00:00:01:29\n",
                  "29.97",
                  {{30, 59}},
                  {}},
        AtItsRate{"aleWithoutRateAtTheCallers",
                  "ale",
                  "50",
                  "Heading\nFIELD_DELIM\tTABS\nColumn\nName\tStart\tEnd\nData\n"
                  "a\t00:00:01:00\t00:00:01:49\n",
                  "50",
                  {{50, 99}},
                  {}},
        AtItsRate{"xmlAt24WithNtscIs23976",
                  "xml",
                  "25",
                  kXmlHead +
                      "<clip><name>a</name><duration>48</duration><rate><timebase>24</timebase>"
                      "<ntsc>TRUE</ntsc></rate><in>0</in><out>48</out><timecode><string>"
                      "00:00:10:00</string><frame>240</frame></timecode></clip>\n"
                      "</children></bin></xmeml>\n",
                  "23.976",
                  {{240, 288}},
                  {}},
        AtItsRate{
            "xmlClipsAt24And30TakeTheFirstsRate",
            "xml",
            "25",
            kXmlHead + "<clip><name>a</name><rate><timebase>24</timebase></rate><in>0</in>"
                       "<out>48</out></clip>\n"
                       "<clip><name>b</name><rate><timebase>30</timebase></rate><in>0</in>"
                       "<out>60</out></clip>\n"
                       "<clip><name>c</name><rate><timebase>24</timebase><ntsc>FALSE</ntsc>"
                       "</rate><in>0</in><out>24</out></clip>\n"
                       "<clip><name>d</name><rate><timebase>30</timebase><ntsc>TRUE</ntsc>"
                       "</rate><timecode><displayformat>DF</displayformat><frame>0</frame>"
                       "</timecode><in>0</in><out>60</out></clip>\n"
                       "</children></bin></xmeml>\n",
            "24",
            {{0, 48}, {0, 24}},
            {{4, ImportFault::OtherFrameRate, "30"}, {6, ImportFault::OtherFrameRate, "29.97df"}}},
        AtItsRate{"xmlDropFrameTimeCodeStringAt2997",
                  "xml",
                  "25",
                  kXmlHead +
                      "<clip><name>a</name><rate><timebase>30</timebase><ntsc>TRUE</ntsc></rate>"
                      "<in>0</in><out>10</out><timecode><string>00:01:00;02</string>"
                      "<displayformat>DF</displayformat></timecode></clip>\n"
                      "</children></bin></xmeml>\n",
                  "29.97df",
                  {{1800, 1810}},
                  {}},
        AtItsRate{"xmlTimeCodeAtAnotherRateThanItsClip",
                  "xml",
                  "25",
                  kXmlHead + "<clip><name>a</name><rate><timebase>24</timebase></rate><in>0</in>"
                             "<out>10</out></clip>\n"
                             "<clip><name>b</name><rate><timebase>24</timebase></rate><in>0</in>"
                             "<out>10</out><timecode>\n<rate><timebase>30</timebase></rate><frame>0"
                             "</frame></timecode></clip>\n"
                             "</children></bin></xmeml>\n",
                  "24",
                  {{0, 10}},
                  {{4, ImportFault::OtherFrameRate, "30"}}},
        AtItsRate{"xmlWithoutRateAtTheCallers",
                  "xml",
                  "59.94df",
                  kXmlHead +
                      "<clip><name>a</name><in>0</in><out>10</out><timecode><string>00:01:00;04"
                      "</string></timecode></clip>\n</children></bin></xmeml>\n",
                  "59.94df",
                  {{3600, 3610}},
                  {}},
        AtItsRate{"csvAtTheCallersDropFrame",
                  "csv",
                  "29.97df",
                  "A,00:01:00;02,00:10:00;00,a\r\nB,00:00:01:00,00:00:01:29,b\r\n",
                  "29.97df",
                  {{1800, 17983}, {30, 60}},
                  {}},
        AtItsRate{"txtAtTheCallers60",
                  "txt",
                  "60",
                  "A\t00:00:01:59\t00:00:02:00\ta\r\n",
                  "60",
                  {{119, 121}},
                  {}}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---------------------------------------------------------------- refused for their rate

struct RateRefusal {
  const char* meaning;
  const char* format;
  std::string bytes;
  std::vector<ImportProblem> problems;
};

void PrintTo(const RateRefusal& r, std::ostream* os) { *os << r.meaning; }

class RefusedForItsRate : public ::testing::TestWithParam<RateRefusal> {};

TEST_P(RefusedForItsRate, givesNoClipAndSaysWhy) {
  const ImportResult r = format(GetParam().format).importBytes(GetParam().bytes);
  EXPECT_EQ(r.problems, GetParam().problems);
  EXPECT_TRUE(r.list.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Whole, RefusedForItsRate,
    ::testing::Values(
        RateRefusal{"edlWhoseFcmChangesToDrop",
                    "edl",
                    "TITLE: x\nFCM: NON-DROP FRAME\n"
                    "001 A V C 00:00:01:00 00:00:02:00 01:00:00:00 01:00:01:00\n"
                    "FCM: DROP FRAME\n"
                    "002 B V C 00:00:03;00 00:00:04;00 01:00:01;00 01:00:02;00\n",
                    {{4, ImportFault::FrameRateChanges, "FCM: DROP FRAME"}}},
        RateRefusal{"edlWhoseFcmChangesToNonDrop",
                    "edl",
                    "TITLE: x\nFCM: DROP FRAME\nFCM: NON-DROP FRAME\n",
                    {{3, ImportFault::FrameRateChanges, "FCM: NON-DROP FRAME"}}},
        RateRefusal{"aleAtAnFpsOfNoRate",
                    "ale",
                    "Heading\nFPS\t26\nColumn\nName\tStart\tEnd\nData\na\t00:00:01:00\t"
                    "00:00:02:00\n",
                    {{2, ImportFault::UnknownFrameRate, "26"}}},
        RateRefusal{"xmlAtATimebaseOfNoRate",
                    "xml",
                    kXmlHead + "<clip><name>a</name><rate><timebase>31</timebase></rate><in>0"
                               "</in><out>10</out></clip>\n</children></bin></xmeml>\n",
                    {{3, ImportFault::UnknownFrameRate, "31"}}},
        RateRefusal{"xmlAt25InDropFrame",
                    "xml",
                    kXmlHead + "<clip><name>a</name><rate><timebase>25</timebase></rate><in>0"
                               "</in><out>10</out><timecode><displayformat>DF</displayformat>"
                               "</timecode></clip>\n</children></bin></xmeml>\n",
                    {{3, ImportFault::UnknownFrameRate, "25 DF"}}}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(ImportAtARate, theChecksOfATypedClipAreAtTheRate) {
  // 25:00:00:00 at 60 is 5,400,000 frames: the last frame before it is taken, beyond it not.
  const FrameRate rate = rateNamed("60");
  const ImportResult r = format("csv").importBytes(
      "A,24:59:59:58,24:59:59:59,a\r\nB,24:59:59:59,25:00:00:00,b\r\n", rate);
  ASSERT_EQ(r.list.clipCount(), 1);
  EXPECT_EQ(r.list[0].outPoint(), firstOutOfRange(rate));
  EXPECT_EQ(r.problems, (std::vector<ImportProblem>{{2, ImportFault::OutOfRange, "b"}}));
}

TEST(ImportAtARate, theOverloadsWithoutARateRead25) {
  const std::string csv = "A,00:00:01:00,00:00:01:24,a\r\n";
  EXPECT_EQ(format("csv").importBytes(csv).list.rate(), kPal);
  EXPECT_EQ(format("csv").importBytes(csv, nullptr).list.rate(), kPal);
  EXPECT_EQ(format("csv").importBytes(csv, kPal).list[0].outPoint(), 50);
}

}  // namespace
}  // namespace marnock
