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

class QTimer;

namespace marnock {

class LiveTimeCode;

/// The stored names of the deck's times ("auto", "ltc", "vitc", "timer1", "timer2") and
/// back; a name it does not know reads as LTC or VITC.
deck::TimeSense timeSenseOf(const std::string& name);
std::string timeSenseName(deck::TimeSense sense);

class DeckControl : public QObject {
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

  /// The frame on the tape at this instant; nothing while the deck is off, down or gives no
  /// time code.
  std::optional<int32_t> frameNow() const;
  /// frameNow as time code at rate() (HH:MM:SS;FF at drop-frame), for a box.
  std::optional<std::string> timeCodeNow() const;
  /// What the display shows: the time code, "нет ТС", or "магнитофон" and a fault's short
  /// word on a second line.
  QString caption() const;
  /// The last thing the user should read about the deck: a fault, a refused command, the
  /// recovery; empty while nothing went wrong.
  const QString& message() const { return message_; }

  // ---- The transport. Each returns false when it could not go out (the deck is off or
  // down, or there is no time to count from); the window then beeps.
  /// Stop when the tape moves, play when it stands.
  bool playOrStop();
  /// The tape frames forward (negative: back) from where it stands, and still there.
  bool step(int32_t frames);
  /// Shuttle one step faster forward (direction 1) or back (-1): 1, 2, 4 … 32 times normal,
  /// through still where the direction turns.
  bool shuttle(int direction);
  /// Cues the tape up to frames.
  bool cueTo(int32_t frames);
  /// The shuttle's step now: 0 still, ± 1 … 6.
  int shuttleLevel() const { return shuttleLevel_; }

 signals:
  /// The link started or ended, the state or the message changed.
  void changed();

 private:
  void start();
  void stop();
  void refresh();
  bool send(const deck::TransportCommand& command);

  LiveTimeCode& live_;
  Preferences& preferences_;
  QTimer* timer_ = nullptr;
  std::unique_ptr<deck::DeckLink> link_;
  std::string path_;
  deck::TimeSense sense_ = deck::TimeSense::LtcOrVitc;
  FrameRate rate_{};
  QString message_;
  deck::DeckState shown_;
  bool twoLines_ = false;
  int shuttleLevel_ = 0;
};

}  // namespace marnock
