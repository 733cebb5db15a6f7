#include "ui/main/deckcontrol.h"

#include <core/timecode.h>
#include <deck/bcdtime.h>
#include <messages/deckwords.h>

#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/fonts.h"
#include "app/qtext.h"
#include "ui/main/livetimecode.h"

namespace marnock {

namespace {

using deck::DeckFault;
using deck::LinkState;
using deck::StampOutcome;
using deck::TimeSense;
using deck::Transport;
using deck::TransportCommand;

// The display is refreshed each frame at 25 frames per second, in the live time code's fonts.
constexpr int kRefreshMs = 40;
// The shuttle's steps, times normal play.
constexpr std::array<double, 6> kShuttleSpeeds{0, 2, 4, 8, 16, 32};
constexpr int kTopShuttle = static_cast<int>(kShuttleSpeeds.size()) - 1;

const char* const kNoTimeCode = QT_TRANSLATE_NOOP("marnock::DeckControl", "нет ТС");
const char* const kDeckWord = QT_TRANSLATE_NOOP("marnock::DeckControl", "магнитофон");
const char* const kWaiting = QT_TRANSLATE_NOOP("marnock::DeckControl", "связь…");

struct SenseName {
  TimeSense sense;
  const char* name;
};
constexpr std::array<SenseName, 5> kSenseNames{{
    {TimeSense::LtcOrVitc, "auto"},
    {TimeSense::Ltc, "ltc"},
    {TimeSense::Vitc, "vitc"},
    {TimeSense::Timer1, "timer1"},
    {TimeSense::Timer2, "timer2"},
}};

DeckControl::OptionsHook& optionsHook() {
  static DeckControl::OptionsHook hook;
  return hook;
}

}  // namespace

TimeSense timeSenseOf(const std::string& name) {
  for (const SenseName& known : kSenseNames)
    if (name == known.name) return known.sense;
  return TimeSense::LtcOrVitc;
}

std::string timeSenseName(TimeSense sense) {
  for (const SenseName& known : kSenseNames)
    if (sense == known.sense) return known.name;
  return kSenseNames[0].name;
}

void DeckControl::setOptionsHook(OptionsHook hook) { optionsHook() = std::move(hook); }

DeckControl::DeckControl(LiveTimeCode& live, Preferences& preferences, QObject* parent)
    : QObject(parent), live_(live), preferences_(preferences) {
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, &DeckControl::refresh);
}

DeckControl::~DeckControl() {
  // The thread ends before the window goes.
  if (link_) link_->close();
}

void DeckControl::applySettings() {
  const std::string path = preferences_.deckPath();
  sense_ = timeSenseOf(preferences_.deckTimeText());
  if (path.empty()) {
    stop();
    return;
  }
  if (on() && path == path_ && link_->options().timeSense == sense_) return;
  path_ = path;
  start();
}

void DeckControl::connectTo(const std::string& path, TimeSense sense) {
  preferences_.setDeckPath(path);
  preferences_.setDeckTimeText(timeSenseName(sense));
  applySettings();
}

void DeckControl::disconnectDeck() {
  preferences_.setDeckPath(std::string());
  stop();
}

deck::DeckState DeckControl::state() const {
  if (!link_) return {};
  return link_->state();
}

void DeckControl::setRate(FrameRate rate) {
  if (rate == rate_) return;
  rate_ = rate;
  // The link counts the deck's time at its rate; it starts again at the new one.
  if (on()) start();
}

void DeckControl::start() {
  if (link_) link_->close();
  deck::DeckOptions options;
  options.path = path_;
  options.rate = rate_;
  options.timeSense = sense_;
  if (optionsHook()) optionsHook()(options);
  link_ = std::make_unique<deck::DeckLink>(std::move(options));
  message_.clear();
  shown_ = {};
  shuttleLevel_ = 0;
  if (!link_->start()) message_ = toQt(deckFaultText(DeckFault::OpenFailed, path_));
  timer_->start();
  refresh();
  emit started();
  emit changed();
}

void DeckControl::stop() {
  if (!link_) return;
  link_->close();
  link_.reset();
  timer_->stop();
  message_.clear();
  shown_ = {};
  shuttleLevel_ = 0;
  emit stopped();
  emit changed();
}

std::optional<int32_t> DeckControl::stamped() const {
  if (!link_) return std::nullopt;
  const deck::Stamp stamp = link_->stampNow();
  if (stamp.outcome != StampOutcome::Ok) return std::nullopt;
  return stamp.frames;
}

SourceFrame DeckControl::frameNow() const {
  if (!link_) return SourceFrame::none(SourceFrame::Reason::Unavailable);
  const deck::Stamp stamp = link_->stampNow();
  switch (stamp.outcome) {
    case StampOutcome::Ok:
      return SourceFrame::at(stamp.frames, rate_);
    case StampOutcome::NoTimeCode:
      return SourceFrame::none(SourceFrame::Reason::NoTimeCode);
    case StampOutcome::LineDown:
      break;
  }
  return SourceFrame::none(SourceFrame::Reason::Unavailable);
}

std::optional<std::string> DeckControl::timeCodeNow() const {
  const std::optional<int32_t> frame = stamped();
  if (!frame) return std::nullopt;
  return framesToTimeCode(*frame, rate_);
}

QString DeckControl::sourceName() const { return tr("Дека"); }

QString DeckControl::caption() const { return displayText(); }

QString DeckControl::toolTip() const { return tip_; }

QString DeckControl::shortCaption() const {
  if (!link_) return {};
  if (const std::optional<std::string> text = timeCodeNow()) return toQt(*text);
  const deck::DeckState now = link_->state();
  if (now.link == LinkState::Connected && now.fault == DeckFault::None) return tr(kNoTimeCode);
  return now.fault != DeckFault::None ? toQt(deckFaultShort(now.fault)) : tr(kWaiting);
}

QString DeckControl::displayText() const {
  if (!link_) return {};
  const QString text = shortCaption();
  const deck::DeckState now = link_->state();
  // The time, or "нет ТС" from a deck that answers; anything else says whose word it is.
  if (timeCodeNow() || (now.link == LinkState::Connected && now.fault == DeckFault::None))
    return text;
  return tr(kDeckWord) + u'\n' + text;
}

void DeckControl::refresh() {
  if (!link_) return;
  bool told = false;
  for (const deck::DeckEvent& event : link_->takeEvents()) {
    QString text;
    switch (event.kind) {
      case deck::DeckEvent::Kind::Fault:
        text = toQt(deckFaultText(event.fault, path_, event.systemError, event.nakBits));
        break;
      case deck::DeckEvent::Kind::Connected:
        // A first answer says nothing; an answer after a fault is news.
        if (!message_.isEmpty()) text = toQt(deckConnectedText());
        break;
      case deck::DeckEvent::Kind::CommandDone:
        text = toQt(commandOutcomeText(event.outcome, event.nakBits));
        break;
    }
    if (!text.isEmpty() && text != message_) {
      message_ = text;
      told = true;
    }
  }
  const deck::DeckState now = link_->state();
  // A fault that stands shows even where its event was taken before (a link started again).
  if (now.fault != DeckFault::None && message_.isEmpty()) {
    message_ = toQt(deckFaultText(now.fault, path_, now.systemError, now.nakBits));
    told = true;
  }
  const bool moved = now.link != shown_.link || now.fault != shown_.fault ||
                     now.deviceType != shown_.deviceType || now.status != shown_.status;
  shown_ = now;

  // The window shows caption() in ltc1 and toolTip() over it while the deck is the source.
  const QString tip = message_.isEmpty() ? tr("Магнитофон: %1").arg(toQt(path_))
                                         : tr("Магнитофон: %1\n%2").arg(toQt(path_), message_);
  const QString line = caption();
  if (told || moved) emit changed();
  if (line != caption_ || tip != tip_) {
    caption_ = line;
    tip_ = tip;
    notifyChanged();
  }
}

bool DeckControl::send(const TransportCommand& command) {
  if (!link_ || link_->state().link != LinkState::Connected) return false;
  link_->send(command);
  return true;
}

void DeckControl::playPause() {
  if (!link_) return;
  const deck::DeckState now = link_->state();
  const bool moving = now.speed != 0 || shuttleLevel_ != 0 ||
                      (now.status &&
                       (now.status->playing || now.status->fastForward || now.status->rewinding ||
                        now.status->shuttle || now.status->var) &&
                       !now.status->still && !now.status->stopped);
  shuttleLevel_ = 0;
  send(TransportCommand{moving ? Transport::Stop : Transport::Play});
}

void DeckControl::stepFrames(int frames) {
  const std::optional<int32_t> here = stamped();
  if (!here) return;
  const int32_t day = deck::framesPerDay(rate_);
  cueTo(((*here + frames) % day + day) % day);
}

void DeckControl::stepSeconds(int seconds) { stepFrames(seconds * rate_.timebase()); }

void DeckControl::shuttle(int direction) {
  if (!link_ || link_->state().link != LinkState::Connected) return;
  const int sign = direction < 0 ? -1 : 1;
  // The same way one step faster, up to the top; the other way from its first step.
  shuttleLevel_ =
      shuttleLevel_ * sign > 0 ? sign * std::min(std::abs(shuttleLevel_) + 1, kTopShuttle) : sign;
  TransportCommand command{Transport::Shuttle};
  command.speed = sign * kShuttleSpeeds[static_cast<size_t>(std::abs(shuttleLevel_))];
  send(command);
}

void DeckControl::cueTo(int64_t frame) {
  if (frame < 0 || frame >= deck::framesPerDay(rate_)) return;
  TransportCommand command{Transport::CueUp};
  command.frames = static_cast<int32_t>(frame);
  if (send(command)) shuttleLevel_ = 0;
}

}  // namespace marnock
