#pragma once
// The tape deck on its remote line, in the main window: it starts and ends the link as the
// settings say, shows the deck's time code or what stands in its way in the display beside
// the counters (the live time code's display, borrowed while the deck is on), and gives the
// keys the deck's time and its transport. The link itself runs on a thread of its own
// (deck/decklink.h); nothing here waits for the deck.

#include <core/framerate.h>
#include <core/preferences.h>
#include <deck/decklink.h>

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/main/activesource.h"

class QTimer;

namespace marnock {

class LiveTimeCode;

/// The stored names of the deck's times ("auto", "ltc", "vitc", "timer1", "timer2") and
/// back; a name it does not know reads as LTC or VITC.
deck::TimeSense timeSenseOf(const std::string& name);
std::string timeSenseName(deck::TimeSense sense);

/// The deck as the window's time source: while it runs it is the active one (Form1 is told by
/// started and stopped).
class DeckControl : public QObject, public ActiveSource {
  Q_OBJECT
 public:
  /// What every link made after the call is given besides the path, the rate and the time
  /// (tests shorten the waits); none by default.
  using OptionsHook = std::function<void(deck::DeckOptions&)>;
  static void setOptionsHook(OptionsHook hook);

  /// The display is live's; both must outlive this object.
  DeckControl(LiveTimeCode& live, Preferences& preferences, QObject* parent);
  ~DeckControl() override;

  /// Connects to the deck "deck" names, asking for the time "decktime" names; nothing when
  /// "deck" is empty.
  void applySettings();
  /// Stores path and sense, then connects to the deck there (again, where either changed).
  void connectTo(const std::string& path, deck::TimeSense sense);
  /// Ends the link and stores an empty "deck".
  void disconnectDeck();

  /// A link is running (whether or not the deck answers).
  bool on() const { return link_ != nullptr; }
  const std::string& path() const { return path_; }
  deck::TimeSense timeSense() const { return sense_; }
  deck::DeckState state() const;

  /// The rate of the tape's time code: the document's. A link running at another rate starts
  /// again at this one.
  void setRate(FrameRate rate);
  FrameRate rate() const { return rate_; }

  /// frameNow's frame as time code at rate() (HH:MM:SS;FF at drop-frame), for a box;
  /// nothing while the deck is off, down or gives no time code.
  std::optional<std::string> timeCodeNow() const;
  /// What ltc1 shows while the deck runs: the time code, "нет ТС", or "магнитофон" and a
  /// fault's short word on a second line.
  QString displayText() const;
  /// The time code, "нет ТС", or the short fault word alone.
  QString shortCaption() const;
  /// The last thing the user should read about the deck: a fault, a refused command, the
  /// recovery; empty while nothing went wrong.
  const QString& message() const { return message_; }
  /// The shuttle's step now: 0 none, ± 1 … 5 (2, 4 … 32 times normal).
  int shuttleLevel() const { return shuttleLevel_; }

  // ---- ActiveSource. The transport calls send nothing while the deck does not answer;
  // stepFrames and stepSeconds nothing either while there is no time to count from.
  QString sourceName() const override;
  /// The frame at this instant of the key press, at rate(); NoTimeCode while the deck answers
  /// without one, Unavailable while it is off or down.
  SourceFrame frameNow() const override;
  /// The time code, "нет ТС", or the fault's short word.
  /// ltc1's text: the time code, "нет ТС", or "магнитофон" over a short fault word.
  QString caption() const override;
  /// The port and the last fault or recovery in full.
  QString toolTip() const override;
  bool transport() const override { return true; }
  /// Stop when the tape moves, play when it stands.
  void playPause() override;
  /// The tape frames on (negative: back) from where it stands, and still there (a cue-up).
  void stepFrames(int frames) override;
  void stepSeconds(int seconds) override;
  /// Shuttle at 2, 4, 8, 16, 32 times normal, one step faster each press; a press the other
  /// way starts again at 2 times that way.
  void shuttle(int direction) override;
  /// Cues the tape up to frame.
  void cueTo(int64_t frame) override;

 signals:
  /// The link started or ended, the state or the message changed.
  void changed();
  /// A link was started (again): the deck is the source of the time.
  void started();
  /// The link ended.
  void stopped();

 private:
  void start();
  void stop();
  void refresh();
  bool send(const deck::TransportCommand& command);
  std::optional<int32_t> stamped() const;

  LiveTimeCode& live_;
  Preferences& preferences_;
  QTimer* timer_ = nullptr;
  std::unique_ptr<deck::DeckLink> link_;
  std::string path_;
  deck::TimeSense sense_ = deck::TimeSense::LtcOrVitc;
  FrameRate rate_{};
  QString message_;
  deck::DeckState shown_;
  QString caption_;
  QString tip_;
  int shuttleLevel_ = 0;
};

}  // namespace marnock
