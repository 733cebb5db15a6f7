// CMX 3600 edit decision list (.edl): one cut event per clip with its source IN and OUT (the
// first frame after the clip) and record times laid end to end from 01:00:00:00. The reel
// field holds 8 of A-Z, 0-9 and _; the full reel, the clip name and the comment follow in
// comment lines.

#include <core/timecode.h>

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common.h"
#include "textwriter.h"

namespace marnock::interchange {
namespace {

constexpr std::string_view kClipName = "FROM CLIP NAME:";
constexpr std::string_view kToClipName = "TO CLIP NAME:";
constexpr std::string_view kReel = "REEL:";
constexpr std::string_view kComment = "COMMENT:";
constexpr std::string_view kSourceFile = "SOURCE FILE:";

/// Whether reel names black, which an edit lays in a gap: BL, BLK or BLACK.
bool isBlack(std::string_view reel) {
  return equalsNoCase(reel, "BL") || equalsNoCase(reel, "BLK") || equalsNoCase(reel, "BLACK");
}

/// Whether the reel field holds reel as it is: 1 to 8 of A-Z, 0-9 and _, and no name of black.
bool fitsField(std::string_view reel) {
  if (reel.empty() || reel.size() > 8 || isBlack(reel)) return false;
  for (const char c : reel)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

/// The letters of reel the field allows: ASCII letters in upper case, digits and _, Russian
/// letters in Latin ones; the rest left out.
std::string fieldLetters(std::string_view reel) {
  // а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я
  static constexpr const char* kRussian[32] = {
      "A", "B", "V", "G", "D", "E",  "ZH", "Z",  "I",  "Y",   "K", "L", "M", "N", "O",  "P",
      "R", "S", "T", "U", "F", "KH", "TS", "CH", "SH", "SCH", "",  "Y", "",  "E", "YU", "YA"};
  std::string letters;
  for (std::size_t i = 0; i < reel.size();) {
    const auto c = static_cast<unsigned char>(reel[i]);
    if (c < 0x80) {
      ++i;
      if (c >= 'a' && c <= 'z')
        letters += static_cast<char>(c - 'a' + 'A');
      else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')
        letters += static_cast<char>(c);
      continue;
    }
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (len == 2 && i + 1 < reel.size()) {
      const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(reel[i + 1]) & 0x3Fu);
      if (cp == 0x401 || cp == 0x451)
        letters += 'E';
      else if (cp >= 0x410 && cp <= 0x44F)
        letters += kRussian[(cp - 0x410) % 32];
    }
    i += len;
  }
  return letters;
}

/// The reel fields of a list: a reel that fits stays; any other gets a short form of its
/// letters, numbered where that is taken, unique in the list and the same for the same list.
class ReelFields {
 public:
  explicit ReelFields(const ClipList& list) {
    for (int i = 0; i < list.clipCount(); ++i)
      if (fitsField(list[i].reel())) taken_.insert(list[i].reel());
  }

  /// The field of reel; a new short form is told in mappings.
  const std::string& fieldOf(const std::string& reel, std::vector<ReelMapping>& mappings) {
    if (fitsField(reel)) return reel;
    const auto known = shortForms_.find(reel);
    if (known != shortForms_.end()) return known->second;
    std::string base = reel.empty() ? std::string("AX") : fieldLetters(reel).substr(0, 8);
    if (base.empty()) base = "R";
    std::string field = base;
    for (int n = 1; !fitsField(field) || taken_.count(field) > 0; ++n) {
      const std::string number = std::to_string(n);
      field = base.substr(0, 8 - number.size()) + number;
    }
    taken_.insert(field);
    mappings.push_back({reel, field});
    return shortForms_.emplace(reel, std::move(field)).first->second;
  }

 private:
  std::unordered_set<std::string> taken_;
  std::unordered_map<std::string, std::string> shortForms_;
};

/// The words of a line that an event is read from: the first eight and the last four, which
/// is all a line of any length needs (a line of millions of words keeps twelve).
class Words {
 public:
  void read(std::string_view line) {
    count_ = 0;
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      const std::size_t from = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i == from) continue;
      const std::string_view word = line.substr(from, i - from);
      if (count_ < kFirst)
        first_[count_] = word;
      else
        last_[count_ % kLast] = word;
      ++count_;
    }
  }
  std::size_t size() const { return count_; }
  /// Word i: one of the first eight or of the last four.
  std::string_view operator[](std::size_t i) const {
    return i < kFirst ? first_[i] : last_[i % kLast];
  }

 private:
  static constexpr std::size_t kFirst = 8, kLast = 4;
  std::array<std::string_view, kFirst> first_{};
  std::array<std::string_view, kLast> last_{};
  std::size_t count_ = 0;
};

bool allDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

/// Whether an event's type is a transition: a dissolve (D), a wipe (W or W and its pattern
/// number) or a key (K, KB, KO). The event brings in its clip with its own source range.
bool isTransition(std::string_view type) {
  if (equalsNoCase(type, "D") || equalsNoCase(type, "K") || equalsNoCase(type, "KB") ||
      equalsNoCase(type, "KO"))
    return true;
  if (type.empty() || (type[0] != 'W' && type[0] != 'w')) return false;
  return type.size() == 1 || allDigits(type.substr(1));
}

/// The frames of time code fields at rate: nothing where the rate has no such label, or where
/// a non-drop rate meets the ";" or "." of drop-frame.
std::optional<std::int32_t> framesAt(const TimeCodeFields& f, FrameRate rate) {
  if (!rate.dropFrame() && f.separator != FrameSeparator::Colon) return std::nullopt;
  return framesOf(f, rate);
}

/// The rate of an EDL: its FCM (drop-frame or not) where it has one, else drop-frame where a
/// time code has ";" or "." before its frames, else as the caller's rate; the timebase the
/// caller's where its frames fit in it, else the least of 24, 25, 30, 50 and 60 (30 and 60 at
/// drop-frame) that holds the largest frames field of the file; at the caller's timebase its
/// 1000/1001 flag, at another the drop-frame's.
FrameRate edlRate(FrameRate fallback, std::optional<bool> fcmDrop, bool dropSeparator,
                  int maxFrames) {
  const bool drop = fcmDrop ? *fcmDrop : dropSeparator || fallback.dropFrame();
  int timebase = fallback.timebase();
  if (maxFrames >= timebase || (drop && timebase % 30 != 0)) {
    timebase = 60;
    for (const int candidate : {24, 25, 30, 50, 60}) {
      if (candidate > maxFrames && (!drop || candidate % 30 == 0)) {
        timebase = candidate;
        break;
      }
    }
  }
  const bool ntsc = timebase == fallback.timebase() ? fallback.ntsc() || drop : drop;
  if (const std::optional<FrameRate> rate = frameRateOf(timebase, ntsc, drop)) return *rate;
  return fallback;
}

/// What follows the "*" of a comment line and the blanks after it; nothing when line is no
/// comment line.
std::optional<std::string_view> commentOf(std::string_view line) {
  std::string_view t = line;
  while (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.remove_prefix(1);
  if (t.empty() || t[0] != '*') return std::nullopt;
  t.remove_prefix(1);
  while (!t.empty() && (t[0] == ' ' || t[0] == '\t')) t.remove_prefix(1);
  return t;
}

/// The text after key in comment (commentOf's part of a "* KEY:" line), or nothing when the
/// comment has another key.
std::optional<std::string_view> commentValue(std::string_view comment, std::string_view key) {
  // Blanks at the end belong to the text, so only the start is trimmed.
  if (comment.size() < key.size() || !equalsNoCase(comment.substr(0, key.size()), key))
    return std::nullopt;
  comment.remove_prefix(key.size());
  // One blank after the colon belongs to the layout; the rest is the text.
  if (!comment.empty() && comment[0] == ' ') comment.remove_prefix(1);
  return comment;
}

/// A path from the root: "/…", "\\…" or a drive letter's "C:\…" or "C:/…".
bool isAbsolutePath(std::string_view path) {
  if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
  return path.size() >= 3 &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

class CmxEdl final : public ClipFormat {
 public:
  std::string_view id() const override { return "edl"; }
  std::string_view extension() const override { return "edl"; }

  ExportResult exportList(const ClipList& list, std::string_view title) const override {
    const FrameRate rate = list.rate();
    Warnings warnings(rate);
    ExportResult result;
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += 2 * list[i].reel().size() + list[i].name().size() + list[i].comment().size() +
               list[i].mediaFile().size();
    // The event line (some 80 bytes) and the keys of the comment lines besides the texts.
    TextWriter w(result.bytes, 64 + title.size() + static_cast<std::size_t>(n) * 136 + texts);
    w.room(64 + title.size());
    w.put("TITLE: ");
    w.putOneLine(title, warnings);
    w.put(rate.dropFrame() ? std::string_view("\r\nFCM: DROP FRAME\r\n\r\n")
                           : std::string_view("\r\nFCM: NON-DROP FRAME\r\n\r\n"));
    std::int64_t record = recordStart(rate);
    ReelFields reels(list);
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      const std::string& reel = reels.fieldOf(c.reel(), result.reelMappings);
      if (&reel != &c.reel()) warnings.add(ExportWarning::ReelShortened);
      w.room(reel.size() + 2 * c.reel().size() + c.name().size() + c.comment().size() +
             c.mediaFile().size() + 4 * kMaxAnyTimeCodeLength + 160);
      w.number3(i + 1);
      w.put("  ");
      w.put(reel);
      for (std::size_t k = reel.size(); k < 8; ++k) w.put(' ');
      w.put(" AA/V  C        ");
      w.timeCode(c.inPoint(), rate);
      w.put(' ');
      w.timeCode(c.outPoint(), rate);
      w.put(' ');
      w.timeCode(record, rate);
      w.put(' ');
      const std::int64_t recordOut = record + c.duration();
      w.timeCode(recordOut, rate);
      w.put("\r\n* FROM CLIP NAME: ");
      w.putOneLine(c.name(), warnings);
      w.put("\r\n* REEL: ");
      w.putOneLine(c.reel(), warnings);
      w.put("\r\n");
      if (!c.comment().empty()) {
        w.put("* COMMENT: ");
        w.putOneLine(c.comment(), warnings);
        w.put("\r\n");
      }
      if (!c.mediaFile().empty()) {
        w.put("* SOURCE FILE: ");
        w.putOneLine(c.mediaFile(), warnings);
        w.put("\r\n");
      }
      w.put("\r\n");
      warnings.checkDay(c.inPoint());
      warnings.checkDay(c.outPoint());
      warnings.checkDay(recordOut);
      record = recordOut;
    }
    w.finish();
    if (n > 999) warnings.add(ExportWarning::EventNumbersBeyond999);
    result.warnings = warnings.take();
    return result;
  }

  /// One pass over the lines gathers the events and the refused lines in file order; the
  /// rate is known once every time code is seen (edlRate), and the events are then counted at
  /// it and offered.
  ImportResult readBytes(std::string_view bytes, FrameRate fallback,
                         ReadProgress* progress) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    ClipAdmission admission(text.size());
    struct Event {
      int line = 0;
      std::string number, reel, comment;
      std::optional<std::string> name;    ///< from "* FROM CLIP NAME:", empty there too
      std::optional<std::string> toName;  ///< from "* TO CLIP NAME:", a transition's incoming clip
      std::string_view inText, outText;
      TimeCodeFields in, out;
      bool transition = false;
      bool black = false;  ///< black laid in a gap: no clip
      /// How many lines were refused before it: its place among them.
      std::size_t refusedBefore = 0;
      std::string mediaFile;  ///< from "* SOURCE FILE:"
    };
    std::vector<Event> events;
    std::optional<Event> event;
    // The lines refused while reading, the first kMaxImportProblems of them (a later one
    // comes after that many problems and could not be kept), the rest counted.
    std::vector<ImportProblem> refused;
    std::size_t moreRefused = 0;
    auto refuse = [&](int line, ImportFault fault, std::string detail) {
      if (refused.size() >= kMaxImportProblems) {
        ++moreRefused;
        return;
      }
      refused.push_back({line, fault, std::move(detail)});
    };
    auto flush = [&] {
      if (!event) return;
      if (!event->black) events.push_back(std::move(*event));
      event.reset();
    };
    auto sameLabel = [](const TimeCodeFields& a, const TimeCodeFields& b) {
      return a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds &&
             a.frames == b.frames;
    };
    std::optional<bool> fcmDrop;
    bool dropSeparator = false;
    int maxFrames = 0;
    bool anyLine = false;
    Lines lines(text);
    std::string_view line = text.substr(0, 0);
    int number = 0;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    Words w;
    while (!look.stop(static_cast<std::size_t>(line.data() + line.size() - text.data())) &&
           lines.next(line, number)) {
      const std::string_view t = trim(line);
      if (t.empty()) continue;
      if (t[0] == '*') {
        if (!event) continue;
        const std::string_view comment = commentOf(line).value_or(std::string_view());
        if (auto v = commentValue(comment, kClipName)) {
          event->name = std::string(*v);
        } else if (auto to = commentValue(comment, kToClipName)) {
          event->toName = std::string(*to);
        } else if (auto r = commentValue(comment, kReel)) {
          event->reel = std::string(*r);
        } else if (auto m = commentValue(comment, kComment)) {
          event->comment = std::string(*m);
        } else if (auto f = commentValue(comment, kSourceFile); f && isAbsolutePath(*f)) {
          // Other systems name the source by its file's name or reel alone: only a path
          // that leads to the file is a media file.
          event->mediaFile = std::string(*f);
        }
        continue;
      }
      w.read(t);
      if (equalsNoCase(w[0], "TITLE:")) {
        anyLine = true;
        continue;
      }
      if (equalsNoCase(w[0], "FCM:")) {
        anyLine = true;
        const bool drop = w.size() >= 2 && equalsNoCase(w[1], "DROP");
        // A file counted one way and then the other has no one rate.
        if (fcmDrop && *fcmDrop != drop) {
          ImportResult r;
          r.problems.push_back({number, ImportFault::FrameRateChanges, excerpt(t)});
          return r;
        }
        fcmDrop = drop;
        continue;
      }
      if (allDigits(w[0])) {
        anyLine = true;
        const std::string_view type = w[3];
        const bool transition = w.size() >= 8 && isTransition(type);
        // The cut of no frames before a transition of the same number is its outgoing side,
        // the clip already read: no clip of its own.
        if (transition && event && event->number == w[0] && sameLabel(event->in, event->out))
          event.reset();
        flush();
        if (w.size() < 8) {
          refuse(number, ImportFault::MissingField, excerpt(t));
          continue;
        }
        // The rate is read from every time code of the file, the record times too.
        std::array<std::optional<TimeCodeFields>, 4> times;
        for (std::size_t k = 0; k < 4; ++k) {
          times[k] = readTimeCodeFields(w[w.size() - 4 + k]);
          if (!times[k]) continue;
          dropSeparator = dropSeparator || times[k]->separator != FrameSeparator::Colon;
          maxFrames = std::max(maxFrames, times[k]->frames);
        }
        if (!transition && !equalsNoCase(type, "C")) {
          refuse(number, ImportFault::NotCut, std::string(type));
          continue;
        }
        const std::string_view srcIn = w[w.size() - 4], srcOut = w[w.size() - 3];
        if (!times[0] || !times[1]) {
          refuse(number, ImportFault::BadTimeCode, std::string(!times[0] ? srcIn : srcOut));
          continue;
        }
        event = Event{number,
                      std::string(w[0]),
                      std::string(w[1]),
                      {},
                      {},
                      {},
                      srcIn,
                      srcOut,
                      *times[0],
                      *times[1],
                      transition,
                      isBlack(w[1]),
                      refused.size() + moreRefused,
                      {}};
        continue;
      }
      // Lines of effects and notes that other systems add between the events: a motion
      // effect (M2), the name of a transition's effect, a split edit, the audio channels, a
      // remark.
      if (equalsNoCase(w[0], "M2") || equalsNoCase(w[0], "SPLIT:") || equalsNoCase(w[0], "SPLIT") ||
          equalsNoCase(w[0], "AUD") || equalsNoCase(w[0], "REM") || equalsNoCase(w[0], "REM:") ||
          equalsNoCase(w[0], ">>>") ||
          (equalsNoCase(w[0], "EFFECTS") && w.size() >= 2 && equalsNoCase(w[1], "NAME")))
        continue;
      refuse(number, ImportFault::UnreadableLine, excerpt(t));
    }
    if (look.end()) return ImportResult::cancelledRead();
    flush();
    const FrameRate rate = edlRate(fallback, fcmDrop, dropSeparator, maxFrames);
    admission.setRate(rate);
    std::size_t told = 0;  // of the refused lines
    auto tellRefused = [&](std::size_t upTo) {
      for (; told < upTo && told < refused.size(); ++told) {
        ImportProblem& p = refused[told];
        admission.refuse(p.line, p.fault, std::move(p.detail));
      }
      if (told < upTo) {
        admission.countRefused(upTo - told);
        told = upTo;
      }
    };
    for (Event& e : events) {
      tellRefused(e.refusedBefore);
      const std::optional<std::int32_t> in = framesAt(e.in, rate);
      const std::optional<std::int32_t> out = framesAt(e.out, rate);
      if (!in || !out) {
        admission.refuse(e.line, ImportFault::BadTimeCode, std::string(!in ? e.inText : e.outText));
        continue;
      }
      if (e.transition && e.toName) e.name = std::move(e.toName);
      // An empty name is the first clip's alone; a later event without one takes its number.
      const bool named = e.name && !blankRecordClashes(*e.name, admission.clipCount());
      admission.offer(e.line, std::move(e.reel), named ? std::move(*e.name) : std::move(e.number),
                      *in, *out, std::move(e.comment), std::move(e.mediaFile));
    }
    tellRefused(refused.size() + moreRefused);
    if (!anyLine && !admission.hasClips()) {
      ImportResult r = admission.finish();
      r.problems.insert(r.problems.begin(), {0, ImportFault::NotThisFormat, {}});
      if (r.problems.size() > kMaxImportProblems) {
        r.problems.pop_back();
        ++r.moreProblems;
      }
      return r;
    }
    return admission.finish();
  }
};

}  // namespace

const ClipFormat& cmxEdl() {
  static const CmxEdl format;
  return format;
}

}  // namespace marnock::interchange
