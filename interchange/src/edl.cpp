// CMX 3600 edit decision list (.edl): one cut event per clip with its source IN and OUT (the
// first frame after the clip) and record times laid end to end from 01:00:00:00. The reel
// field holds 8 of A-Z, 0-9 and _; the full reel, the clip name and the comment follow in
// comment lines.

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

/// Whether word is a time code of another rate: drop frame ("00:00:01;15", "00;00;01;15") or
/// H:MM:SS:FF with more frames than a second holds here.
bool ofOtherRate(std::string_view word) {
  if (word.find(';') != std::string_view::npos) return true;
  if (word.size() < 11 || word[word.size() - 3] != ':') return false;
  const std::string_view frames = word.substr(word.size() - 2);
  if (!allDigits(frames)) return false;
  if ((frames[0] - '0') * 10 + (frames[1] - '0') < kFramesPerSecond) return false;
  // With frames of this rate the rest would be a time code.
  std::string probe(word.substr(0, word.size() - 2));
  probe += "00";
  return parseTimeCode(probe).has_value();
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

class CmxEdl final : public ClipFormat {
 public:
  std::string_view id() const override { return "edl"; }
  std::string_view extension() const override { return "edl"; }

  ExportResult exportList(const ClipList& list, std::string_view title) const override {
    Warnings warnings;
    ExportResult result;
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += 2 * list[i].reel().size() + list[i].name().size() + list[i].comment().size();
    // The event line (some 80 bytes) and the keys of the comment lines besides the texts.
    TextWriter w(result.bytes, 64 + title.size() + static_cast<std::size_t>(n) * 136 + texts);
    w.room(64 + title.size());
    w.put("TITLE: ");
    w.putOneLine(title, warnings);
    w.put("\r\nFCM: NON-DROP FRAME\r\n\r\n");
    std::int64_t record = kRecordStart;
    ReelFields reels(list);
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      const std::string& reel = reels.fieldOf(c.reel(), result.reelMappings);
      if (&reel != &c.reel()) warnings.add(ExportWarning::ReelShortened);
      w.room(reel.size() + 2 * c.reel().size() + c.name().size() + c.comment().size() +
             4 * kMaxAnyTimeCodeLength + 128);
      w.number3(i + 1);
      w.put("  ");
      w.put(reel);
      for (std::size_t k = reel.size(); k < 8; ++k) w.put(' ');
      w.put(" AA/V  C        ");
      w.timeCode(c.inPoint());
      w.put(' ');
      w.timeCode(c.outPoint());
      w.put(' ');
      w.timeCode(record);
      w.put(' ');
      const std::int64_t recordOut = record + c.duration();
      w.timeCode(recordOut);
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

  ImportResult readBytes(std::string_view bytes, ReadProgress* progress) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    ClipAdmission admission(text.size());
    struct Event {
      int line = 0;
      std::string number, reel, comment;
      std::optional<std::string> name;    ///< from "* FROM CLIP NAME:", empty there too
      std::optional<std::string> toName;  ///< from "* TO CLIP NAME:", a transition's incoming clip
      std::int32_t in = 0, out = 0;
      bool transition = false;
      bool black = false;  ///< black laid in a gap: no clip
    };
    std::optional<Event> event;
    auto flush = [&] {
      if (!event) return;
      if (event->black) return event.reset();
      if (event->transition && event->toName) event->name = std::move(event->toName);
      // An empty name is the first clip's alone; a later event without one takes its number.
      const bool named = event->name && !blankRecordClashes(*event->name, admission.clipCount());
      admission.offer(event->line, std::move(event->reel),
                      named ? std::move(*event->name) : std::move(event->number), event->in,
                      event->out, std::move(event->comment));
      event.reset();
    };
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
        if (w.size() >= 2 && equalsNoCase(w[1], "DROP")) {
          ImportResult r;
          r.problems.push_back({number, ImportFault::OtherFrameRate, excerpt(t)});
          return r;
        }
        continue;
      }
      if (allDigits(w[0])) {
        anyLine = true;
        const std::string_view type = w[3];
        const bool transition = w.size() >= 8 && isTransition(type);
        // The cut of no frames before a transition of the same number is its outgoing side,
        // the clip already read: no clip of its own.
        if (transition && event && event->number == w[0] && event->in == event->out) event.reset();
        flush();
        if (w.size() < 8) {
          admission.refuse(number, ImportFault::MissingField, excerpt(t));
          continue;
        }
        // A file at another rate is refused as a whole: none of its times is one at 25.
        for (std::size_t k = w.size() - 4; k < w.size(); ++k)
          if (ofOtherRate(w[k])) {
            ImportResult r;
            r.problems.push_back({number, ImportFault::OtherFrameRate, std::string(w[k])});
            return r;
          }
        if (!transition && !equalsNoCase(type, "C")) {
          admission.refuse(number, ImportFault::NotCut, std::string(type));
          continue;
        }
        const std::string_view srcIn = w[w.size() - 4], srcOut = w[w.size() - 3];
        const std::optional<std::int32_t> in = parseTimeCode(srcIn);
        const std::optional<std::int32_t> out = parseTimeCode(srcOut);
        if (!in || !out) {
          admission.refuse(number, ImportFault::BadTimeCode, std::string(!in ? srcIn : srcOut));
          continue;
        }
        event = Event{number, std::string(w[0]), std::string(w[1]), {}, {}, {}, *in,
                      *out,   transition,        isBlack(w[1])};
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
      admission.refuse(number, ImportFault::UnreadableLine, excerpt(t));
    }
    if (look.end()) return ImportResult::cancelledRead();
    flush();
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
