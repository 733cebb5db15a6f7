#pragma once
// The live time code input of the main window: it starts and stops the capture as
// the settings say and gives the time code as one of the window's time sources (ltc1
// shows it while it is the active one; F5, F6 and Insert take it). With the input off
// there is no capture and no thread.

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

#include "ui/main/activesource.h"

class QLabel;
class QTimer;
class QWidget;

namespace marnock {

class LiveTimeCode : public QObject, public ActiveSource {
  Q_OBJECT
 public:
  /// Opens the input named device (empty: the default input); null when it
  /// cannot be opened.
  using SourceFactory = std::function<std::unique_ptr<ltc::TimeSource>(const std::string& device)>;

  /// window owns the input. Everything must outlive this object.
  LiveTimeCode(QWidget& window, Preferences& preferences);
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
  std::optional<int32_t> tapeFrameNow() const;
  /// frameNow as time code at rate() (HH:MM:SS;FF at drop-frame), for a box.
  std::optional<std::string> timeCodeNow() const;
  /// What the display shows: timeCodeNow, "нет ТС", or for time code at another rate
  /// its label as the tape writes it and, on a second line, "другая частота".
  QString caption() const override;
  /// The signal's peak level, 0 to 1; 0 while the input is off.
  float level() const;

  // As a time source: "LTC", the frame on the tape now at rate(), caption(); no transport.
  QString sourceName() const override;
  SourceFrame frameNow() const override;

  /// The keys the IN and OUT boxes' tooltips name while the input is the active source.
  static QString inKeysTooltip();
  static QString outKeysTooltip();

 signals:
  /// The input was turned on or off, or moved to another device.
  void applied();

 private:
  void refreshDisplay();

  Preferences& preferences_;
  QTimer* timer_ = nullptr;
  std::unique_ptr<ltc::TimeSource> source_;
  FrameRate rate_{};
  bool on_ = false;
  std::string device_;
};

}  // namespace marnock
