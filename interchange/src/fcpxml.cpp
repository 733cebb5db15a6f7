// Final Cut Pro 7 XML, xmeml version 5 (.xml): a bin named after the list holding one master
// clip per clip, and a sequence of the same name with the clips laid end to end. Each clip's
// media begins at its IN (the time code of the clip and of its file), so in is 0 and out, the
// first frame after the clip, is its duration.

#include <core/timecode.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common.h"
#include "scan.h"
#include "textwriter.h"
#include "xmlreader.h"

namespace marnock::interchange {
namespace {

constexpr std::string_view kRate = "<rate><timebase>25</timebase><ntsc>FALSE</ntsc></rate>";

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

/// The room a clip's fixed text and numbers take at most in either part of the file (some
/// 560 bytes in the bin, 620 in the sequence), with a margin; its texts come on top.
constexpr std::size_t kClipRoom = 1024;

/// A time code element: rate (when given), text and frame count of frames, NDF, the reel.
void putTimecode(TextWriter& w, std::int64_t frames, const std::string* reel, Warnings& warnings,
                 bool withRate) {
  w.put("<timecode>");
  if (withRate) w.put(kRate);
  w.put("<string>");
  w.timeCode(frames);
  w.put("</string><frame>");
  w.number(frames);
  w.put("</frame><displayformat>NDF</displayformat>");
  if (reel) {
    w.put("<reel><name>");
    putText(w, *reel, warnings);
    w.put("</name></reel>");
  }
  w.put("</timecode>");
}

/// The file's head and the bin of master clips.
void putBin(TextWriter& w, const ClipList& list, std::string_view title, Warnings& warnings) {
  const int n = list.clipCount();
  w.room(kClipRoom + 6 * title.size());
  w.put(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE xmeml>\n<xmeml version=\"5\">\n"
      "  <bin>\n    <name>");
  putText(w, title, warnings);
  w.put("</name>\n    <children>\n");
  for (int i = 0; i < n; ++i) {
    const ClipRecord& c = list[i];
    w.room(kClipRoom + 6 * (c.name().size() + c.reel().size() + c.comment().size()));
    w.put("      <clip id=\"masterclip-");
    w.number(i + 1);
    w.put("\"><name>");
    putText(w, c.name(), warnings);
    w.put("</name><duration>");
    w.number(c.duration());
    w.put("</duration>");
    w.put(kRate);
    w.put("<in>0</in><out>");
    w.number(c.duration());
    w.put("</out><ismasterclip>TRUE</ismasterclip><logginginfo><lognote>");
    putText(w, c.comment(), warnings);
    w.put("</lognote></logginginfo>");
    putTimecode(w, c.inPoint(), &c.reel(), warnings, true);
    w.put("</clip>\n");
    warnings.checkDay(c.inPoint());
    warnings.checkDay(c.outPoint());
  }
  w.room(kClipRoom);
  w.put("    </children>\n  </bin>\n");
}

/// The sequence of the clips laid end to end, and the file's end.
void putSequence(TextWriter& w, const ClipList& list, std::string_view title, Warnings& warnings) {
  const int n = list.clipCount();
  std::int64_t total = 0;
  for (int i = 0; i < n; ++i) total += list[i].duration();
  w.room(kClipRoom + 6 * title.size());
  w.put("  <sequence id=\"sequence-1\">\n    <name>");
  putText(w, title, warnings);
  w.put("</name>\n    <duration>");
  w.number(total);
  w.put("</duration>\n    ");
  w.put(kRate);
  w.put("\n    ");
  putTimecode(w, kRecordStart, nullptr, warnings, true);
  warnings.checkDay(kRecordStart + total);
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
    w.put("\"><duration>");
    w.number(c.duration());
    w.put("</duration>");
    putTimecode(w, c.inPoint(), &c.reel(), warnings, false);
    w.put("<media><video/><audio/></media></file></clipitem>\n");
    start += c.duration();
  }
  w.room(kClipRoom);
  w.put("        </track>\n      </video>\n    </media>\n  </sequence>\n</xmeml>\n");
}

/// From this many clips on, an XML file is written as a second thread makes its text: below
/// it, starting one costs more than it saves.
constexpr int kTwoThreadClips = 2000;

/// The file of a large list as it is made: a thread of its own writes the text into a few
/// chunks of a megabyte, each handed to the file's replace as it fills and then used again,
/// so writing the file goes on side by side with making its text, and the text is never
/// whole in memory.
class StreamedXml final : public ByteSource, private ChunkSink {
 public:
  StreamedXml(const ClipList& list, std::string_view title) : list_(list), title_(title) {
    start();
  }
  ~StreamedXml() override { stop(); }
  StreamedXml(const StreamedXml&) = delete;
  StreamedXml& operator=(const StreamedXml&) = delete;

  bool next(std::string_view& piece) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (current_.data) {
      spare_.push_back(std::move(current_));
      current_ = Chunk();
      changed_.notify_all();
    }
    changed_.wait(lock, [this] { return !ready_.empty() || done_; });
    if (!ready_.empty()) {
      current_ = std::move(ready_.front());
      ready_.pop_front();
      piece = std::string_view(current_.data.get(), current_.used);
      return true;
    }
    piece = {};
    return !failed_;
  }

  void restart() override {
    stop();
    start();
  }

  /// The warnings of the text, once it has all been taken.
  std::vector<ExportWarning> warnings() {
    stop();
    return warnings_.take();
  }

 private:
  // Enough for the maker to fill chunks while the writer writes one.
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
  static constexpr int kChunks = 6;

  /// Thrown through the maker's writing when the replace is stopped before the end.
  struct Stopped {};

  void start() {
    ready_.clear();
    current_ = Chunk();
    done_ = failed_ = stopping_ = false;
    warnings_ = Warnings();
    chunks_ = 0;
    ownThread_ = true;
    try {
      maker_ = std::jthread([this] { make(); });
    } catch (const std::system_error&) {
      // No thread to be had: the whole text is made now, in as many chunks as it takes.
      ownThread_ = false;
      make();
    }
  }

  void stop() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    changed_.notify_all();
    if (maker_.joinable()) maker_.join();
  }

  void make() {
    bool failed = false;
    try {
      TextWriter w(*this);
      putBin(w, list_, title_, warnings_);
      putSequence(w, list_, title_, warnings_);
      w.finish();
    } catch (const Stopped&) {
      failed = true;
    } catch (...) {
      failed = true;  // no memory for a chunk: the file is not written
    }
    const std::lock_guard<std::mutex> lock(mutex_);
    done_ = true;
    failed_ = failed;
    changed_.notify_all();
  }

  Chunk swap(Chunk full, std::size_t n) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (full.data && full.used > 0) {
      ready_.push_back(std::move(full));
      changed_.notify_all();
    } else if (full.data) {
      spare_.push_back(std::move(full));
    }
    // A chunk used before when one is free (or soon will be); a new one while there are
    // few, or for a clip whose texts need more than a chunk holds.
    for (;;) {
      if (stopping_) throw Stopped{};
      for (auto it = spare_.begin(); it != spare_.end(); ++it)
        if (it->capacity >= n) {
          Chunk chunk = std::move(*it);
          spare_.erase(it);
          return chunk;
        }
      if (!ownThread_ || chunks_ < kChunks || n > kChunkBytes) break;
      changed_.wait(lock);
    }
    ++chunks_;
    lock.unlock();
    Chunk chunk;
    chunk.capacity = std::max(n, kChunkBytes);
    chunk.data.reset(new char[chunk.capacity]);
    return chunk;
  }

  void last(Chunk full) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (full.data && full.used > 0) ready_.push_back(std::move(full));
  }

  const ClipList& list_;
  std::string_view title_;
  Warnings warnings_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Chunk> ready_;
  std::vector<Chunk> spare_;
  Chunk current_;
  int chunks_ = 0;
  bool done_ = false, failed_ = false, stopping_ = false, ownThread_ = true;
  std::jthread maker_;
};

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
    const int n = list.clipCount();
    std::size_t texts = 0;
    for (int i = 0; i < n; ++i)
      texts += 2 * list[i].name().size() + 2 * list[i].reel().size() + list[i].comment().size();
    // A clip takes some 960 bytes besides its texts.
    TextWriter w(result.bytes, 4096 + static_cast<std::size_t>(n) * 1000 + texts + texts / 8);
    putBin(w, list, title, warnings);
    putSequence(w, list, title, warnings);
    w.finish();
    result.warnings = warnings.take();
    return result;
  }

  /// A large list's file is written as its text is made.
  ExportFileResult exportFile(const ClipList& list, std::string_view title,
                              const std::string& path) const override {
    if (list.clipCount() < kTwoThreadClips) return ClipFormat::exportFile(list, title, path);
    StreamedXml text(list, title);
    ExportFileResult result;
    result.write = writeFileBytes(path, text);
    std::vector<ExportWarning> warnings = text.warnings();
    if (result.write.status == WriteStatus::Written) result.warnings = std::move(warnings);
    return result;
  }

  ImportResult readBytes(std::string_view bytes, ReadProgress* progress) const override {
    std::string utf16Text;
    if (decodeUtf16(bytes, utf16Text)) return readBytes(utf16Text, progress);
    // The usual file is read as it stands, each text checked for UTF-8 as it is taken;
    // only when one is not is the whole file read as Windows-1251, as decodeFileText does.
    std::string_view asItStands = bytes;
    if (asItStands.substr(0, 3) == "\xEF\xBB\xBF") asItStands.remove_prefix(3);
    bool notUtf8 = false;
    if (std::optional<ImportResult> streamed = importMasterClips(asItStands, &notUtf8, progress))
      return std::move(*streamed);
    const auto cancelled = [progress] { return progress != nullptr && progress->cancelled(); };
    if (cancelled()) return ImportResult::cancelledRead();
    std::string storage;
    const std::string_view text = decodeFileText(bytes, storage);
    if (notUtf8)
      if (std::optional<ImportResult> streamed = importMasterClips(text, nullptr, progress))
        return std::move(*streamed);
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
    ClipAdmission admission(text.size());
    // The whole tree stays: every element's rate child is looked for once.
    RateChildren rates;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    for (int i : masterClips.empty() ? timelineClips : masterClips) {
      if (look.stop(static_cast<std::size_t>(xml.tag(i).data() - text.data())))
        return ImportResult::cancelledRead();
      ClipRefs refs;
      refsOf(xml, i, partsOf(xml, i), files, xml.size(), rates, refs);
      admitClip(text, refs, xml.lines(), admission, nullptr);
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
  /// When notUtf8 is given, each text taken is checked for UTF-8, and one that is not
  /// stops the reading with *notUtf8 set.
  /// A large file is read by two threads: this one reads the XML and finds in each clip
  /// where its texts are, the other decodes and checks them and builds the list, in file
  /// order, so the outcome is the same as one thread's.
  /// progress, when given, is looked at at every few hundred clips; once cancelled, the
  /// result is a cancelled read.
  static std::optional<ImportResult> importMasterClips(std::string_view text, bool* notUtf8,
                                                       ReadProgress* progress) {
    XmlTree xml;
    ProgressLook look(progress, ReadProgress::kParseFrom, ReadProgress::kWhole, text.size());
    bool stopped = false;
    // What the checking thread writes, on cache lines of its own: sharing one with what
    // this thread writes would make the two wait on each other at every clip.
    struct alignas(64) Checked {
      explicit Checked(std::size_t textBytes) : admission(textBytes) {}
      ClipAdmission admission;
      LineIndex lines;
      std::atomic<bool> notUtf8{false};
    };
    const std::unique_ptr<Checked> checked = std::make_unique<Checked>(text.size());
    checked->lines = LineIndex(text);
    auto admit = [&](const std::vector<ClipRefs>& block) {
      if (checked->notUtf8.load(std::memory_order_relaxed)) return;
      for (const ClipRefs& clip : block) {
        bool bad = false;
        admitClip(text, clip, checked->lines, checked->admission, notUtf8 ? &bad : nullptr);
        if (bad) {
          checked->notUtf8.store(true, std::memory_order_relaxed);
          return;
        }
      }
    };
    std::atomic<bool>& textNotUtf8 = checked->notUtf8;
    // The sequence after the bin, passed over by the checking thread while this one reads
    // the bin.
    alignas(64) PassedAhead sequence;
    // Apart from what this thread writes at every clip, as the checked state is.
    alignas(64) ClipChecker checker(text.size() >= kTwoThreadBytes, admit,
                                    [&] { passAhead(text, "sequence", sequence); });
    alignas(64) bool any = false;
    std::vector<ClipRefs> block;
    // A clip's XML takes some hundreds of bytes: a small file's block needs little room.
    block.reserve(std::min(kBlockClips, text.size() / 256 + 1));
    const std::unordered_map<std::string, int> noFiles;
    RateChildren rates;
    const bool read = xml.parse(
        text, "sequence", "clip",
        [&](int i) {
          if (!any && !xml.tagIs(0, "xmeml")) return false;
          if (look.stop(static_cast<std::size_t>(xml.tag(i).data() - text.data()))) {
            stopped = true;
            return false;
          }
          if (textNotUtf8.load(std::memory_order_relaxed)) return false;
          if (xml.handOverInside()) return false;  // a clip inside a clip
          const Parts clip = partsOf(xml, i);
          const int file = fileOf(xml, clip);
          if (file >= 0 && xml.firstChild(file) < 0) return false;
          // The clip's elements go once it is read; those before it stay.
          refsOf(xml, i, clip, noFiles, i, rates, block.emplace_back());
          if (block.size() == kBlockClips) checker.hand(block);
          any = true;
          return true;
        },
        &sequence);
    if (read && any && !block.empty()) checker.hand(block);
    checker.finish();
    if (stopped || (read && any && look.end())) return ImportResult::cancelledRead();
    if (textNotUtf8.load(std::memory_order_relaxed)) {
      if (notUtf8) *notUtf8 = true;
      return std::nullopt;
    }
    if (!read || !any) return std::nullopt;
    return checked->admission.finish();
  }

  /// From this size on a file is read by two threads: below it, starting one costs more
  /// than it saves.
  static constexpr std::size_t kTwoThreadBytes = std::size_t{1} << 20;
  static constexpr std::size_t kBlockClips = 512;

  /// Where an element's text stands in the file: its raw content, and its tag for the line
  /// of a report (0, where no tag begins, when there is no such element). Offsets keep
  /// it small: a reading thread hands some 100,000 of them to a checking one.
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
    Ref name, duration, in, out, lognote;
    RateRef rate;
    bool hasTimecode = false;
    std::uint32_t timecodeAt = 0;
    Ref displayformat, frame, string, reelName;
    RateRef timecodeRate;
  };

  /// Runs check on blocks of clips in the order they are handed over: on a thread of its
  /// own when asked (and the system gives one), else at once.
  class ClipChecker {
   public:
    using Check = std::function<void(const std::vector<ClipRefs>&)>;
    /// On its own thread, first is done before the blocks.
    ClipChecker(bool ownThread, Check check, std::function<void()> first)
        : check_(std::move(check)) {
      if (!ownThread) return;
      try {
        thread_ = std::thread([this, first = std::move(first)] {
          try {
            first();
          } catch (...) {
            // Only a help: the reading thread does it itself.
          }
          try {
            run();
          } catch (...) {
            // Out of memory: told on the reading thread, as there it would have been.
            failure_ = std::current_exception();
          }
        });
      } catch (const std::system_error&) {
        // No thread to be had: the blocks are checked on this one.
      }
    }
    /// Leaves what is left to the other thread and waits for it: only when the reading
    /// ended early (a failure), as finish has been called otherwise.
    ~ClipChecker() {
      if (!thread_.joinable()) return;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
      }
      ready_.notify_one();
      thread_.join();
    }
    ClipChecker(const ClipChecker&) = delete;
    ClipChecker& operator=(const ClipChecker&) = delete;

    /// Hands block over and leaves it empty (a block checked before, when there is one,
    /// whose room is used again).
    void hand(std::vector<ClipRefs>& block) {
      if (!thread_.joinable()) {
        check_(block);
        block.clear();
        return;
      }
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        blocks_.push_back(std::move(block));
        block = std::vector<ClipRefs>();
        if (!spent_.empty()) {
          block = std::move(spent_.back());
          spent_.pop_back();
        }
      }
      ready_.notify_one();
    }
    /// Checks the blocks still waiting, taking turns with the other thread (which may
    /// have lost its processor for a while), until every block handed over is checked.
    void finish() {
      if (!thread_.joinable()) return;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
      }
      ready_.notify_one();
      std::vector<ClipRefs> block;
      while (takeTurn(block)) {
        const std::unique_lock<std::mutex> turn(turn_, std::adopt_lock);
        check_(block);
      }
      thread_.join();
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
    }

   private:
    /// Takes the turn to check the next block, waiting for one while the reading goes
    /// on; false, without the turn, once there is none and none will come. Blocks are
    /// taken, and checked, one at a time and in order, whichever thread checks them.
    bool takeTurn(std::vector<ClipRefs>& block) {
      turn_.lock();
      std::unique_lock<std::mutex> lock(mutex_);
      ready_.wait(lock, [this] { return !blocks_.empty() || closed_; });
      if (blocks_.empty()) {
        turn_.unlock();
        return false;
      }
      if (block.capacity() > 0) {
        block.clear();
        spent_.push_back(std::move(block));
      }
      block = std::move(blocks_.front());
      blocks_.pop_front();
      return true;
    }

    void run() {
      std::vector<ClipRefs> block;
      while (takeTurn(block)) {
        const std::unique_lock<std::mutex> turn(turn_, std::adopt_lock);
        check_(block);
      }
    }

    Check check_;
    std::mutex turn_;  // held while a block is taken and checked
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::vector<ClipRefs>> blocks_;
    std::vector<std::vector<ClipRefs>> spent_;
    bool closed_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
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
  /// (Into ref, which is in a block handed to another thread: built in place, where a
  /// copy would read back what was only just written in pieces.)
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

  /// Whether a rate says 25 frames, not NTSC; true when none is given.
  static bool at25(std::string_view text, const RateRef& rate, std::string& storage) {
    if (!rate.given) return true;
    const std::optional<std::string_view> ntsc =
        rate.ntsc.given() ? XmlTree::textOf(rate.ntsc.raw(text), storage) : std::nullopt;
    const bool ntscOn = ntsc && equalsNoCase(trim(*ntsc), "TRUE");
    return rate.timebase.given() && integerOf(rate.timebase.raw(text), storage) == 25 && !ntscOn;
  }

  /// The rate as a report names it: its timebase, " NTSC" after it when NTSC is on.
  static std::string rateText(std::string_view text, const RateRef& rate, std::string& storage) {
    std::string words;
    if (rate.timebase.given())
      words = excerpt(XmlTree::textOf(rate.timebase.raw(text), storage).value_or(""));
    const std::optional<std::string_view> ntsc =
        rate.ntsc.given() ? XmlTree::textOf(rate.ntsc.raw(text), storage) : std::nullopt;
    if (ntsc && equalsNoCase(trim(*ntsc), "TRUE")) words += words.empty() ? "NTSC" : " NTSC";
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

  /// Offers the clip of element i, or refuses it. When notUtf8 is given, each text the
  /// clip is read from is checked, and *notUtf8 set when one is not UTF-8 (what was offered
  /// then does not count: the caller gives up this reading).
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
          &clip.reelName, &clip.duration, &clip.in, &clip.out, &clip.lognote}) {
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

  /// Offers the clip, or refuses it. When notUtf8 is given, each text the clip is read
  /// from is checked, and *notUtf8 set when one is not UTF-8 (what was offered then does
  /// not count: the caller gives up this reading).
  static void admitClip(std::string_view text, const ClipRefs& clip, const LineIndex& lines,
                        ClipAdmission& admission, bool* notUtf8) {
    auto line = [&lines](std::uint32_t at) { return lines.lineOf(at); };
    std::string storage;
    // Every text is readable once unreadable has found none that is not.
    auto view = [&](const Ref& ref) {
      return XmlTree::textOf(ref.raw(text), storage).value_or(std::string_view());
    };
    auto integer = [&](const Ref& ref) { return integerOf(ref.raw(text), storage); };
    // What goes into the list or a report: checked for UTF-8 (a number or a word read
    // and compared needs no check: a byte beyond ASCII fails it alike either way).
    auto taken = [&](std::string_view text) {
      if (notUtf8 && !isUtf8(text)) *notUtf8 = true;
      return text;
    };
    auto excerptOf = [&](std::string_view text) { return excerpt(taken(text)); };
    // A text with a reference to no character cannot be read, as a bad byte could not
    // be: the clip is refused at that text, with the reference.
    if (const std::optional<Unreadable> bad = unreadable(text, clip, storage))
      return admission.refuse(line(bad->at), ImportFault::UnreadableLine,
                              excerptOf(bad->reference));
    std::string name = clip.name.given() ? std::string(taken(view(clip.name))) : std::string();
    admission.expect(name);
    if (!at25(text, clip.rate, storage))
      return admission.refuse(line(clip.at), ImportFault::OtherFrameRate,
                              std::string(taken(rateText(text, clip.rate, storage))));
    std::int64_t start = 0;
    std::string reel;
    if (clip.hasTimecode) {
      if (clip.displayformat.given() && equalsNoCase(trim(view(clip.displayformat)), "DF"))
        return admission.refuse(line(clip.timecodeAt), ImportFault::OtherFrameRate, "DF");
      if (!at25(text, clip.timecodeRate, storage))
        return admission.refuse(line(clip.timecodeAt), ImportFault::OtherFrameRate,
                                std::string(taken(rateText(text, clip.timecodeRate, storage))));
      if (clip.frame.given()) {
        const std::optional<std::int64_t> f = integer(clip.frame);
        if (!f || *f < 0)
          return admission.refuse(line(clip.frame.at), ImportFault::BadTimeCode,
                                  excerptOf(view(clip.frame)));
        start = *f;
      } else if (clip.string.given()) {
        const std::string_view text = view(clip.string);
        const std::optional<std::int32_t> f = parseTimeCode(text);
        if (!f)
          return admission.refuse(line(clip.string.at), ImportFault::BadTimeCode, excerptOf(text));
        start = *f;
      }
      if (clip.reelName.given()) reel = taken(view(clip.reelName));
    }
    std::optional<std::int64_t> duration, in, out;
    if (clip.duration.given()) duration = integer(clip.duration);
    if (clip.in.given() && !(in = integer(clip.in)))
      return admission.refuse(line(clip.in.at), ImportFault::BadTimeCode, excerptOf(view(clip.in)));
    if (clip.out.given() && !(out = integer(clip.out)))
      return admission.refuse(line(clip.out.at), ImportFault::BadTimeCode,
                              excerptOf(view(clip.out)));
    // -1 marks no in or out point: the clip then runs from the start or to the end of its media.
    if (!in || *in < 0) in = 0;
    if (!out || *out < 0) {
      if (!duration) {
        if (clip.duration.given())
          return admission.refuse(line(clip.duration.at), ImportFault::BadTimeCode,
                                  excerptOf(view(clip.duration)));
        return admission.refuse(line(clip.at), ImportFault::MissingField, "out");
      }
      out = *duration;
    }
    std::string comment =
        clip.lognote.given() ? std::string(taken(view(clip.lognote))) : std::string();
    auto clamp = [](std::int64_t v) {
      return static_cast<std::int32_t>(std::min<std::int64_t>(v, kMaxTextFrames + 1LL));
    };
    admission.offer([&] { return line(clip.at); }, std::move(reel), std::move(name),
                    clamp(start + *in), clamp(start + *out), std::move(comment));
  }
};

}  // namespace

const ClipFormat& finalCutXml() {
  static const FinalCutXml format;
  return format;
}

}  // namespace marnock::interchange
