#pragma once
// Beep patterns: runs of tones that acknowledge actions and precede warnings.

#include <core/flags.h>

#include <cstdint>
#include <span>
#include <vector>

namespace marnock {

/// One tone: frequency in hertz, length in milliseconds.
struct Tone {
  int frequency = 0;
  int lengthMs = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

/// A beep pattern: base frequency (Hz), tone length (ms), count.
struct BeepPattern {
  int16_t base = 0;
  int16_t length = 0;
  int16_t count = 0;
};

namespace beeps {
inline constexpr BeepPattern command{1500, 30, 1};  ///< acknowledges a command
inline constexpr BeepPattern warning{1500, 30, 4};  ///< precedes an error or warning about the clip
inline constexpr BeepPattern closing{1500, 30,
                                     2};  ///< main window closing; calculator subtraction error
inline constexpr BeepPattern calculate{3000, 30, 1};     ///< a calculator operation
inline constexpr BeepPattern refusedDigit{4500, 30, 1};  ///< a digit that cannot stand at the caret
inline constexpr BeepPattern saveCurrent{4500, 10, 1};   ///< saving to the current file
inline constexpr BeepPattern enter{6000, 30, 1};         ///< Enter in an entry field
inline constexpr BeepPattern undo{2000, 30, 1};          ///< an undo or a redo of a list change
inline constexpr BeepPattern noTimeCode{4500, 30,
                                        1};  ///< a live time code key with no time code arriving
}  // namespace beeps

/// The tones of a pattern in playing order: for count > 1 each step tone is
/// preceded by the separator 4500 Hz / 30 ms; step i (1-based) is base + 500 * i
/// for the pattern's length. A count of 0 or less gives no tones.
std::vector<Tone> beepPatternTones(BeepPattern pattern);

/// Where tones go. play() returns when the last tone has ended.
class ToneOutput {
 public:
  virtual ~ToneOutput() = default;
  virtual void play(std::span<const Tone> tones) = 0;
};

/// Keeps every tone it is given, in order; for tests.
class ToneRecorder final : public ToneOutput {
 public:
  void play(std::span<const Tone> tones) override {
    played.insert(played.end(), tones.begin(), tones.end());
  }
  std::vector<Tone> played;
};

/// Plays beep patterns through a tone output while flags.soundOn is non-zero.
class Beeper {
 public:
  Beeper(ToneOutput& output, const Flags& flags) : output_(output), flags_(flags) {}
  /// Plays the pattern's tones; nothing while sound is off. Returns when the last
  /// tone has ended.
  void playBeepPattern(BeepPattern pattern) const;
  void playBeepPattern(int16_t base, int16_t length, int16_t count) const {
    playBeepPattern(BeepPattern{base, length, count});
  }

 private:
  ToneOutput& output_;
  const Flags& flags_;
};

}  // namespace marnock
