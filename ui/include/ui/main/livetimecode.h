#pragma once
// The live time code input of the main window: it starts and stops the capture as
// the settings say, shows the time code beside the bottom row's counters, and names
// the keys that take it in the tooltips of the IN and OUT boxes. With the input off
// there is no capture, no thread and nothing shown.

#include <core/framerate.h>
#include <core/preferences.h>
#include <ltc/timesource.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QLabel;
class QTimer;
class QWidget;

namespace marnock {

class TimeCodeBox;

class LiveTimeCode : public QObject {
  Q_OBJECT
 public:
  /// Opens the input named device (empty: the default input); null when it
  /// cannot be opened.
  using SourceFactory = std::function<std::unique_ptr<ltc::TimeSource>(const std::string& device)>;

  /// The display goes into window; in and out are the boxes whose tooltips
  /// name the keys. Everything must outlive this object.
  LiveTimeCode(QWidget& window, Preferences& preferences, TimeCodeBox& in, TimeCodeBox& out);
  ~LiveTimeCode() override;

  /// What opens an input for every window made after the call (tests put a
  /// stand-in here); by default the sound input through PulseAudio where this
  /// build has it.
  static void setSourceFactory(SourceFactory factory);

  /// Starts or stops the input as "ltc" and "ltcdev" say.
  void applySettings();
  /// Turns the input on (on the device) or off, without storing anything.
  void apply(bool on, const std::string& device);
  /// Stores on and device, then applies them.
  void store(bool on, const std::string& device);

  /// The input is turned on (whether or not its device could be opened).
  bool on() const { return on_; }
  /// The input is recording.
  bool open() const { return source_ != nullptr; }
  const std::string& device() const { return device_; }
  Preferences& preferences() const { return preferences_; }

  /// The rate the input decodes at: the document's. The input follows at once; what
  /// was heard at the old rate no longer counts.
  void setRate(FrameRate rate);
  FrameRate rate() const { return rate_; }

  /// What the input hears now (nothing while it is off).
  ltc::TimeReading reading() const;
  /// The frame on the tape now, frames at rate(); nothing while the input is off, no
  /// time code arrives or the time code is at another rate.
  std::optional<int32_t> frameNow() const;
  /// frameNow as time code at rate() (HH:MM:SS;FF at drop-frame), for a box.
  std::optional<std::string> timeCodeNow() const;
  /// What the display shows: timeCodeNow, "нет ТС", or for time code at another rate
  /// its label as the tape writes it and, on a second line, "другая частота".
  QString caption() const;
  /// The signal's peak level, 0 to 1; 0 while the input is off.
  float level() const;

  QLabel* display() const { return display_; }
  /// While lent, the display is another source's (the deck's): shown, and written by it
  /// alone. Given back, it shows this input again as the settings say.
  void lendDisplay(bool lent);
  bool displayLent() const { return lent_; }

 signals:
  /// The input was turned on or off, or moved to another device.
  void applied();

 private:
  void refreshDisplay();

  Preferences& preferences_;
  QPointer<TimeCodeBox> in_;
  QPointer<TimeCodeBox> out_;
  QString inTooltip_;
  QString outTooltip_;
  QLabel* display_ = nullptr;
  QTimer* timer_ = nullptr;
  std::unique_ptr<ltc::TimeSource> source_;
  FrameRate rate_{};
  bool otherRateShown_ = false;
  bool on_ = false;
  bool lent_ = false;
  std::string device_;
};

}  // namespace marnock
