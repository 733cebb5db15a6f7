#pragma once
// The check of a typed clip and the building of its record.

#include <batchlist/cliplist.h>
#include <core/beep.h>
#include <core/timecode.h>
#include <core/userprompt.h>

#include <string>

namespace marnock {

/// What the entry panel holds at the moment of a commit.
struct EntryInput {
  std::string reel;            ///< reel1
  std::string name;            ///< name1
  std::string inText;          ///< IN box (edbox1 0)
  std::string outText;         ///< OUT box (edbox1 1)
  std::string inPlusText;      ///< IN+ box (edbox1 2)
  std::string outPlusText;     ///< OUT+ box (edbox1 3)
  bool inOffsetOn = false;     ///< Check3
  bool outOffsetOn = false;    ///< Check2
  bool inOffsetPlus = false;   ///< true: IN+ added, false: subtracted
  bool outOffsetPlus = false;  ///< true: OUT+ added, false: subtracted
  bool logComment = false;     ///< Check4
  std::string comment;         ///< Text1
  FrameRate rate{};            ///< the rate of the boxes' texts and of the record made
  std::string mediaFile;       ///< the video the clip is logged from (UTF-8 path; empty: none)
};

/// Where the focus goes after a refusal.
enum class FocusTarget { None, InBox, OutBox, NameBox };

struct ValidationResult {
  bool ok = false;
  ClipRecord record;                      ///< complete when ok
  FocusTarget focus = FocusTarget::None;  ///< the box at fault when !ok
};

/// The words of the clip check's messages, from the application's table of messages
/// (UTF-8, Russian); none throws.
class ClipCheckWords {
 public:
  virtual ~ClipCheckWords() = default;
  /// The IN (or IN+) box, the OUT (or OUT+) box that holds no time code in range.
  virtual std::string badInText() const = 0;
  virtual std::string badOutText() const = 0;
  /// An OUT before IN.
  virtual std::string badLengthText() const = 0;
  /// The title of the questions, and the questions for a clip under 2 seconds and over an hour.
  virtual std::string questionTitle() const = 0;
  virtual std::string shortClipQuestion() const = 0;
  virtual std::string longClipQuestion() const = 0;
};

/// validateClip: reads the input in the fixed order of checks (IN with offset,
/// OUT with offset, negative length, under 2 seconds asks, over 1 hour asks),
/// plays beeps::warning before each message, shows it through prompt and, when
/// the clip passes, returns the complete record (comment only when logComment; the
/// media file as input.mediaFile).
/// Time code texts are converted with parseTimeCode on slot 0 at input.rate, and the
/// record is made at that rate; the limits are time codes at the rate (points up to
/// 25:00:00:00, a short clip under 00:00:02:00, a long one over 01:00:00:00). A text that is not a
/// time code (the boxes normally admit only valid ones) is refused like a point out of
/// range: words.badInText() for the IN or IN+ box, badOutText() for OUT or OUT+.
/// Only the answer Yes lets a short or long clip through. On failure record is empty.
ValidationResult validateClip(const EntryInput& input, TimeCodeState& timeCodes, UserPrompt& prompt,
                              const Beeper& beeper, const ClipCheckWords& words);

}  // namespace marnock
