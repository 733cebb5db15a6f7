// Final Cut Pro 7 XML, xmeml version 5 (.xml): a bin named after the list holding one master
// clip per clip, and a sequence of the same name with the clips laid end to end. Each clip's
// media begins at its IN (the time code of the clip and of its file), so in is 0 and out, the
// first frame after the clip, is its duration.

#include <core/timecode.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common.h"
#include "scan.h"
#include "textwriter.h"
#include "xmlreader.h"

namespace marnock::interchange {
namespace {

/// The rate element of a rate: its timebase and whether it runs 1000/1001 slow.
std::string rateElement(FrameRate rate) {
  std::string e = "<rate><timebase>";
  e += std::to_string(rate.timebase());
  e += rate.ntsc() ? "</timebase><ntsc>TRUE</ntsc></rate>" : "</timebase><ntsc>FALSE</ntsc></rate>";
  return e;
}

/// What the time codes of a file are written with at a rate.
struct RateTexts {
  explicit RateTexts(FrameRate r)
      : rate(r),
        element(rateElement(r)),
        displayformat(r.dropFrame() ? "</frame><displayformat>DF</displayformat>"
                                    : "</frame><displayformat>NDF</displayformat>") {}
  FrameRate rate;
  std::string element;
  std::string_view displayformat;
};

/// Writes text escaped for XML, in at most 6 bytes for each of its bytes; characters XML 1.0
/// cannot hold become spaces, with a warning.
void putText(TextWriter& w, std::string_view text, Warnings& warnings) {
  // One look for the usual text, which needs neither escaping nor replacing.
  if (scan::noControlNorAny<'&', '<', '>', '"'>(text.data(), text.size())) return w.put(text);
  std::string s(text);
  bool replaced = false;
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
      c = ' ';
      replaced = true;
    }
  if (replaced) warnings.add(ExportWarning::CharacterReplaced);
  std::string escaped;
  appendEscaped(escaped, s);
  w.put(escaped);
}

bool isDriveLetterPath(std::string_view path) {
  return path.size() >= 3 &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
         path[1] == ':' && (path[2] == '\\' || path[2] == '/');
}

/// A media file's path as Final Cut Pro 7 names it: file://localhost/ and the absolute path,
/// each byte but the unreserved ones and "/" percent-encoded. A Windows path (C:\a\b.mov)
/// goes as /C:/a/b.mov.
std::string pathUrl(std::string_view path) {
  std::string out = "file://localhost";
  const bool drive = isDriveLetterPath(path);
  if (drive || path.empty() || path[0] != '/') out.push_back('/');
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : path) {
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out.push_back(ch);
    } else if (drive && c == '\\') {
      out.push_back('/');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0xF]);
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// The path a pathurl names: a file URL's path decoded (a drive letter's as C:\a\b.mov);
/// any other text as it is.
std::string pathOfUrl(std::string_view url) {
  url = trim(url);
  std::string_view rest;
  if (url.size() >= 5 && equalsNoCase(url.substr(0, 5), "file:")) {
    rest = url.substr(5);
    if (rest.starts_with("//")) {
      rest.remove_prefix(2);
      const std::size_t slash = rest.find('/');
      rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
  } else {
    return std::string(url);
  }
  std::string path;
  path.reserve(rest.size());
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() && hexValue(rest[i + 1]) >= 0 &&
        hexValue(rest[i + 2]) >= 0) {
      path.push_back(static_cast<char>(hexValue(rest[i + 1]) * 16 + hexValue(rest[i + 2])));
      i += 2;
    } else {
      path.push_back(rest[i]);
    }
  }
  if (path.size() >= 4 && path[0] == '/' && isDriveLetterPath(std::string_view(path).substr(1))) {
    path.erase(0, 1);
    std::replace(path.begin(), path.end(), '/', '\\');
  }
  return path;
}

/// The last part of a path: its file's name.
std::string_view fileNameOf(std::string_view path) {
  const std::size_t cut = path.find_last_of(isDriveLetterPath(path) ? "\\/" : "/");
  return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

/// The room a clip's fixed text and numbers take at most in either part of the file (some
/// 560 bytes in the bin, 620 in the sequence), with a margin; its texts come on top.
constexpr std::size_t kClipRoom = 1024;

/// A time code element: rate (when given), text and frame count of frames, NDF, the reel.
void putTimecode(TextWriter& w, std::int64_t frames, const std::string* reel, Warnings& warnings,
                 const RateTexts& rate, bool withRate) {
  w.put("<timecode>");
  if (withRate) w.put(rate.element);
  w.put("<string>");
  w.timeCode(frames, rate.rate);
  w.put("</string><frame>");
  w.number(frames);
  w.put(rate.displayformat);
  if (reel) {
    w.put("<reel><name>");
    putText(w, *reel, warnings);
    w.put("</name></reel>");
  }
  w.put("</timecode>");
}

/// The file's head and the bin of master clips.
void putBin(TextWriter& w, const ClipList& list, std::string_view title, Warnings& warnings,
            const RateTexts& rate) {
  const int n = list.clipCount();
  w.room(kClipRoom + 6 * title.size());
  w.put(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\">\n"
      "  <bin>\n    <name>");
  putText(w, title, warnings);
  w.put("</name>\n    <children>\n");
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    w.room(kClipRoom +
           6 * (c.name().size() + c.reel().size() + c.comment().size() + 2 * c.mediaFile().size()));
    w.put("      <clip id=\"masterclip-");
    w.number(i + 1);
    w.put("\"><name>");
    putText(w, c.name(), warnings);
    w.put("</name><duration>");
    w.number(c.duration());
    w.put("</duration>");
    w.put(rate.element);
    w.put("<in>0</in><out>");
    w.number(c.duration());
    w.put("</out><ismasterclip>TRUE</ismasterclip><logginginfo><lognote>");
    putText(w, c.comment(), warnings);
    w.put("</lognote></logginginfo>");
    putTimecode(w, c.inPoint(), &c.reel(), warnings, rate, true);
    if (!c.mediaFile().empty()) {
      // The clip's media file, given here in full; the sequence's item names it by its id.
      w.put("<file id=\"file-");
      w.number(i + 1);
      w.put("\"><name>");
      putText(w, fileNameOf(c.mediaFile()), warnings);
      w.put("</name><pathurl>");
      putText(w, pathUrl(c.mediaFile()), warnings);
      w.put("</pathurl><duration>");
      w.number(c.duration());
      w.put("</duration>");
      putTimecode(w, c.inPoint(), &c.reel(), warnings, rate, false);
      w.put("<media><video/><audio/></media></file>");
    }
    w.put("</clip>\n");
    warnings.checkDay(c.inPoint());
    warnings.checkDay(c.outPoint());
  }
  w.room(kClipRoom);
  w.put("    </children>\n  </bin>\n");
}

/// The sequence of the clips laid end to end, and the file's end.
void putSequence(TextWriter& w, const ClipList& list, std::string_view title, Warnings& warnings,
                 const RateTexts& rate) {
  const int n = list.clipCount();
  std::int64_t total = 0;
  for (int i = 0; i < n; ++i) total += list[i].duration();
  w.room(kClipRoom + 6 * title.size());
  w.put("  <sequence id=\"sequence-1\">\n    <name>");
  putText(w, title, warnings);
  w.put("</name>\n    <duration>");
  w.number(total);
  w.put("</duration>\n    ");
  w.put(rate.element);
  w.put("\n    ");
  const std::int64_t recordAt = recordStart(rate.rate);
  putTimecode(w, recordAt, nullptr, warnings, rate, true);
  warnings.checkDay(recordAt + total);
  w.put("\n    <media>\n      <video>\n        <track>\n");
  std::int64_t start = 0;
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    w.room(kClipRoom + 6 * (c.name().size() + c.reel().size()));
    w.put("          <clipitem id=\"clipitem-");
    w.number(i + 1);
    w.put("\"><name>");
    putText(w, c.name(), warnings);
    w.put("</name><duration>");
    w.number(c.duration());
    w.put("</duration><start>");
    w.number(start);
    w.put("</start><end>");
    w.number(start + c.duration());
    w.put("</end><in>0</in><out>");
    w.number(c.duration());
    w.put("</out><masterclipid>masterclip-");
    w.number(i + 1);
    w.put("</masterclipid><file id=\"file-");
    w.number(i + 1);
    if (!c.mediaFile().empty()) {
      w.put("\"/></clipitem>\n");
      start += c.duration();
      continue;
    }
    w.put("\"><duration>");
    w.number(c.duration());
    w.put("</duration>");
    putTimecode(w, c.inPoint(), &c.reel(), warnings, rate, false);
    w.put("<media><video/><audio/></media></file></clipitem>\n");
    start += c.duration();
  }
  w.room(kClipRoom);
  w.put("        </track>\n      </video>\n    </media>\n  </sequence>\n</xmeml>\n");
}

class FinalCutXml final : public ClipFormat {
 public:
  std::string_view id() const override { return "xml"; }
  std::string_view extension() const override { return "xml"; }

  /// One line per master clip and per sequence item; the items and their files take the
  /// sequence's rate, as the format's inheritance gives it.
  ExportResult exportList(const ClipList& list, std::string_view title) const override {
    const RateTexts rate(list.rate());
    Warnings warnings(rate.rate);
    ExportResult result;
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += 2 * list[i].name().size() + 2 * list[i].reel().size() + list[i].comment().size();
    // A clip takes some 960 bytes besides its texts.
    TextWriter w(result.bytes, 4096 + static_cast<std::size_t>(n) * 1000 + texts + texts / 8);
    putBin(w, list, title, warnings, rate);
    putSequence(w, list, title, warnings, rate);
    w.finish();
    result.warnings = warnings.take();
    return result;
  }

  /// Each clip's rate is its rate element's (its own or around it, as the format inherits
  /// it; else its time code's), drop-frame where its time code's displayformat is DF; a clip
  /// with none takes fallback. The file takes the rate of its first clip; a clip at another
  /// is refused.
  ImportResult readBytes(std::string_view bytes, FrameRate fallback,
                         ReadProgress* progress) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    if (std::optional<ImportResult> streamed = importMasterClips(text, fallback, progress))
      return std::move(*streamed);
    const auto cancelled = [progress] { return progress != nullptr && progress->cancelled(); };
    if (cancelled()) return ImportResult::cancelledRead();
    XmlTree xml;
    ImportResult refused;
    // The sequence repeats the master clips: read without it first, and again with it only
    // for a file that has no master clips. The whole tree is read before a look at the
    // progress: such files are the unusual ones.
    const bool parsed = xml.parse(text, "sequence");
    if (cancelled()) return ImportResult::cancelledRead();
    if (!parsed) {
      refused.problems.push_back({xml.errorLine(), ImportFault::NotThisFormat, {}});
      return refused;
    }
    if (xml.tag(0) != "xmeml") {
      refused.problems.push_back(
          {xml.line(0), ImportFault::NotThisFormat, std::string(xml.tag(0))});
      return refused;
    }
    // Files given once in full and then by their id alone.
    std::unordered_map<std::string, int> files;
    std::vector<int> masterClips, timelineClips;
    Around around;
    around.of(xml);
    for (int i = 0; i < xml.size(); ++i) {
      const std::string_view tag = xml.tag(i);
      if (tag == "file" && xml.firstChild(i) >= 0) {
        if (auto id = xml.attribute(i, "id")) files.emplace(*id, i);
      } else if (tag == "clip" && !around.inside(i, Around::kSequence)) {
        masterClips.push_back(i);
      } else if (tag == "clipitem" && around.inside(i, Around::kVideo | Around::kSequence) &&
                 !around.inside(i, Around::kClip)) {
        timelineClips.push_back(i);
      }
    }
    if (masterClips.empty()) {
      xml.parse(text);
      if (cancelled()) return ImportResult::cancelledRead();
      files.clear();
      around.of(xml);
      for (int i = 0; i < xml.size(); ++i) {
        const std::string_view tag = xml.tag(i);
        if (tag == "file" && xml.firstChild(i) >= 0) {
          if (auto id = xml.attribute(i, "id")) files.emplace(*id, i);
        } else if (tag == "clipitem" && around.inside(i, Around::kVideo | Around::kSequence) &&
                   !around.inside(i, Around::kClip)) {
          timelineClips.push_back(i);
        }
      }
    }
    ClipAdmission admission(text.size(), fallback);
    FileRate fileRate{fallback, std::nullopt};
    // The whole tree stays: every element's rate child is looked for once.
    RateChildren rates;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    for (int i : masterClips.empty() ? timelineClips : masterClips) {
      if (look.stop(static_cast<std::size_t>(xml.tag(i).data() - text.data())))
        return ImportResult::cancelledRead();
      ClipRefs refs;
      refsOf(xml, i, partsOf(xml, i), files, xml.size(), rates, refs);
      admitClip(text, refs, xml.lines(), fileRate, admission);
    }
    if (look.end()) return ImportResult::cancelledRead();
    return admission.finish();
  }

  /// Which of the tags sequence, video and clip stand around each element of a whole
  /// tree: found for all of them in one pass, a parent being before its children, where
  /// a walk up from each would go over the same parents again for every element.
  class Around {
   public:
    static constexpr std::uint8_t kSequence = 1, kVideo = 2, kClip = 4;
    void of(const XmlTree& xml) {
      flags_.assign(static_cast<std::size_t>(xml.size()), 0);
      for (int i = 0; i < xml.size(); ++i) {
        const int p = xml.parent(i);
        if (p < 0) continue;
        std::uint8_t f = flags_[static_cast<std::size_t>(p)];
        if (xml.tagIs(p, "sequence"))
          f |= kSequence;
        else if (xml.tagIs(p, "video"))
          f |= kVideo;
        else if (xml.tagIs(p, "clip"))
          f |= kClip;
        flags_[static_cast<std::size_t>(i)] = f;
      }
    }
    /// Whether every tag of tags stands around element i.
    bool inside(int i, std::uint8_t tags) const {
      return (flags_[static_cast<std::size_t>(i)] & tags) == tags;
    }

   private:
    std::vector<std::uint8_t> flags_;
  };

 private:
  /// The usual file, read in one pass: each master clip is read as soon as it ends and its
  /// elements are then let go. Nothing when the file needs the whole tree (a clip inside a
  /// clip, a file given by its id alone, no master clips) or cannot be read; the full
  /// reading then decides.
  /// progress, when given, is looked at at every few hundred clips; once cancelled, the
  /// result is a cancelled read.
  static std::optional<ImportResult> importMasterClips(std::string_view text, FrameRate fallback,
                                                       ReadProgress* progress) {
    XmlTree xml;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    bool stopped = false;
    ClipAdmission admission(text.size(), fallback);
    FileRate fileRate{fallback, std::nullopt};
    const LineIndex lines(text);
    bool any = false;
    const std::unordered_map<std::string, int> noFiles;
    RateChildren rates;
    const bool read = xml.parse(text, "sequence", "clip", [&](int i) {
      if (!any && xml.tag(0) != "xmeml") return false;
      if (look.stop(static_cast<std::size_t>(xml.tag(i).data() - text.data()))) {
        stopped = true;
        return false;
      }
      if (xml.handOverInside()) return false;  // a clip inside a clip
      const Parts clip = partsOf(xml, i);
      const int file = fileOf(xml, clip);
      if (file >= 0 && xml.firstChild(file) < 0) return false;
      // The clip's elements go once it is read; those before it stay.
      ClipRefs refs;
      refsOf(xml, i, clip, noFiles, i, rates, refs);
      admitClip(text, refs, lines, fileRate, admission);
      any = true;
      return true;
    });
    if (stopped || (read && any && look.end())) return ImportResult::cancelledRead();
    if (!read || !any) return std::nullopt;
    return admission.finish();
  }

  /// Where an element's text stands in the file: its raw content, and its tag for the line
  /// of a report (0, where no tag begins, when there is no such element). Offsets keep
  /// it small: a full list has some 100,000 of them.
  struct Ref {
    std::uint32_t begin = 0, length = 0, at = 0;
    bool given() const { return at != 0; }
    std::string_view raw(std::string_view text) const { return text.substr(begin, length); }
  };

  /// The rate that holds for an element: given is false when none does (25 frames then).
  struct RateRef {
    Ref timebase, ntsc;
    bool given = false;
  };

  /// Where a clip's texts are: all that the checks of the clip look at.
  struct ClipRefs {
    std::uint32_t at = 0;
    Ref name, duration, in, out, lognote, pathurl;
    RateRef rate;
    bool hasTimecode = false;
    std::uint32_t timecodeAt = 0;
    Ref displayformat, frame, string, reelName;
    RateRef timecodeRate;
  };

  /// The text of element e, read up to its first child element where it holds one (no text
  /// of a clip does in the files of editing systems): the texts of clips inside the text of
  /// another would otherwise each be read again with the text around them, as often as
  /// clips are nested.
  static Ref refOf(const XmlTree& xml, int e) {
    Ref ref;
    if (e < 0) return ref;
    const std::string_view content = xml.content(e);
    ref.begin = static_cast<std::uint32_t>(content.data() - xml.text().data());
    ref.length = static_cast<std::uint32_t>(content.size());
    if (const int child = xml.firstChild(e); child >= 0)
      ref.length = xml.offset(child) - 1 - ref.begin;  // up to the child's '<'
    ref.at = xml.offset(e);
    return ref;
  }

  /// The first rate child of the elements around the clips, each looked for once for all
  /// of them: the children of a bin are all its clips, and every clip without a rate of its
  /// own would look through them. Children are only ever added (those read so far count,
  /// as for any look), so a look goes on from where the last one stopped.
  class RateChildren {
   public:
    int of(const XmlTree& xml, int e) {
      Entry& entry = entries_[e];
      if (entry.rate >= 0) return entry.rate;
      for (int c = entry.seen < 0 ? xml.firstChild(e) : xml.nextSibling(entry.seen); c >= 0;
           c = xml.nextSibling(c)) {
        entry.seen = c;
        if (xml.tagIs(c, "rate")) return entry.rate = c;
      }
      return -1;
    }

    /// The first rate child of e or, where it has none, of the nearest of its parents that
    /// has one; -1 when none has. What is found above an element is kept for it, so that no
    /// parent is passed twice. That stays true: a parent can gain a first rate child only
    /// while it is the innermost element open, when all that it held before is closed and
    /// is no parent of any clip read after.
    int inherited(const XmlTree& xml, int e) {
      passed_.clear();
      int rate = -1;
      for (; e >= 0; e = xml.parent(e)) {
        if ((rate = of(xml, e)) >= 0) break;
        const Entry& entry = entries_[e];
        if (entry.aboveKnown) {
          rate = entry.above;
          break;
        }
        passed_.push_back(e);
      }
      for (const int p : passed_) {
        Entry& entry = entries_[p];
        entry.above = rate;
        entry.aboveKnown = true;
      }
      return rate;
    }

   private:
    struct Entry {
      int seen = -1;  // the last child looked at
      int rate = -1;
      int above = -1;  // the rate inherited from the parents, once aboveKnown
      bool aboveKnown = false;
    };
    std::unordered_map<int, Entry> entries_;
    std::vector<int> passed_;
  };

  /// The rate nearest to i (rate, its own, when given; else its parents'), as the format
  /// inherits it. The parents before kept (those that stay in the tree) are looked at
  /// through rates; those after it (inside the clip being read, which are few and go with
  /// it), each time.
  static void rateOf(const XmlTree& xml, int i, int rate, int kept, RateChildren& rates,
                     RateRef& ref) {
    for (int e = xml.parent(i); rate < 0 && e >= 0; e = xml.parent(e)) {
      if (e < kept) {
        rate = rates.inherited(xml, e);
        break;
      }
      rate = xml.child(e, "rate");
    }
    ref = RateRef();
    if (rate < 0) return;
    ref.given = true;
    for (int c = xml.firstChild(rate); c >= 0; c = xml.nextSibling(c)) {
      if (!ref.timebase.given() && xml.tagIs(c, "timebase"))
        ref.timebase = refOf(xml, c);
      else if (!ref.ntsc.given() && xml.tagIs(c, "ntsc"))
        ref.ntsc = refOf(xml, c);
    }
  }

  /// The rate of the clips of a file: the caller's until the first clip's is read.
  struct FileRate {
    FrameRate fallback;
    std::optional<FrameRate> first;
  };

  /// A rate element read: its timebase (nothing when it has none or not a number) and NTSC.
  struct RateRead {
    std::optional<std::int64_t> timebase;
    bool ntsc = false;
  };

  static RateRead readRate(std::string_view text, const RateRef& rate, std::string& storage) {
    RateRead r;
    if (rate.timebase.given()) r.timebase = integerOf(rate.timebase.raw(text), storage);
    const std::optional<std::string_view> ntsc =
        rate.ntsc.given() ? XmlTree::textOf(rate.ntsc.raw(text), storage) : std::nullopt;
    r.ntsc = ntsc && equalsNoCase(trim(*ntsc), "TRUE");
    return r;
  }

  /// A rate the program does not know as a report names it: its timebase as written, " NTSC"
  /// after it when NTSC is on, " DF" when its time code is drop-frame.
  static std::string rateText(std::string_view text, const RateRef& rate, FrameRate fallback,
                              bool drop, std::string& storage) {
    std::string words;
    if (!rate.given) words = std::to_string(fallback.timebase()) + (fallback.ntsc() ? " NTSC" : "");
    if (rate.timebase.given())
      words = excerpt(XmlTree::textOf(rate.timebase.raw(text), storage).value_or(""));
    const std::optional<std::string_view> ntsc =
        rate.ntsc.given() ? XmlTree::textOf(rate.ntsc.raw(text), storage) : std::nullopt;
    if (ntsc && equalsNoCase(trim(*ntsc), "TRUE")) words += words.empty() ? "NTSC" : " NTSC";
    if (drop) words += words.empty() ? "DF" : " DF";
    return words;
  }

  /// The whole number of a text; read at once when it is only digits, which need no
  /// decoding.
  static std::optional<std::int64_t> integerOf(std::string_view raw, std::string& storage) {
    if (const std::optional<std::int64_t> digits = parseDigits(raw)) return digits;
    const std::optional<std::string_view> text = XmlTree::textOf(raw, storage);
    return text ? parseInteger(*text) : std::nullopt;
  }

  /// The first child of each tag a clip or a time code is read from.
  struct Parts {
    int name = -1, rate = -1, timecode = -1, file = -1, media = -1, duration = -1, in = -1,
        out = -1, logginginfo = -1, displayformat = -1, frame = -1, string = -1, reel = -1;
  };

  static Parts partsOf(const XmlTree& xml, int i) {
    Parts p;
    auto take = [&](int& at, int c) {
      if (at < 0) at = c;
    };
    for (int c = xml.firstChild(i); c >= 0; c = xml.nextSibling(c)) {
      const std::string_view t = xml.tag(c);
      if (t.empty()) continue;
      // The first letter narrows the few tags read to one or two.
      switch (t[0]) {
        case 'n':
          if (xml.tagIs(c, "name")) take(p.name, c);
          break;
        case 'r':
          if (xml.tagIs(c, "rate"))
            take(p.rate, c);
          else if (xml.tagIs(c, "reel"))
            take(p.reel, c);
          break;
        case 't':
          if (xml.tagIs(c, "timecode")) take(p.timecode, c);
          break;
        case 'f':
          if (xml.tagIs(c, "file"))
            take(p.file, c);
          else if (xml.tagIs(c, "frame"))
            take(p.frame, c);
          break;
        case 'm':
          if (xml.tagIs(c, "media")) take(p.media, c);
          break;
        case 'd':
          if (xml.tagIs(c, "duration"))
            take(p.duration, c);
          else if (xml.tagIs(c, "displayformat"))
            take(p.displayformat, c);
          break;
        case 'i':
          if (xml.tagIs(c, "in")) take(p.in, c);
          break;
        case 'o':
          if (xml.tagIs(c, "out")) take(p.out, c);
          break;
        case 'l':
          if (xml.tagIs(c, "logginginfo")) take(p.logginginfo, c);
          break;
        case 's':
          if (xml.tagIs(c, "string")) take(p.string, c);
          break;
        default:
          break;
      }
    }
    return p;
  }

  /// The file element a clip's parts name: its own, or that of its first item.
  static int fileOf(const XmlTree& xml, const Parts& clip) {
    if (clip.file >= 0 || clip.media < 0) return clip.file;
    return xml.path(clip.media, {"video", "track", "clipitem", "file"});
  }

  /// Where the texts of the clip of element i (whose parts are clip) are. The elements
  /// before kept stay in the tree as long as rates does.
  static void refsOf(const XmlTree& xml, int i, const Parts& clip,
                     const std::unordered_map<std::string, int>& files, int kept,
                     RateChildren& rates, ClipRefs& refs) {
    refs.at = xml.offset(i);
    refs.name = refOf(xml, clip.name);
    rateOf(xml, i, clip.rate, kept, rates, refs.rate);
    int timecode = clip.timecode;
    int file = fileOf(xml, clip);
    if (file >= 0 && xml.firstChild(file) < 0) {
      const std::optional<std::string> id = xml.attribute(file, "id");
      const auto found = id ? files.find(*id) : files.end();
      file = found == files.end() ? -1 : found->second;
    }
    if (timecode < 0 && file >= 0) timecode = xml.child(file, "timecode");
    refs.pathurl = refOf(xml, file >= 0 ? xml.child(file, "pathurl") : -1);
    if (timecode >= 0) {
      const Parts code = partsOf(xml, timecode);
      refs.hasTimecode = true;
      refs.timecodeAt = xml.offset(timecode);
      refs.displayformat = refOf(xml, code.displayformat);
      rateOf(xml, timecode, code.rate, kept, rates, refs.timecodeRate);
      refs.frame = refOf(xml, code.frame);
      refs.string = refOf(xml, code.string);
      refs.reelName = refOf(xml, code.reel >= 0 ? xml.child(code.reel, "name") : -1);
    }
    refs.duration = refOf(xml, clip.duration);
    refs.in = refOf(xml, clip.in);
    refs.out = refOf(xml, clip.out);
    refs.lognote = refOf(xml, clip.logginginfo >= 0 ? xml.child(clip.logginginfo, "lognote") : -1);
  }

  /// A text of a clip that cannot be read: the line of its element, and the reference.
  struct Unreadable {
    std::uint32_t at = 0;
    std::string_view reference;
  };

  /// The first text the clip is read from that holds a reference to no character, in the
  /// order admitClip reads them; nothing when none does (the usual text holds no '&' at
  /// all, and only it is looked for).
  static std::optional<Unreadable> unreadable(std::string_view text, const ClipRefs& clip,
                                              std::string& storage) {
    for (const Ref* ref :
         {&clip.name, &clip.rate.timebase, &clip.rate.ntsc, &clip.displayformat,
          &clip.timecodeRate.timebase, &clip.timecodeRate.ntsc, &clip.frame, &clip.string,
          &clip.reelName, &clip.duration, &clip.in, &clip.out, &clip.lognote, &clip.pathurl}) {
      if (!ref->given()) continue;
      const std::string_view raw = ref->raw(text);
      // Inline: the texts are a few bytes, shorter than a call to memchr costs.
      if (scan::noneOf<'&'>(raw.data(), raw.size())) continue;
      Unreadable bad;
      if (!XmlTree::textOf(raw, storage, &bad.reference)) {
        bad.at = ref->at;
        return bad;
      }
    }
    return std::nullopt;
  }

  /// Offers the clip, or refuses it.
  static void admitClip(std::string_view text, const ClipRefs& clip, const LineIndex& lines,
                        FileRate& fileRate, ClipAdmission& admission) {
    auto line = [&lines](std::uint32_t at) { return lines.lineOf(at); };
    std::string storage;
    // Every text is readable once unreadable has found none that is not.
    auto view = [&](const Ref& ref) {
      return XmlTree::textOf(ref.raw(text), storage).value_or(std::string_view());
    };
    auto integer = [&](const Ref& ref) { return integerOf(ref.raw(text), storage); };
    // A text with a reference to no character cannot be read, as a bad byte could not
    // be: the clip is refused at that text, with the reference.
    if (const std::optional<Unreadable> bad = unreadable(text, clip, storage))
      return admission.refuse(line(bad->at), ImportFault::UnreadableLine, excerpt(bad->reference));
    std::string name = clip.name.given() ? std::string(view(clip.name)) : std::string();
    // The clip's rate: its rate element's, else its time code's, else the caller's; drop-frame
    // as the time code's displayformat says (without one, as the caller's rate where it is
    // the clip's).
    const FrameRate fallback = fileRate.fallback;
    const bool timecodeRated = clip.hasTimecode && clip.timecodeRate.given;
    const RateRef& rated = clip.rate.given ? clip.rate : clip.timecodeRate;
    const std::uint32_t ratedAt = clip.rate.given || !timecodeRated ? clip.at : clip.timecodeAt;
    RateRead own;
    if (rated.given) {
      own = readRate(text, rated, storage);
    } else {
      own.timebase = fallback.timebase();
      own.ntsc = fallback.ntsc();
    }
    const bool atFallback = own.timebase == fallback.timebase() && own.ntsc == fallback.ntsc();
    bool drop = atFallback && fallback.dropFrame();
    if (clip.hasTimecode && clip.displayformat.given()) {
      const std::string_view format = trim(view(clip.displayformat));
      drop = equalsNoCase(format, "DF");
    }
    const std::optional<FrameRate> rate =
        own.timebase && *own.timebase > 0 && *own.timebase <= 1000
            ? frameRateOf(static_cast<int>(*own.timebase), own.ntsc, drop)
            : std::nullopt;
    if (!rate)
      return admission.refuse(line(drop && !rated.given ? clip.timecodeAt : ratedAt),
                              ImportFault::UnknownFrameRate,
                              rateText(text, rated, fallback, drop, storage));
    if (!fileRate.first) {
      fileRate.first = *rate;
      admission.setRate(*rate);
    }
    if (*rate != *fileRate.first)
      return admission.refuse(line(ratedAt), ImportFault::OtherFrameRate,
                              std::string(rate->name()));
    if (timecodeRated && clip.rate.given) {
      // A time code at another rate than its clip.
      const RateRead code = readRate(text, clip.timecodeRate, storage);
      if (code.timebase != own.timebase || code.ntsc != own.ntsc) {
        const std::optional<FrameRate> codeRate =
            code.timebase && *code.timebase > 0 && *code.timebase <= 1000
                ? frameRateOf(static_cast<int>(*code.timebase), code.ntsc, drop)
                : std::nullopt;
        if (!codeRate)
          return admission.refuse(line(clip.timecodeAt), ImportFault::UnknownFrameRate,
                                  rateText(text, clip.timecodeRate, fallback, drop, storage));
        return admission.refuse(line(clip.timecodeAt), ImportFault::OtherFrameRate,
                                std::string(codeRate->name()));
      }
    }
    std::int64_t start = 0;
    std::string reel;
    if (clip.hasTimecode) {
      if (clip.frame.given()) {
        const std::optional<std::int64_t> f = integer(clip.frame);
        if (!f || *f < 0)
          return admission.refuse(line(clip.frame.at), ImportFault::BadTimeCode,
                                  excerpt(view(clip.frame)));
        start = *f;
      } else if (clip.string.given()) {
        const std::string_view text = view(clip.string);
        const std::optional<std::int32_t> f = parseTimeCode(text, *rate);
        if (!f)
          return admission.refuse(line(clip.string.at), ImportFault::BadTimeCode, excerpt(text));
        start = *f;
      }
      if (clip.reelName.given()) reel = view(clip.reelName);
    }
    std::optional<std::int64_t> duration, in, out;
    if (clip.duration.given()) duration = integer(clip.duration);
    if (clip.in.given() && !(in = integer(clip.in)))
      return admission.refuse(line(clip.in.at), ImportFault::BadTimeCode, excerpt(view(clip.in)));
    if (clip.out.given() && !(out = integer(clip.out)))
      return admission.refuse(line(clip.out.at), ImportFault::BadTimeCode, excerpt(view(clip.out)));
    // -1 marks no in or out point: the clip then runs from the start or to the end of its media.
    if (!in || *in < 0) in = 0;
    if (!out || *out < 0) {
      if (!duration) {
        if (clip.duration.given())
          return admission.refuse(line(clip.duration.at), ImportFault::BadTimeCode,
                                  excerpt(view(clip.duration)));
        return admission.refuse(line(clip.at), ImportFault::MissingField, "out");
      }
      out = *duration;
    }
    std::string comment = clip.lognote.given() ? std::string(view(clip.lognote)) : std::string();
    std::string media = clip.pathurl.given() ? pathOfUrl(view(clip.pathurl)) : std::string();
    const std::int64_t beyond = maxTextFrames(*rate) + 1LL;
    auto clamp = [beyond](std::int64_t v) {
      return static_cast<std::int32_t>(std::min<std::int64_t>(v, beyond));
    };
    admission.offer([&] { return line(clip.at); }, std::move(reel), std::move(name),
                    clamp(start + *in), clamp(start + *out), std::move(comment), std::move(media));
  }
};

}  // namespace

const ClipFormat& finalCutXml() {
  static const FinalCutXml format;
  return format;
}

}  // namespace marnock::interchange
