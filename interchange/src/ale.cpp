// Avid Log Exchange (.ale): a Heading of settings, a Column line naming the fields and the
// Data lines, all split by tabs. End is the first frame after the clip (OUT). Texts are
// taken between the tabs exactly as they stand.

#include <core/timecode.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "common.h"
#include "scan.h"
#include "textwriter.h"

namespace marnock::interchange {
namespace {

constexpr std::string_view kHeadingStart = "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\t";
constexpr std::string_view kHeadingEnd =
    "\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tTape\tComments\r\n\r\nData\r\n";
// The same with the clips' media files, where some clip has one.
constexpr std::string_view kHeadingEndWithSource =
    "\r\n\r\nColumn\r\nName\tTracks\tStart\tEnd\tTape\tComments\tSource File\r\n\r\nData\r\n";

/// The heading's VIDEO_FORMAT and FPS for a rate, as Avid writes them: PAL at 25, NTSC at
/// 29.97 (drop-frame or not, which the time codes' ";" tells), 1080 for the HD rates.
struct AleRate {
  std::string_view videoFormat;
  std::string_view fps;
};

constexpr AleRate aleRate(FrameRate rate) {
  switch (rate.id()) {
    case FrameRate::Id::Fps23976:
      return {"1080", "23.976"};
    case FrameRate::Id::Fps24:
      return {"1080", "24"};
    case FrameRate::Id::Fps25:
      return {"PAL", kFramesPerSecondText};
    case FrameRate::Id::Fps2997:
    case FrameRate::Id::Fps2997Df:
      return {"NTSC", "29.97"};
    case FrameRate::Id::Fps30:
      return {"1080", "30"};
    case FrameRate::Id::Fps50:
      return {"1080", "50"};
    case FrameRate::Id::Fps5994:
    case FrameRate::Id::Fps5994Df:
      return {"1080", "59.94"};
    case FrameRate::Id::Fps60:
      return {"1080", "60"};
  }
  return {"PAL", kFramesPerSecondText};
}

/// The heading up to the Data line.
std::string headingOf(FrameRate rate, bool withSource) {
  const AleRate r = aleRate(rate);
  std::string heading(kHeadingStart);
  heading.append(r.videoFormat).append("\r\nAUDIO_FORMAT\t48khz\r\nFPS\t").append(r.fps);
  heading.append(withSource ? kHeadingEndWithSource : kHeadingEnd);
  return heading;
}
// The clips carry no tracks of their own: each is logged with its picture and two sound tracks.
constexpr std::string_view kTracks = "VA1A2";

enum Column { kName, kStart, kEnd, kTape, kComments, kDuration, kSource, kColumns };

int columnNamed(std::string_view name) {
  name = trim(name);
  if (equalsNoCase(name, "Name")) return kName;
  if (equalsNoCase(name, "Start")) return kStart;
  if (equalsNoCase(name, "End")) return kEnd;
  if (equalsNoCase(name, "Tape") || equalsNoCase(name, "Reel")) return kTape;
  if (equalsNoCase(name, "Comments") || equalsNoCase(name, "Comment")) return kComments;
  if (equalsNoCase(name, "Duration")) return kDuration;
  if (equalsNoCase(name, "Source File")) return kSource;
  return kColumns;
}

/// The fields of line between its tabs, the first kMaxFields of them.
void splitTabs(std::string_view line, std::vector<std::string_view>& fields) {
  fields.clear();
  std::size_t from = 0;
  while (fields.size() < kMaxFields) {
    const std::size_t tab = scan::findAny<'\t'>(line.data(), from, line.size());
    fields.push_back(line.substr(from, tab - from));
    if (tab == line.size()) break;
    from = tab + 1;
  }
}

std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  splitTabs(line, fields);
  return fields;
}

/// The words of line between tabs and blanks.
std::vector<std::string_view> splitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size() && words.size() < kMaxFields) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t from = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > from) words.push_back(line.substr(from, i - from));
  }
  return words;
}

/// The timebase and the 1000/1001 flag of an FPS value: "25", "25.00", "23.976", "23.98",
/// "29.97", "59.94" and the like (trailing zeros of the decimals aside); nothing for a value
/// of no rate the program knows.
struct AleFps {
  int timebase = 0;
  bool ntsc = false;
};

std::optional<AleFps> fpsOf(std::string_view value) {
  const std::size_t dot = value.find('.');
  std::string_view whole = value.substr(0, dot);
  std::string_view decimals =
      dot == std::string_view::npos ? std::string_view() : value.substr(dot + 1);
  if (dot != std::string_view::npos && decimals.empty()) return std::nullopt;
  while (!decimals.empty() && decimals.back() == '0') decimals.remove_suffix(1);
  const std::optional<std::int64_t> n = parseDigits(whole);
  if (!n || (!decimals.empty() && !parseDigits(decimals))) return std::nullopt;
  struct Known {
    std::int64_t whole;
    std::string_view decimals;
    AleFps fps;
  };
  static constexpr Known kKnown[] = {
      {23, "976", {24, true}}, {23, "98", {24, true}}, {24, "", {24, false}},
      {25, "", {25, false}},   {29, "97", {30, true}}, {30, "", {30, false}},
      {50, "", {50, false}},   {59, "94", {60, true}}, {60, "", {60, false}},
  };
  for (const Known& k : kKnown)
    if (k.whole == *n && k.decimals == decimals) return k.fps;
  return std::nullopt;
}

/// Whether a DROP_FRAME value says drop-frame: "1", "YES", "TRUE", "DF" or "DROP".
bool saysDrop(std::string_view value) {
  return value == "1" || equalsNoCase(value, "YES") || equalsNoCase(value, "TRUE") ||
         equalsNoCase(value, "DF") || equalsNoCase(value, "DROP");
}

class AvidAle final : public ClipFormat {
 public:
  std::string_view id() const override { return "ale"; }
  std::string_view extension() const override { return "ale"; }

  ExportResult exportList(const ClipList& list, std::string_view) const override {
    const FrameRate rate = list.rate();
    Warnings warnings(rate);
    ExportResult result;
    const int n = list.clipCount();
    std::size_t texts = 0;
    bool withSource = false;
    for (int i = 0; i < n; ++i) {
      texts += list[i].name().size() + list[i].reel().size() + list[i].comment().size() +
               list[i].mediaFile().size();
      withSource = withSource || !list[i].mediaFile().empty();
    }
    // The tracks, two time codes, six tabs and the line end besides the texts.
    const std::string heading = headingOf(rate, withSource);
    TextWriter w(result.bytes, heading.size() + static_cast<std::size_t>(n) * 40 + texts);
    w.room(heading.size());
    w.put(heading);
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      w.room(c.name().size() + c.reel().size() + c.comment().size() + c.mediaFile().size() +
             kTracks.size() + 2 * kMaxAnyTimeCodeLength + 8);
      w.putOneLine(c.name(), warnings);
      w.put('\t');
      w.put(kTracks);
      w.put('\t');
      w.timeCode(c.inPoint(), rate);
      w.put('\t');
      w.timeCode(c.outPoint(), rate);
      w.put('\t');
      w.putOneLine(c.reel(), warnings);
      w.put('\t');
      w.putOneLine(c.comment(), warnings);
      if (withSource) {
        w.put('\t');
        w.putOneLine(c.mediaFile(), warnings);
      }
      w.put("\r\n");
      warnings.checkDay(c.inPoint());
      warnings.checkDay(c.outPoint());
    }
    w.finish();
    result.warnings = warnings.take();
    return result;
  }

  /// The rate: FPS, or else VIDEO_FORMAT (PAL 25, NTSC 29.97), or else fallback; drop-frame
  /// where DROP_FRAME says so or, at 29.97 and 59.94 without it, where the first time code
  /// of the data has ";" (or ".") before its frames.
  ImportResult readBytes(std::string_view bytes, FrameRate fallback,
                         ReadProgress* progress) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    ClipAdmission admission(text.size(), fallback);
    std::optional<AleFps> fps, videoFps;
    std::optional<bool> drop;       // as DROP_FRAME says
    std::optional<FrameRate> rate;  // known from the heading and the first time code
    int headingLine = 0;
    std::string fpsText;
    enum class Section { None, Heading, Column, Data } section = Section::None;
    std::array<int, kColumns> at;
    at.fill(-1);
    bool columnsRead = false;
    bool headingSeen = false;
    Lines lines(text);
    std::string_view line = text.substr(0, 0);
    int number = 0;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    std::vector<std::string_view> f;
    auto wholeFile = [&](int n, ImportFault fault, std::string detail) {
      ImportResult r;
      r.problems.push_back({n, fault, detailOf(detail)});
      return r;
    };
    while (!look.stop(static_cast<std::size_t>(line.data() + line.size() - text.data())) &&
           lines.next(line, number)) {
      const std::string_view t = trim(line);
      if (t.empty()) continue;
      // The heading's settings stand one a line as key TAB value; some systems write them
      // with blanks, or all on the line of "Heading" itself.
      std::vector<std::string_view> settings;
      if (section == Section::Heading ||
          (section != Section::Data && equalsNoCase(t.substr(0, 7), "Heading"))) {
        settings = splitWords(t);
        if (!settings.empty() && equalsNoCase(settings[0], "Heading")) {
          section = Section::Heading;
          headingSeen = true;
          settings.erase(settings.begin());
          if (settings.empty()) continue;
        }
      }
      if (equalsNoCase(t, "Column")) {
        section = Section::Column;
        continue;
      }
      if (equalsNoCase(t, "Data")) {
        if (!columnsRead) return wholeFile(number, ImportFault::MissingField, "Column");
        section = Section::Data;
        continue;
      }
      switch (section) {
        case Section::None:
          return wholeFile(number, ImportFault::NotThisFormat, excerpt(t));
        case Section::Heading: {
          for (std::size_t i = 0; i < settings.size(); ++i) {
            const std::string_view key = settings[i];
            const std::string_view value =
                i + 1 < settings.size() ? settings[i + 1] : std::string_view();
            if (equalsNoCase(key, "FIELD_DELIM") && !equalsNoCase(value, "TABS"))
              return wholeFile(number, ImportFault::NotThisFormat, std::string(value));
            if (equalsNoCase(key, "FPS")) {
              fps = fpsOf(value);
              if (!fps) return wholeFile(number, ImportFault::UnknownFrameRate, std::string(value));
              headingLine = number;
              fpsText = value;
            }
            if (equalsNoCase(key, "VIDEO_FORMAT")) {
              if (equalsNoCase(value, "PAL")) videoFps = AleFps{25, false};
              if (equalsNoCase(value, "NTSC")) videoFps = AleFps{30, true};
            }
            if (equalsNoCase(key, "DROP_FRAME")) drop = saysDrop(value);
          }
          break;
        }
        case Section::Column: {
          if (columnsRead) return wholeFile(number, ImportFault::UnreadableLine, excerpt(t));
          const std::vector<std::string_view> names = splitTabs(line);
          for (std::size_t i = 0; i < names.size(); ++i) {
            const int c = columnNamed(names[i]);
            if (c != kColumns && at[static_cast<std::size_t>(c)] < 0)
              at[static_cast<std::size_t>(c)] = static_cast<int>(i);
          }
          if (at[kStart] < 0) return wholeFile(number, ImportFault::MissingField, "Start");
          if (at[kEnd] < 0 && at[kDuration] < 0)
            return wholeFile(number, ImportFault::MissingField, "End");
          columnsRead = true;
          break;
        }
        case Section::Data: {
          splitTabs(line, f);
          auto field = [&](Column c) -> std::string_view {
            const int i = at[static_cast<std::size_t>(c)];
            return i >= 0 && static_cast<std::size_t>(i) < f.size() ? f[static_cast<std::size_t>(i)]
                                                                    : std::string_view();
          };
          if (!rate) {
            const std::optional<AleFps> known = fps ? fps : videoFps;
            const int timebase = known ? known->timebase : fallback.timebase();
            const bool ntsc = known ? known->ntsc : fallback.ntsc();
            // Drop-frame only at 29.97 and 59.94: as DROP_FRAME says, else as the first time
            // code writes it, else (no rate in the heading) as the caller's rate has it.
            bool dropFrame = false;
            if (ntsc && timebase % 30 == 0) {
              if (drop) {
                dropFrame = *drop;
              } else if (const std::optional<TimeCodeFields> first =
                             readTimeCodeFields(trim(field(kStart)))) {
                dropFrame =
                    first->separator != FrameSeparator::Colon || (!known && fallback.dropFrame());
              } else {
                dropFrame = !known && fallback.dropFrame();
              }
            }
            rate = frameRateOf(timebase, ntsc, dropFrame);
            if (!rate) {
              return wholeFile(headingLine, ImportFault::UnknownFrameRate,
                               fpsText.empty() ? std::string(fallback.name()) : fpsText);
            }
            admission.setRate(*rate);
          }
          const std::optional<std::int32_t> start = parseTimeCode(field(kStart), *rate);
          if (!start) {
            admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kStart)));
            break;
          }
          std::int32_t end = 0;
          if (at[kEnd] >= 0) {
            const std::optional<std::int32_t> e = parseTimeCode(field(kEnd), *rate);
            if (!e) {
              admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kEnd)));
              break;
            }
            end = *e;
          } else {
            const std::optional<std::int32_t> d = parseTimeCode(field(kDuration), *rate);
            if (!d) {
              admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kDuration)));
              break;
            }
            end = *start + *d;
          }
          admission.offer(number, std::string(field(kTape)), std::string(field(kName)), *start, end,
                          std::string(field(kComments)), std::string(field(kSource)));
          break;
        }
      }
    }
    if (look.end()) return ImportResult::cancelledRead();
    if (!headingSeen && !columnsRead) return wholeFile(0, ImportFault::NotThisFormat, {});
    if (!rate) {
      // No data line: the list is empty, at the rate of the heading.
      // No time code tells drop-frame: DROP_FRAME does, or else the caller's rate where it
      // is the heading's.
      const std::optional<AleFps> known = fps ? fps : videoFps;
      if (known) {
        const bool same = known->timebase == fallback.timebase() && known->ntsc == fallback.ntsc();
        const bool dropFrame = drop ? *drop : same && fallback.dropFrame();
        if (const std::optional<FrameRate> r =
                frameRateOf(known->timebase, known->ntsc,
                            dropFrame && known->ntsc && known->timebase % 30 == 0))
          admission.setRate(*r);
      }
    }
    return admission.finish();
  }
};

}  // namespace

const ClipFormat& avidAle() {
  static const AvidAle format;
  return format;
}

}  // namespace marnock::interchange
