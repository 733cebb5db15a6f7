#include <calc/calculator.h>

namespace marnock {

namespace {

// Computed in 64 bits so that no pair of numbers overflows; a count without a
// text leaves the caption empty.
std::string resultText(int64_t frames, FrameRate rate) {
  if (frames < 0 || frames > maxTextFrames(rate)) return std::string();
  return framesToTimeCode(static_cast<int32_t>(frames), rate).value_or(std::string());
}

}  // namespace

void loadCalculatorNumbers(TimeCodeState& state, const std::string& firstText,
                           const std::string& secondText) {
  state.lastValidText[kFirstNumberSlot] = firstText;
  state.lastValidText[kSecondNumberSlot] = secondText;
  state.maskCheckOn = true;
}

CalcNumbers readCalculatorNumbers(TimeCodeState& state, const std::string& firstText,
                                  const std::string& secondText, FrameRate rate) {
  return CalcNumbers{timeCodeFrames(state, kFirstNumberSlot, firstText, rate),
                     timeCodeFrames(state, kSecondNumberSlot, secondText, rate)};
}

CalcResult calculatorSum(int32_t first, int32_t second, FrameRate rate) noexcept {
  const int64_t sum = int64_t{first} + second;
  return CalcResult{resultText(sum, rate), sum >= firstOutOfRange(rate)};
}

CalcAnswer calculatorDifference(int32_t first, int32_t second, const CalcResult& current,
                                FrameRate rate) {
  const int64_t difference = int64_t{first} - second;
  if (difference < 0) return CalcAnswer{CalcOutcome::FirstSmaller, current};
  return CalcAnswer{CalcOutcome::Shown, CalcResult{resultText(difference, rate), false}};
}

CalcCommand commandForCharacter(char32_t character) noexcept {
  switch (character) {
    case U'+':
      return CalcCommand::Add;
    case U'-':
      return CalcCommand::Subtract;
    case 10:
      return CalcCommand::Minimize;
    case 17:
      return CalcCommand::Exit;
    default:
      return CalcCommand::None;
  }
}

}  // namespace marnock
