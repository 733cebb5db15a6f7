#include "ui/main/livetimecode.h"

#include <core/timecode.h>
#include <messages/failuretexts.h>

#include <QTimer>
#include <QWidget>

#include "app/qtext.h"

#ifdef MARNOCK_HAVE_LTC
#include <ltc/liveinput.h>
#endif

namespace marnock {

namespace {

// A reading each frame at 25 frames per second.
constexpr int kRefreshMs = 40;

const char* const kNoTimeCode = QT_TRANSLATE_NOOP("marnock::LiveTimeCode", "нет ТС");
const char* const kInKeys =
    QT_TRANSLATE_NOOP("marnock::LiveTimeCode", " (F5, Insert: время с ленты)");
const char* const kOutKeys =
    QT_TRANSLATE_NOOP("marnock::LiveTimeCode", " (F6, Insert: время с ленты)");

std::unique_ptr<ltc::TimeSource> openSoundInput(const std::string& device) {
#ifdef MARNOCK_HAVE_LTC
  auto input = std::make_unique<ltc::LiveInput>();
  ltc::CaptureOptions options;
  options.device = device;
  if (input->start(options) != ltc::StartError::None) return nullptr;
  return input;
#else
  (void)device;
  return nullptr;
#endif
}

LiveTimeCode::SourceFactory& sourceFactory() {
  static LiveTimeCode::SourceFactory factory = openSoundInput;
  return factory;
}

}  // namespace

LiveTimeCode::LiveTimeCode(QWidget& window, Preferences& preferences)
    : QObject(&window), preferences_(preferences) {
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, &LiveTimeCode::refreshDisplay);
}

LiveTimeCode::~LiveTimeCode() = default;

void LiveTimeCode::setSourceFactory(SourceFactory factory) { sourceFactory() = std::move(factory); }

void LiveTimeCode::applySettings() {
  apply(preferences_.liveTimeCodeOn(), preferences_.liveTimeCodeDevice());
}

void LiveTimeCode::store(bool on, const std::string& device) {
  preferences_.setLiveTimeCodeOn(on);
  preferences_.setLiveTimeCodeDevice(device);
  apply(on, device);
}

void LiveTimeCode::apply(bool on, const std::string& device) {
  if (on == on_ && device == device_ && (open() || !on)) return;
  // The old capture ends before a new one opens the same device.
  source_.reset();
  on_ = on;
  device_ = device;
  if (on_) source_ = sourceFactory()(device_);
  if (source_) source_->setRate(rate_);
  if (on_) {
    timer_->start();
  } else {
    timer_->stop();
  }
  refreshDisplay();
  emit applied();
}

void LiveTimeCode::setRate(FrameRate rate) {
  if (rate == rate_) return;
  rate_ = rate;
  if (source_) source_->setRate(rate_);
  refreshDisplay();
}

ltc::TimeReading LiveTimeCode::reading() const {
  if (source_ == nullptr) return {};
  return source_->readingNow();
}

QString LiveTimeCode::inKeysTooltip() { return tr(kInKeys); }

QString LiveTimeCode::outKeysTooltip() { return tr(kOutKeys); }

QString LiveTimeCode::sourceName() const { return QStringLiteral("LTC"); }

SourceFrame LiveTimeCode::frameNow() const {
  if (!on_) return SourceFrame::none(SourceFrame::Reason::Unavailable);
  const ltc::TimeReading now = reading();
  switch (now.kind) {
    case ltc::TimeReading::Kind::Frame:
      return SourceFrame::at(now.frames, rate_);
    case ltc::TimeReading::Kind::OtherRate:
      return SourceFrame::none(SourceFrame::Reason::OtherRate);
    default:
      return SourceFrame::none(source_ ? SourceFrame::Reason::NoTimeCode
                                       : SourceFrame::Reason::Unavailable);
  }
}

std::optional<int32_t> LiveTimeCode::tapeFrameNow() const {
  const ltc::TimeReading now = reading();
  if (now.kind != ltc::TimeReading::Kind::Frame) return std::nullopt;
  return now.frames;
}

std::optional<std::string> LiveTimeCode::timeCodeNow() const {
  const std::optional<int32_t> frame = tapeFrameNow();
  if (!frame) return std::nullopt;
  return framesToTimeCode(*frame, rate_);
}

QString LiveTimeCode::caption() const {
  const ltc::TimeReading now = reading();
  if (now.kind == ltc::TimeReading::Kind::Frame) {
    if (const std::optional<std::string> text = framesToTimeCode(now.frames, rate_))
      return toQt(*text);
  } else if (now.kind == ltc::TimeReading::Kind::OtherRate) {
    const TimeCodeFields& label = now.label;
    const QChar separator = label.separator == FrameSeparator::Semicolon ? u';' : u':';
    return QStringLiteral("%1:%2:%3%4%5\n%6")
        .arg(label.hours, 2, 10, QChar(u'0'))
        .arg(label.minutes, 2, 10, QChar(u'0'))
        .arg(label.seconds, 2, 10, QChar(u'0'))
        .arg(separator)
        .arg(label.frames, 2, 10, QChar(u'0'))
        .arg(toQt(otherRateSign()));
  }
  return tr(kNoTimeCode);
}

float LiveTimeCode::level() const { return source_ != nullptr ? source_->level() : 0.0F; }

void LiveTimeCode::refreshDisplay() {
  if (on_) notifyChanged();
}

}  // namespace marnock
