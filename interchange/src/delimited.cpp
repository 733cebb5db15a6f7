#include "delimited.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "common.h"
#include "scan.h"
#include "textwriter.h"

namespace marnock::interchange {
namespace {

bool needsQuotes(std::string_view field, char delimiter) {
  if (field.empty()) return false;
  // Unquoted fields are read with their outer blanks removed, so such blanks need quotes.
  if (field.front() == ' ' || field.back() == ' ' || field.front() == '\t' ||
      field.back() == '\t' || field.front() == '"')
    return true;
  // The two delimiters of the formats in one look each; any other byte by byte.
  if (delimiter == ',') return !scan::noneOf<',', '"', '\r', '\n'>(field.data(), field.size());
  if (delimiter == '\t') return !scan::noneOf<'\t', '\r', '\n'>(field.data(), field.size());
  for (char c : field)
    if (c == delimiter || c == '\r' || c == '\n') return true;
  return false;
}

/// The most bytes putField writes for field: every byte a quote, doubled, and the two quotes.
std::size_t fieldRoom(std::string_view field) { return 2 * field.size() + 2; }

void putField(TextWriter& w, std::string_view field, char delimiter) {
  if (!needsQuotes(field, delimiter)) return w.put(field);
  w.put('"');
  // The runs between quotes as they are, each quote doubled.
  for (std::size_t at = 0;;) {
    const std::size_t quote = scan::findAny<'"'>(field.data(), at, field.size());
    w.put(field.substr(at, quote - at));
    if (quote == field.size()) break;
    w.put("\"\"");
    at = quote + 1;
  }
  w.put('"');
}

struct Field {
  std::string_view view;  ///< the text, when it is a run of the file's text
  std::string owned;      ///< the text, when a doubled quote made it differ from the file
  bool usesOwned = false;
  bool quoted = false;
  std::string_view text() const { return usesOwned ? std::string_view(owned) : view; }
};

struct Record {
  int line = 0;
  std::vector<Field> fields;  ///< the first count are this record's; the rest are kept for reuse
  std::size_t count = 0;
  /// Where the fields past the first kMaxFields are read, one after another, and let go.
  Field beyond;
  /// The field read last (the one a quote that never closes began).
  const Field* last = nullptr;
  bool broken = false;  ///< a quote that never closes
  const Field& operator[](std::size_t i) const { return fields[i]; }
  std::size_t size() const { return count; }
};

/// Cuts text into records of fields; quoted fields may hold delimiters and line breaks.
class RecordReader {
 public:
  RecordReader(std::string_view text, char delimiter) : text_(text), delimiter_(delimiter) {}

  /// Where the next record begins in the text.
  std::size_t position() const { return pos_; }

  bool next(Record& record) {
    if (pos_ >= text_.size()) return false;
    record.count = 0;
    record.broken = false;
    record.line = line_;
    const std::size_t n = text_.size();
    const char* p = text_.data();
    for (;;) {
      Field& field = take(record);
      std::size_t start = pos_;
      // Blanks before an opening quote belong to the layout.
      while (start < n && (p[start] == ' ' || p[start] == '\t') && p[start] != delimiter_) ++start;
      if (start < n && p[start] == '"') {
        field.quoted = true;
        pos_ = start + 1;
        const std::size_t from = pos_;
        bool closed = false;
        bool doubled = false;
        while (pos_ < n) {
          // Up to the next quote or line end at once: what stands between is the text.
          const std::size_t stop = scan::findAny<'"', '\r', '\n'>(p, pos_, n);
          if (doubled) field.owned.append(p + pos_, stop - pos_);
          pos_ = stop;
          if (pos_ >= n) break;
          const char c = p[pos_++];
          if (c == '"') {
            if (pos_ < n && p[pos_] == '"') {
              if (!doubled)
                field.owned.assign(p + from, pos_ - from);
              else
                field.owned += '"';
              doubled = true;
              ++pos_;
              continue;
            }
            closed = true;
            break;
          }
          if (c == '\n' || (c == '\r' && !(pos_ < n && p[pos_] == '\n'))) ++line_;
          if (doubled) field.owned += c;
        }
        if (doubled)
          field.usesOwned = true;
        else
          field.view = text_.substr(from, (closed ? pos_ - 1 : pos_) - from);
        if (!closed) {
          record.broken = true;
          return true;
        }
        // After the closing quote only blanks are expected up to the delimiter.
        while (pos_ < n && p[pos_] != delimiter_ && p[pos_] != '\r' && p[pos_] != '\n') ++pos_;
      } else {
        const std::size_t i = fieldEnd(pos_);
        field.view = text_.substr(pos_, i - pos_);
        pos_ = i;
      }
      if (pos_ < n && p[pos_] == delimiter_) {
        ++pos_;
        continue;
      }
      if (pos_ < n) {
        if (p[pos_] == '\r' && pos_ + 1 < n && p[pos_ + 1] == '\n') ++pos_;
        ++pos_;
        ++line_;
      }
      return true;
    }
  }

 private:
  /// The first position from i on that holds the delimiter, CR or LF; the text's end when
  /// none does.
  std::size_t fieldEnd(std::size_t i) const {
    const char* p = text_.data();
    const std::size_t n = text_.size();
    switch (delimiter_) {
      case ',':
        return scan::findAny<',', '\r', '\n'>(p, i, n);
      case ';':
        return scan::findAny<';', '\r', '\n'>(p, i, n);
      case '\t':
        return scan::findAny<'\t', '\r', '\n'>(p, i, n);
      default:
        while (i < n && p[i] != delimiter_ && p[i] != '\r' && p[i] != '\n') ++i;
        return i;
    }
  }

  static Field& take(Record& record) {
    Field* taken = &record.beyond;
    if (record.count < kMaxFields) {
      if (record.count == record.fields.size()) record.fields.emplace_back();
      taken = &record.fields[record.count++];
    }
    record.last = taken;
    Field& f = *taken;
    f.view = {};
    f.owned.clear();
    f.usesOwned = false;
    f.quoted = false;
    return f;
  }

  std::string_view text_;
  char delimiter_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

/// The delimiter of text, judged by its first line that is not blank: the format's own
/// wherever it stands outside quotes (a tab anywhere, for the tab-delimited format, whose
/// unquoted fields may hold quotes), otherwise the most frequent of "," ";" and tab.
char detectDelimiter(std::string_view text, char preferred) {
  std::string_view first;
  int number = 0;
  Lines lines(text);
  while (lines.next(first, number) && trim(first).empty()) {
  }
  if (preferred == '\t' && first.find('\t') != std::string_view::npos) return '\t';
  std::array<int, 3> count{};
  constexpr std::array<char, 3> kCandidates = {',', ';', '\t'};
  const auto isCandidate = [&](char c) {
    return std::find(kCandidates.begin(), kCandidates.end(), c) != kCandidates.end();
  };
  int own = 0;
  bool fieldStart = true;  // only blanks since the line's start or the last candidate
  for (std::size_t i = 0; i < first.size(); ++i) {
    const char c = first[i];
    if (c == '"' && fieldStart) {
      // A quoted field: up to its closing quote, doubled quotes inside it.
      for (++i; i < first.size(); ++i) {
        if (first[i] != '"') continue;
        if (i + 1 < first.size() && first[i + 1] == '"')
          ++i;
        else
          break;
      }
      fieldStart = false;
      continue;
    }
    if (c == preferred) ++own;
    for (std::size_t k = 0; k < kCandidates.size(); ++k)
      if (c == kCandidates[k]) ++count[k];
    if (isCandidate(c) || c == preferred)
      fieldStart = true;
    else if (c != ' ')
      fieldStart = false;
  }
  if (own > 0) return preferred;
  std::size_t best = 0;
  for (std::size_t k = 1; k < count.size(); ++k)
    if (count[k] > count[best]) best = k;
  return count[best] > 0 ? kCandidates[best] : preferred;
}

enum Column { kReel, kIn, kOut, kName, kComment, kDuration, kColumns };

/// The column a heading names; kColumns for none.
int columnOfHeading(std::string_view heading) {
  heading = trim(heading);
  struct Known {
    Column column;
    std::initializer_list<std::string_view> words;
  };
  static const Known kKnown[] = {
      {kReel,
       {"tape", "tape name", "reel", "reel name", "tape id", "катушка", "Катушка", "кассета",
        "Кассета"}},
      {kIn, {"in", "in point", "start", "start tc", "source in", "src in", "tc in", "timecode in"}},
      {kOut,
       {"out", "out point", "end", "end tc", "source out", "src out", "tc out", "timecode out"}},
      {kName, {"name", "clip name", "clip", "имя", "Имя", "имя клипа", "Имя клипа"}},
      {kComment,
       {"comment", "comments", "log comment", "log note", "description", "notes", "комментарий",
        "Комментарий"}},
      {kDuration, {"duration", "dur", "длительность", "Длительность"}},
  };
  for (const Known& k : kKnown)
    for (std::string_view w : k.words)
      if (equalsNoCase(heading, w)) return k.column;
  return kColumns;
}

bool holdsTimeCode(const Record& r, FrameRate rate) {
  for (std::size_t i = 0; i < r.size(); ++i)
    if (parseTimeCode(r[i].text(), rate)) return true;
  return false;
}

bool blank(const Record& r) {
  for (std::size_t i = 0; i < r.size(); ++i)
    if (r[i].quoted || !trim(r[i].text()).empty()) return false;
  return true;
}

}  // namespace

ExportResult DelimitedList::exportList(const ClipList& list, std::string_view) const {
  const FrameRate rate = list.rate();
  Warnings warnings(rate);
  ExportResult result;
  const int n = list.clipCount();
  std::size_t texts = 0;
  for (int i = 0; i < n; ++i)
    texts += list[i].reel().size() + list[i].name().size() + list[i].comment().size();
  // Two time codes, four delimiters and the line end besides the texts.
  TextWriter w(result.bytes, 3 + static_cast<std::size_t>(n) * 32 + texts);
  w.room(3);
  w.put("\xEF\xBB\xBF");
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    w.room(fieldRoom(c.reel()) + fieldRoom(c.name()) + fieldRoom(c.comment()) +
           2 * kMaxAnyTimeCodeLength + 6);
    putField(w, c.reel(), delimiter_);
    w.put(delimiter_);
    w.timeCode(c.inPoint(), rate);
    w.put(delimiter_);
    if (c.outPoint() == 0) warnings.add(ExportWarning::EmptyClipAtZero);
    // The last frame of the clip; a clip of no frames gets an Out one before its In.
    w.timeCode(c.outPoint() > 0 ? c.outPoint() - 1 : 0, rate);
    w.put(delimiter_);
    putField(w, c.name(), delimiter_);
    w.put(delimiter_);
    putField(w, c.comment(), delimiter_);
    w.put("\r\n");
    warnings.checkDay(c.inPoint());
    warnings.checkDay(c.outPoint() - 1);
  }
  w.finish();
  result.warnings = warnings.take();
  return result;
}

ImportResult DelimitedList::readBytes(std::string_view bytes, FrameRate rate,
                                      ReadProgress* progress) const {
  std::string storage;
  const std::string_view text = decodeFileText(bytes, storage);
  const char delimiter = detectDelimiter(text, delimiter_);
  std::array<int, kColumns> at = {0, 1, 2, 3, 4, -1};
  bool headed = false;
  bool dataSeen = false;
  ClipAdmission admission(text.size(), rate);
  RecordReader reader(text, delimiter);
  ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
  Record r;
  while (!look.stop(reader.position()) && reader.next(r)) {
    if (r.broken) {
      admission.refuse(r.line, ImportFault::UnreadableLine, excerpt(r.last->text()));
      continue;
    }
    if (blank(r)) continue;
    if (!dataSeen && !holdsTimeCode(r, rate)) {
      if (headed) continue;
      std::array<int, kColumns> named;
      named.fill(-1);
      for (std::size_t i = 0; i < r.size(); ++i) {
        const int col = columnOfHeading(r[i].text());
        if (col != kColumns && named[static_cast<std::size_t>(col)] < 0)
          named[static_cast<std::size_t>(col)] = static_cast<int>(i);
      }
      if (named[kIn] >= 0 && (named[kOut] >= 0 || named[kDuration] >= 0)) {
        at = named;
        headed = true;
      }
      continue;
    }
    dataSeen = true;
    auto field = [&](Column c) -> const Field* {
      const int i = at[static_cast<std::size_t>(c)];
      return i >= 0 && static_cast<std::size_t>(i) < r.size() ? &r[static_cast<std::size_t>(i)]
                                                              : nullptr;
    };
    auto textOf = [&](Column c) {
      const Field* f = field(c);
      if (!f) return std::string();
      return std::string(f->quoted ? f->text() : trim(f->text()));
    };
    const Field* inField = field(kIn);
    const Field* outField = field(kOut);
    const Field* durField = field(kDuration);
    if (!inField || (!outField && !durField)) {
      admission.refuse(r.line, ImportFault::MissingField, !inField ? "In" : "Out");
      continue;
    }
    const std::optional<std::int32_t> in = parseTimeCode(inField->text(), rate);
    if (!in) {
      admission.refuse(r.line, ImportFault::BadTimeCode, std::string(trim(inField->text())));
      continue;
    }
    std::int32_t out = 0;
    if (outField) {
      const std::optional<std::int32_t> last = parseTimeCode(outField->text(), rate);
      if (!last) {
        admission.refuse(r.line, ImportFault::BadTimeCode, std::string(trim(outField->text())));
        continue;
      }
      out = *last + 1;
    } else {
      const std::optional<std::int32_t> dur = parseTimeCode(durField->text(), rate);
      if (!dur) {
        admission.refuse(r.line, ImportFault::BadTimeCode, std::string(trim(durField->text())));
        continue;
      }
      out = *in + *dur;
    }
    admission.offer(r.line, textOf(kReel), textOf(kName), *in, out, textOf(kComment));
  }
  if (look.end()) return ImportResult::cancelledRead();
  return admission.finish();
}

}  // namespace marnock::interchange
