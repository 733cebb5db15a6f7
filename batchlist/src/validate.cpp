#include <batchlist/validate.h>
#include <core/timecode.h>

#include <optional>

namespace marnock {

namespace {

/// Under 00:00:02:00 a clip is short, over 01:00:00:00 long, at the rate.
int32_t shortClip(FrameRate rate) { return 2 * rate.timebase(); }
int32_t longClip(FrameRate rate) { return framesPerHour(rate); }

/// Frames of a box text read through slot 0 at rate; nothing when the text is not a time
/// code.
std::optional<int32_t> boxFrames(TimeCodeState& timeCodes, std::string text, FrameRate rate) {
  std::string normalized;
  bool ok = false;
  int badField = 0;
  int32_t frames = 0;
  parseTimeCode(timeCodes, 0, text, normalized, ok, badField, frames, rate);
  if (!ok) return std::nullopt;
  return frames;
}

/// A point with its optional offset; nothing when a text is not a time code or the point
/// leaves 0 .. 25:00:00:00 at rate.
std::optional<int32_t> offsetPoint(TimeCodeState& timeCodes, const std::string& pointText,
                                   bool offsetOn, const std::string& offsetText, bool plus,
                                   FrameRate rate) {
  std::optional<int32_t> point = boxFrames(timeCodes, pointText, rate);
  if (!point) return std::nullopt;
  if (!offsetOn) return point;
  const std::optional<int32_t> offset = boxFrames(timeCodes, offsetText, rate);
  if (!offset) return std::nullopt;
  const int32_t value = plus ? *point + *offset : *point - *offset;
  if (value < 0 || value > firstOutOfRange(rate)) return std::nullopt;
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
  const FrameRate rate = input.rate;
  const std::optional<int32_t> in = offsetPoint(timeCodes, input.inText, input.inOffsetOn,
                                                input.inPlusText, input.inOffsetPlus, rate);
  if (!in) return refuse(prompt, beeper, words.badInText(), FocusTarget::InBox);

  const std::optional<int32_t> out = offsetPoint(timeCodes, input.outText, input.outOffsetOn,
                                                 input.outPlusText, input.outOffsetPlus, rate);
  if (!out) return refuse(prompt, beeper, words.badOutText(), FocusTarget::OutBox);

  const int32_t duration = *out - *in;
  if (duration < 0) {
    return refuse(prompt, beeper, words.badLengthText(), FocusTarget::InBox);
  }
  if (duration < shortClip(rate) &&
      !confirm(prompt, beeper, words.questionTitle(), words.shortClipQuestion())) {
    return ValidationResult{false, ClipRecord{}, FocusTarget::InBox};
  }
  if (duration > longClip(rate) &&
      !confirm(prompt, beeper, words.questionTitle(), words.longClipQuestion())) {
    return ValidationResult{false, ClipRecord{}, FocusTarget::OutBox};
  }
  return ValidationResult{true,
                          ClipRecord(input.reel, input.name, *in, *out,
                                     input.logComment ? input.comment : "", rate, input.mediaFile),
                          FocusTarget::None};
}

}  // namespace marnock
