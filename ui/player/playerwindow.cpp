/*
 * Shows a video file in a window of its own, with its name, picture, time code, position bar and a
 * line of key hints. Key presses and the public control methods both turn into calls on the one
 * Player the window owns, each followed by pump(). The player's wake-up also leads to pump(),
 * through a queued call. pump() lets the player draw into the picture's buffer and, when it
 * reports a change, refreshes the time code and bar and tells listeners.
 */
#include "ui/player/playerwindow.h"

#include <core/timecode.h>
#include <messages/failuretexts.h>

#include <QCloseEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/colours.h"
#include "app/fonts.h"
#include "app/look.h"
#include "app/qtext.h"
#include "app/windowshape.h"
#include "ui/main/keyshelp.h"

namespace marnock {

namespace {

const QColor kTeal(colours::kField);
const QColor kOrange(colours::kWindow);
const QColor kYellow(colours::kFieldText);

// Goes whole into the window mask and halved, as 20.0, into the painted edge, so outline and edge
// change together.
constexpr int kRound = 40;

// The parent owns the label. The palette sets only the text colour; a caller that wants a filled
// background must also turn on autoFillBackground, as the time code label does.
QLabel* addLabel(QWidget* parent, const char* name, const QFont& font, const QColor& text) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setAlignment(Qt::AlignCenter);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, text);
  label->setPalette(colours);
  return label;
}

/// The position bar: the frame shown within the file, a teal track with a yellow part.
class PositionBar : public QWidget {
 public:
  // Keeps a reference, so the player must exist before the bar is built and must not be replaced
  // while the bar can still paint.
  PositionBar(const Player& player, QWidget* parent) : QWidget(parent), player_(player) {
    setObjectName(QStringLiteral("pos1"));
    setFixedHeight(10);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), kTeal);
    const int64_t frames = player_.info().durationFrames;
    const int64_t at = player_.shownIndex();
    // One frame or none would make the divisor below zero or negative, and a negative index means
    // there is no position; the track then stays plain teal.
    if (frames > 1 && at >= 0) {
      // Maps first frame to first pixel and last frame to last pixel. With width 401, 101 frames
      // and index 50, w = 400 * 50 / 100 = 200, so 201 pixels turn yellow. The 64-bit index keeps
      // the product from overflowing int.
      const int w = static_cast<int>((width() - 1) * at / (frames - 1));
      painter.fillRect(QRect(0, 0, w + 1, height()), kYellow);
    }
    painter.setPen(Qt::black);
    // A one-pixel outline drawn on the full rect would fall outside the widget at the right and
    // bottom, hence the shrink by 1.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }

 private:
  const Player& player_;
};

}  // namespace

PictureView::PictureView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("picture1"));
  // Qt no longer clears the background, so paintEvent must cover the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(160, 90);
}

// The returned pointer goes into image_ and holds only until the next size change replaces the
// image, so fetch it anew for each update. A new image starts black.
FrameBuffer PictureView::buffer() {
  if (image_.size() != size()) {
    // QImage lines are 4-byte aligned; Format_RGB32 is B, G, R, unused in memory here.
    image_ = QImage(size(), QImage::Format_RGB32);
    image_.fill(Qt::black);
  }
  return {image_.bits(), image_.width(), image_.height(),
          static_cast<std::size_t>(image_.bytesPerLine())};
}

void PictureView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (image_.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.drawImage(0, 0, image_);
}

PlayerWindow::PlayerWindow(PlayerOptions options, QWidget* parent)
    : QWidget(parent, Qt::Window), posted_(std::make_shared<std::atomic<bool>>(false)) {
  // Overrides whatever the caller chose, because the player writes straight into PictureView's
  // Format_RGB32 image.
  options.pixels = PixelOrder::Bgr0;
  player_ = std::make_unique<Player>(options);
  setObjectName(QStringLiteral("PlayerWindow"));
  setWindowTitle(tr("Видео"));
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kOrange);
  setPalette(colours);
  resize(560, 500);
  setMinimumSize(320, 300);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(22, 16, 22, 18);
  layout->setSpacing(6);
  fileName_ = addLabel(this, "file1", msSansSerif(10, true), Qt::white);
  picture_ = new PictureView(this);
  timeCode_ = addLabel(this, "timecode1", msSansSerif(20, true), kYellow);
  timeCode_->setAutoFillBackground(true);
  timeCode_->setFrameStyle(QFrame::Box | QFrame::Plain);
  QPalette teal = timeCode_->palette();
  teal.setColor(QPalette::Window, kTeal);
  timeCode_->setPalette(teal);
  timeCode_->setText(QStringLiteral("--:--:--:--"));
  bar_ = new PositionBar(*player_, this);
  keys_ = addLabel(this, "keys1", msSansSerif(7.5, false), Qt::black);
  keys_->setWordWrap(true);
  keys_->setText(
      tr("F7 пуск/пауза · F8/F9 кадр назад/вперёд · Ctrl+F8/F9 секунда · "
         "Shift+F8/F9 перемотка 2×, 4×, 8× · F5/F6 IN/OUT · F4 к IN клипа · F1 все клавиши · "
         "Esc закрыть"));
  layout->addWidget(fileName_);
  // The only stretch factor in the layout, so extra height goes to the picture.
  layout->addWidget(picture_, 1);
  layout->addWidget(timeCode_);
  layout->addWidget(bar_);
  layout->addWidget(keys_);

  // mpv's threads only post one note at a time; the updates run here.
  std::weak_ptr<std::atomic<bool>> posted = posted_;
  QPointer<PlayerWindow> self(this);
  player_->setWakeUp([posted, self] {
    const auto flag = posted.lock();
    // exchange returns the old value: the first wake-up sees false and posts, later ones see true
    // and return until pump() clears the flag. The lock fails once the window's posted_ is gone.
    if (!flag || flag->exchange(true)) return;
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self) self->pump();
        },
        Qt::QueuedConnection);
  });
}

PlayerWindow::~PlayerWindow() {
  // The callback is removed first, then the player goes while the picture and bar, deleted later
  // by QWidget, still exist.
  player_->setWakeUp({});
  player_.reset();
}

// On failure the time code label carries the error text instead. The final pump() can already
// replace the dashes if a frame is ready.
PlayerOutcome PlayerWindow::open(const QString& path) {
  const PlayerOutcome outcome = player_->open(fromQt(path));
  fileName_->setText(QFileInfo(path).fileName());
  if (outcome == PlayerOutcome::NoEngine) {
    timeCode_->setText(toQt(playerEngineText()));
  } else if (outcome != PlayerOutcome::Ok) {
    timeCode_->setText(toQt(probeOutcomeText(player_->probeOutcome())));
  } else {
    timeCode_->setText(QStringLiteral("--:--:--:--"));
    if (player_->probeOutcome() == ProbeOutcome::NoTimeCode)
      fileName_->setToolTip(toQt(probeOutcomeText(ProbeOutcome::NoTimeCode)));
  }
  pump();
  return outcome;
}

int64_t PlayerWindow::shownFrame() const { return player_->shownFrame(); }

void PlayerWindow::pump() {
  // Cleared before the update, so a wake-up arriving while it runs posts another pump instead of
  // being lost.
  posted_->store(false);
  if (player_->update(picture_->buffer())) {
    picture_->update();
    showPosition();
    emit frameShown(player_->shownFrame());
    notifyChanged();
  }
}

void PlayerWindow::showPosition() {
  const int64_t frame = player_->shownFrame();
  // A negative frame means no time code is known, so the label keeps its present text.
  if (frame < 0) return;
  timeCode_->setText(toQt(timeCodeText({frame, player_->info().rate})));
  bar_->update();
}

// Returns false, without touching the player, for keys it does not handle.
bool PlayerWindow::handleKey(QKeyEvent* event) {
  // Other modifiers, such as the keypad one, are dropped. The comparisons below are exact, so
  // Ctrl+Shift+F8 matches nothing.
  const Qt::KeyboardModifiers mods =
      event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
  const int key = event->key();
  const bool ctrl = mods == Qt::ControlModifier;
  const bool shift = mods == Qt::ShiftModifier;
  const bool plain = mods == Qt::NoModifier;
  if (key == Qt::Key_Escape && plain) {
    close();
  } else if (key == Qt::Key_F7 && plain) {
    player_->playPause();
  } else if (key == Qt::Key_F8 && plain) {
    player_->stepBack();
  } else if (key == Qt::Key_F9 && plain) {
    player_->stepForward();
  } else if (key == Qt::Key_F8 && ctrl) {
    player_->seekSeconds(-1);
  } else if (key == Qt::Key_F9 && ctrl) {
    player_->seekSeconds(1);
  } else if (key == Qt::Key_F8 && shift) {
    player_->shuttleBack();
  } else if (key == Qt::Key_F9 && shift) {
    player_->shuttleForward();
  } else {
    return false;
  }
  pump();
  return true;
}

void PlayerWindow::keyPressEvent(QKeyEvent* event) {
  if (handleKey(event)) {
    event->accept();
    return;
  }
  if (KeysHelp::isHelpKey(event->key(), event->modifiers())) {
    KeysHelp::showKeys(this, keysHelp_);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void PlayerWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The rounded outline follows the window's size.
  setMask(roundRectRegion(0, 0, width(), height(), kRound, kRound));
  // The picture's buffer may need a new size, so the player gets a chance to redraw at once.
  pump();
}

QString PlayerWindow::sourceName() const { return tr("Видео"); }

// Tells two empty cases apart: no open file gives Unavailable, an open file without a usable frame
// number gives NoTimeCode.
SourceFrame PlayerWindow::frameNow() const {
  if (!player_->isOpen()) return SourceFrame::none(SourceFrame::Reason::Unavailable);
  const int64_t frame = player_->shownFrame();
  if (frame < 0) return SourceFrame::none(SourceFrame::Reason::NoTimeCode);
  return SourceFrame::at(frame, player_->info().rate);
}

QString PlayerWindow::caption() const {
  const SourceFrame now = frameNow();
  if (!now.frame) return QStringLiteral("--:--:--:--");
  return toQt(timeCodeText({*now.frame, now.rate}));
}

std::string PlayerWindow::mediaFile() const {
  return player_->isOpen() ? player_->path() : std::string();
}

void PlayerWindow::playPause() {
  player_->playPause();
  pump();
}

// The sign picks the loop: -3 skips the first and calls stepBack() three times, and 0 moves
// nothing.
void PlayerWindow::stepFrames(int frames) {
  for (int i = 0; i < frames; ++i) player_->stepForward();
  for (int i = 0; i > frames; --i) player_->stepBack();
  pump();
}

void PlayerWindow::stepSeconds(int seconds) {
  player_->seekSeconds(seconds);
  pump();
}

// Only the sign counts; 0 leaves the shuttle as it is and just pumps.
void PlayerWindow::shuttle(int direction) {
  if (direction > 0) {
    player_->shuttleForward();
  } else if (direction < 0) {
    player_->shuttleBack();
  }
  pump();
}

void PlayerWindow::cueTo(int64_t frame) {
  player_->goToFrame(frame);
  pump();
}

void PlayerWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A refused close leaves the window open, so closed() is held back.
  if (event->isAccepted()) emit closed();
}

void PlayerWindow::paintEvent(QPaintEvent*) { look::paintEdge(*this, kRound / 2.0); }

}  // namespace marnock
