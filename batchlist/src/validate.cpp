#include <batchlist/validate.h>
#include <core/timecode.h>

#include <optional>

namespace marnock {

namespace {

constexpr int32_t kShortClip = 2 * kFramesPerSecond;
constexpr int32_t kLongClip = kFramesPerHour;

/// Frames of a box text read through slot 0; nothing when the text is not a time code.
std::optional<int32_t> boxFrames(TimeCodeState& timeCodes, std::string text) {
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(timeCodes, 0, text, normalized, ok, badField, frames);
  if (!ok) return std::nullopt;
  return frames;
}

/// A point with its optional offset; nothing when a text is not a time code or the point
/// leaves 0 .. 2,250,000.
std::optional<int32_t> offsetPoint(TimeCodeState& timeCodes, const std::string& pointText,
                                   bool offsetOn, const std::string& offsetText, bool plus) {
  std::optional<int32_t> point = boxFrames(timeCodes, pointText);
  if (!point) return std::nullopt;
  if (!offsetOn) return point;
  const std::optional<int32_t> offset = boxFrames(timeCodes, offsetText);
  if (!offset) return std::nullopt;
  const int32_t value = plus ? *point + *offset : *point - *offset;
  if (value < 0 || value > kFirstOutOfRange) return std::nullopt;
  return value;
}

ValidationResult refuse(UserPrompt& prompt, const Beeper& beeper, const std::string& text,
                        FocusTarget focus) {
  beeper.playBeepPattern(beeps::warning);
  prompt.error(text);
  return ValidationResult{false, ClipRecord{}, focus};
}

bool confirm(UserPrompt& prompt, const Beeper& beeper, const std::string& title,
             const std::string& text) {
  beeper.playBeepPattern(beeps::warning);
  const Answer answer = prompt.ask(
      PromptMessage{title, text, PromptIcon::Warning, PromptButtons::YesNo, Answer::Yes});
  return answer == Answer::Yes;
}

}  // namespace

ValidationResult validateClip(const EntryInput& input, TimeCodeState& timeCodes, UserPrompt& prompt,
                              const Beeper& beeper, const ClipCheckWords& words) {
  const std::optional<int32_t> in =
      offsetPoint(timeCodes, input.inText, input.inOffsetOn, input.inPlusText, input.inOffsetPlus);
  if (!in) return refuse(prompt, beeper, words.badInText(), FocusTarget::InBox);

  const std::optional<int32_t> out = offsetPoint(timeCodes, input.outText, input.outOffsetOn,
                                                 input.outPlusText, input.outOffsetPlus);
  if (!out) return refuse(prompt, beeper, words.badOutText(), FocusTarget::OutBox);

  const int32_t duration = *out - *in;
  if (duration < 0) {
    return refuse(prompt, beeper, words.badLengthText(), FocusTarget::InBox);
  }
  if (duration < kShortClip &&
      !confirm(prompt, beeper, words.questionTitle(), words.shortClipQuestion())) {
    return ValidationResult{false, ClipRecord{}, FocusTarget::InBox};
  }
  if (duration > kLongClip &&
      !confirm(prompt, beeper, words.questionTitle(), words.longClipQuestion())) {
    return ValidationResult{false, ClipRecord{}, FocusTarget::OutBox};
  }
  return ValidationResult{
      true, ClipRecord(input.reel, input.name, *in, *out, input.logComment ? input.comment : ""),
      FocusTarget::None};
}

}  // namespace marnock
