// Avid Log Exchange (.ale): a Heading of settings, a Column line naming the fields and the
// Data lines, all split by tabs. End is the first frame after the clip (OUT). Texts are
// taken between the tabs exactly as they stand.

#include <core/timecode.h>

#include <array>
#include <string>
#include <vector>

#include "common.h"
#include "scan.h"
#include "textwriter.h"

namespace marnock::interchange {
namespace {

constexpr std::string_view kHeading =
    "Heading\r\nFIELD_DELIM\tTABS\r\nVIDEO_FORMAT\tPAL\r\nAUDIO_FORMAT\t48khz\r\nFPS\t25\r\n\r\n"
    "Column\r\nName\tTracks\tStart\tEnd\tTape\tComments\r\n\r\nData\r\n";
static_assert(kFramesPerSecondText == "25", "kHeading writes the rate as FPS 25");
// The clips carry no tracks of their own: each is logged with its picture and two sound tracks.
constexpr std::string_view kTracks = "VA1A2";

enum Column { kName, kStart, kEnd, kTape, kComments, kDuration, kColumns };

int columnNamed(std::string_view name) {
  name = trim(name);
  if (equalsNoCase(name, "Name")) return kName;
  if (equalsNoCase(name, "Start")) return kStart;
  if (equalsNoCase(name, "End")) return kEnd;
  if (equalsNoCase(name, "Tape") || equalsNoCase(name, "Reel")) return kTape;
  if (equalsNoCase(name, "Comments") || equalsNoCase(name, "Comment")) return kComments;
  if (equalsNoCase(name, "Duration")) return kDuration;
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

/// Whether an FPS value is 25: "25", "25.0", "25.000" and the like.
bool isTwentyFive(std::string_view value) {
  const std::size_t dot = value.find('.');
  if (value.substr(0, dot) != kFramesPerSecondText) return false;
  if (dot == std::string_view::npos) return true;
  const std::string_view decimals = value.substr(dot + 1);
  return !decimals.empty() && decimals.find_first_not_of('0') == std::string_view::npos;
}

class AvidAle final : public ClipFormat {
 public:
  std::string_view id() const override { return "ale"; }
  std::string_view extension() const override { return "ale"; }

  ExportResult exportList(const ClipList& list, std::string_view) const override {
    Warnings warnings;
    ExportResult result;
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += list[i].name().size() + list[i].reel().size() + list[i].comment().size();
    // The tracks, two time codes, five tabs and the line end besides the texts.
    TextWriter w(result.bytes, kHeading.size() + static_cast<std::size_t>(n) * 40 + texts);
    w.room(kHeading.size());
    w.put(kHeading);
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      w.room(c.name().size() + c.reel().size() + c.comment().size() + kTracks.size() +
             2 * kMaxAnyTimeCodeLength + 7);
      w.putOneLine(c.name(), warnings);
      w.put('\t');
      w.put(kTracks);
      w.put('\t');
      w.timeCode(c.inPoint());
      w.put('\t');
      w.timeCode(c.outPoint());
      w.put('\t');
      w.putOneLine(c.reel(), warnings);
      w.put('\t');
      w.putOneLine(c.comment(), warnings);
      w.put("\r\n");
      warnings.checkDay(c.inPoint());
      warnings.checkDay(c.outPoint());
    }
    w.finish();
    result.warnings = warnings.take();
    return result;
  }

  ImportResult readBytes(std::string_view bytes, ReadProgress* progress) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    ClipAdmission admission(text.size());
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
            if (equalsNoCase(key, "FPS") && !isTwentyFive(value))
              return wholeFile(number, ImportFault::OtherFrameRate, std::string(value));
            if (equalsNoCase(key, "VIDEO_FORMAT") &&
                (equalsNoCase(value, "NTSC") || equalsNoCase(value, "1080P") ||
                 equalsNoCase(value, "720P")))
              return wholeFile(number, ImportFault::OtherFrameRate, std::string(value));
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
          const std::optional<std::int32_t> start = parseTimeCode(field(kStart));
          if (!start) {
            admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kStart)));
            break;
          }
          std::int32_t end = 0;
          if (at[kEnd] >= 0) {
            const std::optional<std::int32_t> e = parseTimeCode(field(kEnd));
            if (!e) {
              admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kEnd)));
              break;
            }
            end = *e;
          } else {
            const std::optional<std::int32_t> d = parseTimeCode(field(kDuration));
            if (!d) {
              admission.refuse(number, ImportFault::BadTimeCode, excerpt(field(kDuration)));
              break;
            }
            end = *start + *d;
          }
          admission.offer(number, std::string(field(kTape)), std::string(field(kName)), *start, end,
                          std::string(field(kComments)));
          break;
        }
      }
    }
    if (look.end()) return ImportResult::cancelledRead();
    if (!headingSeen && !columnsRead) return wholeFile(0, ImportFault::NotThisFormat, {});
    return admission.finish();
  }
};

}  // namespace

const ClipFormat& avidAle() {
  static const AvidAle format;
  return format;
}

}  // namespace marnock::interchange
