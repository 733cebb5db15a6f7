// Final Cut Pro 7 XML, xmeml version 5 (.xml): a bin named after the list holding one master
// clip per clip, and a sequence of the same name with the clips laid end to end. Each clip's
// media begins at its IN (the time code of the clip and of its file), so in is 0 and out, the
// first frame after the clip, is its duration.

#include <core/timecode.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "common.h"
#include "xmlreader.h"

namespace marnock::interchange {
namespace {

constexpr std::string_view kRate = "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>";

/// Appends text escaped for XML; characters XML 1.0 cannot hold become spaces, with a warning.
void appendText(std::string& out, std::string_view text, Warnings& warnings) {
  // One look for the usual text, which needs neither escaping nor replacing.
  bool plain = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == '&' || c == '<' || c == '>' || c == '"') {
      plain = false;
      break;
    }
  if (plain) {
    out.append(text);
    return;
  }
  bool clean = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') clean = false;
  if (clean) return appendEscaped(out, text);
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') c = ' ';
  warnings.add(ExportWarning::CharacterReplaced);
  appendEscaped(out, s);
}

void appendNumber(std::string& out, std::int64_t n) {
  char buf[24];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  (void)ec;
  out.append(buf, end);
}

/// A time code element: rate (when given), text and frame count of frames, NDF, the reel.
void appendTimecode(std::string& out, std::int64_t frames, const std::string* reel,
                    Warnings& warnings, bool withRate) {
  out += "<timecode>";
  if (withRate) out += kRate;
  out += "<string>";
  appendTimeCode(out, frames);
  out += "</string><frame>";
  appendNumber(out, frames);
  out += "</frame><displayformat>NDF</displayformat>";
  if (reel) {
    out += "<reel><name>";
    appendText(out, *reel, warnings);
    out += "</name></reel>";
  }
  out += "</timecode>";
}

class FinalCutXml final : public ClipFormat {
 public:
  std::string_view id() const override { return "xml"; }
  std::string_view name() const override { return "Final Cut Pro 7 XML"; }
  std::string_view extension() const override { return "xml"; }

  /// One line per master clip and per sequence item; the items and their files take the
  /// sequence's rate, as the format's inheritance gives it.
  ExportResult exportList(const ClipList& list, std::string_view title) const override {
    Warnings warnings;
    ExportResult result;
    std::string& out = result.bytes;
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += 2 * list[i].name().size() + 2 * list[i].reel().size() + list[i].comment().size();
    // A clip's fixed text is some 960 bytes and its numbers at most about 130; a bound that
    // holds spares the copy of a growing buffer, and the pages it leaves unused are never
    // touched.
    reserveLarge(out, 1024 + static_cast<std::size_t>(n) * 1100 + texts + texts / 8);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\">\n"
        "  <bin>\n    <name>";
    appendText(out, title, warnings);
    out += "</name>\n    <children>\n";
    std::int64_t total = 0;
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      out += "      <clip id=\"masterclip-";
      appendNumber(out, i + 1);
      out += "\"><name>";
      appendText(out, c.name(), warnings);
      out += "</name><duration>";
      appendNumber(out, c.duration());
      out += "</duration>";
      out += kRate;
      out += "<in>0</in><out>";
      appendNumber(out, c.duration());
      out += "</out><ismasterclip>TRUE</ismasterclip><logginginfo><lognote>";
      appendText(out, c.comment(), warnings);
      out += "</lognote></logginginfo>";
      appendTimecode(out, c.inPoint(), &c.reel(), warnings, true);
      out += "</clip>\n";
      warnings.checkDay(c.inPoint());
      warnings.checkDay(c.outPoint());
      total += c.duration();
    }
    out += "    </children>\n  </bin>\n  <sequence id=\"sequence-1\">\n    <name>";
    appendText(out, title, warnings);
    out += "</name>\n    <duration>";
    appendNumber(out, total);
    out += "</duration>\n    ";
    out += kRate;
    out += "\n    ";
    appendTimecode(out, kRecordStart, nullptr, warnings, true);
    warnings.checkDay(kRecordStart + total);
    out += "\n    <media>\n      <video>\n        <track>\n";
    std::int64_t start = 0;
    for (int i = 0; i < n; ++i) {
      const ClipRecord& c = list[i];
      out += "          <clipitem id=\"clipitem-";
      appendNumber(out, i + 1);
      out += "\"><name>";
      appendText(out, c.name(), warnings);
      out += "</name><duration>";
      appendNumber(out, c.duration());
      out += "</duration><start>";
      appendNumber(out, start);
      out += "</start><end>";
      appendNumber(out, start + c.duration());
      out += "</end><in>0</in><out>";
      appendNumber(out, c.duration());
      out += "</out><masterclipid>masterclip-";
      appendNumber(out, i + 1);
      out += "</masterclipid><file id=\"file-";
      appendNumber(out, i + 1);
      out += "\"><duration>";
      appendNumber(out, c.duration());
      out += "</duration>";
      appendTimecode(out, c.inPoint(), &c.reel(), warnings, false);
      out += "<media><video/><audio/></media></file></clipitem>\n";
      start += c.duration();
    }
    out += "        </track>\n      </video>\n    </media>\n  </sequence>\n</xmeml>\n";
    result.warnings = warnings.take();
    return result;
  }

  ImportResult importBytes(std::string_view bytes) const override {
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    if (std::optional<ImportResult> streamed = importMasterClips(text)) return std::move(*streamed);
    XmlTree xml;
    ImportResult refused;
    // The sequence repeats the master clips: read without it first, and again with it only
    // for a file that has no master clips.
    if (!xml.parse(text, "sequence")) {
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
    for (int i = 0; i < xml.size(); ++i) {
      const std::string_view tag = xml.tag(i);
      if (tag == "file" && xml.firstChild(i) >= 0) {
        if (auto id = xml.attribute(i, "id")) files.emplace(*id, i);
      } else if (tag == "clip" && !insideTag(xml, i, "sequence")) {
        masterClips.push_back(i);
      } else if (tag == "clipitem" && insideTag(xml, i, "video") && insideTag(xml, i, "sequence") &&
                 !insideTag(xml, i, "clip")) {
        timelineClips.push_back(i);
      }
    }
    if (masterClips.empty()) {
      xml.parse(text);
      files.clear();
      for (int i = 0; i < xml.size(); ++i) {
        const std::string_view tag = xml.tag(i);
        if (tag == "file" && xml.firstChild(i) >= 0) {
          if (auto id = xml.attribute(i, "id")) files.emplace(*id, i);
        } else if (tag == "clipitem" && insideTag(xml, i, "video") &&
                   insideTag(xml, i, "sequence") && !insideTag(xml, i, "clip")) {
          timelineClips.push_back(i);
        }
      }
    }
    ClipAdmission admission;
    for (int i : masterClips.empty() ? timelineClips : masterClips)
      readClip(xml, i, files, admission);
    return admission.finish();
  }

 private:
  /// The usual file, read in one pass: each master clip is read as soon as it ends and its
  /// elements are then let go. Nothing when the file needs the whole tree (a clip inside a
  /// clip, a file given by its id alone, no master clips) or cannot be read; the full
  /// reading then decides.
  static std::optional<ImportResult> importMasterClips(std::string_view text) {
    XmlTree xml;
    ClipAdmission admission;
    bool any = false;
    const std::unordered_map<std::string, int> noFiles;
    const bool read = xml.parse(text, "sequence", "clip", [&](int i) {
      if (xml.tag(0) != "xmeml") return false;
      for (int e = i + 1; e < xml.size(); ++e)
        if (xml.tag(e) == "clip") return false;
      int file = xml.child(i, "file");
      if (file < 0) file = xml.path(i, {"media", "video", "track", "clipitem", "file"});
      if (file >= 0 && xml.firstChild(file) < 0) return false;
      readClip(xml, i, noFiles, admission);
      any = true;
      return true;
    });
    if (!read || !any) return std::nullopt;
    return admission.finish();
  }

  static bool insideTag(const XmlTree& xml, int i, std::string_view tag) {
    for (int p = xml.parent(i); p >= 0; p = xml.parent(p))
      if (xml.tag(p) == tag) return true;
    return false;
  }

  /// The rate nearest to i (its own, else its parents'), as the format inherits it: true
  /// when it is 25 frames, not NTSC, or none is given.
  static bool at25(const XmlTree& xml, int i) {
    for (int e = i; e >= 0; e = xml.parent(e)) {
      const int rate = xml.child(e, "rate");
      if (rate < 0) continue;
      const int base = xml.child(rate, "timebase");
      const int ntsc = xml.child(rate, "ntsc");
      const bool ntscOn = ntsc >= 0 && equalsNoCase(trim(xml.text(ntsc)), "TRUE");
      return base >= 0 && parseInteger(xml.text(base)) == 25 && !ntscOn;
    }
    return true;
  }

  static void readClip(const XmlTree& xml, int i, const std::unordered_map<std::string, int>& files,
                       ClipAdmission& admission) {
    const int line = xml.line(i);
    const int nameAt = xml.child(i, "name");
    std::string name = nameAt >= 0 ? xml.text(nameAt) : std::string();
    if (!at25(xml, i)) return admission.refuse(line, ImportFault::OtherFrameRate, name);
    int timecode = xml.child(i, "timecode");
    int file = xml.child(i, "file");
    if (file < 0) file = xml.path(i, {"media", "video", "track", "clipitem", "file"});
    if (file >= 0 && xml.firstChild(file) < 0) {
      const std::optional<std::string> id = xml.attribute(file, "id");
      const auto found = id ? files.find(*id) : files.end();
      file = found == files.end() ? -1 : found->second;
    }
    if (timecode < 0 && file >= 0) timecode = xml.child(file, "timecode");
    std::int64_t start = 0;
    std::string reel;
    if (timecode >= 0) {
      const int format = xml.child(timecode, "displayformat");
      if ((format >= 0 && equalsNoCase(trim(xml.text(format)), "DF")) || !at25(xml, timecode))
        return admission.refuse(xml.line(timecode), ImportFault::OtherFrameRate, name);
      const int frame = xml.child(timecode, "frame");
      const int str = xml.child(timecode, "string");
      if (frame >= 0) {
        const std::optional<std::int64_t> f = parseInteger(xml.text(frame));
        if (!f || *f < 0)
          return admission.refuse(xml.line(frame), ImportFault::BadTimeCode,
                                  excerpt(xml.text(frame)));
        start = *f;
      } else if (str >= 0) {
        const std::optional<std::int32_t> f = parseTimeCode(xml.text(str));
        if (!f)
          return admission.refuse(xml.line(str), ImportFault::BadTimeCode, excerpt(xml.text(str)));
        start = *f;
      }
      const int reelName = xml.path(timecode, {"reel", "name"});
      if (reelName >= 0) reel = xml.text(reelName);
    }
    auto number = [&](std::string_view tag) -> std::optional<std::int64_t> {
      const int at = xml.child(i, tag);
      if (at < 0) return std::nullopt;
      return parseInteger(xml.text(at));
    };
    const int durationAt = xml.child(i, "duration");
    const std::optional<std::int64_t> duration = number("duration");
    std::optional<std::int64_t> in = number("in"), out = number("out");
    if (xml.child(i, "in") >= 0 && !in)
      return admission.refuse(xml.line(xml.child(i, "in")), ImportFault::BadTimeCode,
                              excerpt(xml.text(xml.child(i, "in"))));
    if (xml.child(i, "out") >= 0 && !out)
      return admission.refuse(xml.line(xml.child(i, "out")), ImportFault::BadTimeCode,
                              excerpt(xml.text(xml.child(i, "out"))));
    // -1 marks no in or out point: the clip then runs from the start or to the end of its media.
    if (!in || *in < 0) in = 0;
    if (!out || *out < 0) {
      if (!duration) {
        if (durationAt >= 0)
          return admission.refuse(xml.line(durationAt), ImportFault::BadTimeCode,
                                  excerpt(xml.text(durationAt)));
        return admission.refuse(line, ImportFault::MissingField, "out");
      }
      out = *duration;
    }
    const int commentAt = xml.path(i, {"logginginfo", "lognote"});
    std::string comment = commentAt >= 0 ? xml.text(commentAt) : std::string();
    auto clamp = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::min<std::int64_t>(v, kMaxTextFrames + 1LL));
    };
    admission.offer(line, std::move(reel), std::move(name), clamp(start + *in), clamp(start + *out),
                    std::move(comment));
  }
};

}  // namespace

const ClipFormat& finalCutXml() {
  static const FinalCutXml format;
  return format;
}

}  // namespace marnock::interchange
