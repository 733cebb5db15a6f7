#include "ui/main/livetimecode.h"

#include <core/timecode.h>
#include <messages/failuretexts.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "app/fonts.h"
#include "app/qtext.h"
#include "ui/main/timecodebox.h"

#ifdef MARNOCK_HAVE_LTC
#include <ltc/liveinput.h>
#endif

namespace marnock {

namespace {

// Beside the counters of the bottom row, where nothing else lies: between the
// Premiere button (232, 48 wide) and the row count Label4 (368), on its line.
constexpr int kDisplayX = 283;
constexpr int kDisplayY = 502;
constexpr int kDisplayWidth = 84;
constexpr int kDisplayHeight = 20;
// A display refresh each frame at 25 frames per second.
constexpr int kRefreshMs = 40;
// The display's font, and the smaller one of its two lines for time code at another rate.
constexpr double kDisplayPoints = 9.75;
constexpr double kTwoLinePoints = 6.0;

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

LiveTimeCode::LiveTimeCode(QWidget& window, Preferences& preferences, TimeCodeBox& in,
                           TimeCodeBox& out)
    : QObject(&window), preferences_(preferences), in_(&in), out_(&out) {
  inTooltip_ = in.toolTip();
  outTooltip_ = out.toolTip();
  display_ = new QLabel(&window);
  display_->setObjectName(QStringLiteral("ltc1"));
  display_->setTextFormat(Qt::PlainText);
  display_->setGeometry(kDisplayX, kDisplayY, kDisplayWidth, kDisplayHeight);
  display_->setFont(msSansSerif(kDisplayPoints, true));
  display_->setAlignment(Qt::AlignCenter);
  QPalette colours = display_->palette();
  colours.setColor(QPalette::WindowText, Qt::white);
  display_->setPalette(colours);
  display_->setAttribute(Qt::WA_TranslucentBackground);
  display_->hide();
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
  display_->setVisible(on_ || lent_);
  if (on_) {
    timer_->start();
  } else {
    timer_->stop();
  }
  if (in_) in_->setToolTip(on_ ? inTooltip_ + tr(kInKeys) : inTooltip_);
  if (out_) out_->setToolTip(on_ ? outTooltip_ + tr(kOutKeys) : outTooltip_);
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

std::optional<int32_t> LiveTimeCode::frameNow() const {
  const ltc::TimeReading now = reading();
  if (now.kind != ltc::TimeReading::Kind::Frame) return std::nullopt;
  return now.frames;
}

std::optional<std::string> LiveTimeCode::timeCodeNow() const {
  const std::optional<int32_t> frame = frameNow();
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

void LiveTimeCode::lendDisplay(bool lent) {
  if (lent == lent_) return;
  lent_ = lent;
  display_->setVisible(on_ || lent_);
  if (lent_) return;
  otherRateShown_ = false;
  display_->setFont(msSansSerif(kDisplayPoints, true));
  display_->setToolTip(QString());
  display_->clear();
  refreshDisplay();
}

void LiveTimeCode::refreshDisplay() {
  if (!on_ || lent_) return;
  const QString text = caption();
  // Time code at another rate takes two lines in a smaller font.
  const bool otherRate = text.contains(u'\n');
  if (otherRate != otherRateShown_) {
    otherRateShown_ = otherRate;
    display_->setFont(msSansSerif(otherRate ? kTwoLinePoints : kDisplayPoints, true));
  }
  if (display_->text() != text) display_->setText(text);
}

}  // namespace marnock
