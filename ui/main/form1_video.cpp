// The main window's video: a video file opened (the Open dialog, a drop, the command line)
// plays in the player window beside the main window and becomes the active time source.

#include <messages/failuretexts.h>

#include <QKeyEvent>
#include <QScreen>
#include <algorithm>

#include "app/qtext.h"
#include "ui/main/form1.h"
#include "ui/main/placement.h"
#include "ui/main/timecodebox.h"

#ifdef MARNOCK_HAVE_MEDIA
#include "ui/player/playerwindow.h"
#endif

namespace marnock {

bool Form1::openVideo(const QString& path) {
#ifdef MARNOCK_HAVE_MEDIA
  if (player_ == nullptr) {
    PlayerOptions options;
    options.audioOutput = playerAudio_;
    player_ = new PlayerWindow(options, nullptr);
    player_->setAttribute(Qt::WA_DeleteOnClose);
    player_->setAttribute(Qt::WA_ShowWithoutActivating);
    connect(player_, &PlayerWindow::closed, this, [this] { deactivateSource(player_); });
    // By then the window is gone: it is only taken off the list.
    connect(player_, &QObject::destroyed, this,
            [this, source = static_cast<ActiveSource*>(player_.data())] {
              if (source == shownSource_) shownSource_ = nullptr;
              sources_.remove(source);
              showActiveSource();
            });
  }
  // The video before opened, if any, stops being a source until this one is in.
  deactivateSource(player_);
  const PlayerOutcome outcome = player_->open(path);
  const std::string title = fromQt(path);
  if (outcome != PlayerOutcome::Ok) {
    const std::string why = outcome == PlayerOutcome::NoEngine
                                ? playerEngineText()
                                : probeOutcomeText(player_->player().probeOutcome());
    player_->player().close();
    player_->hide();
    beeper_.playBeepPattern(beeps::command);
    prompt_.error(why, title);
    return false;
  }
  const VideoInfo& info = player_->player().info();
  const ClipList& list = document_.list();
  if (list.clipCount() > 0 && list.rate() != info.rate) {
    // The clips keep their rate; a video at another one cannot be logged into them.
    player_->player().close();
    player_->hide();
    beeper_.playBeepPattern(beeps::command);
    prompt_.error(
        videoRateRefusedText(std::string(info.rate.name()), std::string(list.rate().name())),
        title);
    return false;
  }
  // An empty list takes the video's rate (stored for the lists made next).
  if (list.rate() != info.rate) changeRate(info.rate);
  panel_->reel1->setText(toQt(info.reel));
  // Without its own time code the file counts from 00:00:00:00; the display's tooltip and
  // the player's file name say so, no message stops the work.
  ltc1->setToolTip(player_->player().probeOutcome() == ProbeOutcome::NoTimeCode
                       ? toQt(probeOutcomeText(ProbeOutcome::NoTimeCode))
                       : QString());
  if (!player_->isVisible()) {
    // Beside the main window where the screen has room (narrowed to it where the player
    // is too wide for either side), else over the main window's side.
    if (const QScreen* screen = this->screen()) {
      const QSize frame = player_->frameGeometry().size();
      const QSize edges = frame - player_->size();
      const QRect place = placeBeside(frameGeometry(), frame, player_->minimumSize() + edges,
                                      screen->availableGeometry());
      player_->resize(place.size() - edges);
      player_->move(place.topLeft());
    } else {
      player_->move(frameGeometry().topRight() + QPoint(9, 0));
    }
    const bool wasActive = isActiveWindow();
    player_->show();
    // The keys stay with the main window, where the clips are typed.
    if (wasActive) activateWindow();
  }
  activateSource(player_);
  refreshChrome();
  return true;
#else
  beeper_.playBeepPattern(beeps::command);
  prompt_.error(playerMissingText(), fromQt(path));
  return false;
#endif
}

PlayerWindow* Form1::playerWindow() const {
#ifdef MARNOCK_HAVE_MEDIA
  return player_;
#else
  return nullptr;
#endif
}

void Form1::deletePlayer() {
#ifdef MARNOCK_HAVE_MEDIA
  delete player_.data();
#endif
}

bool Form1::playerKey(QWidget* receiver, QKeyEvent* key) {
#ifdef MARNOCK_HAVE_MEDIA
  if (player_ == nullptr || receiver->window() != player_.data()) return false;
  // F4, F5 and F6 in the player window take and cue the time as in this one; the player's
  // own keys stay its own.
  const int code = key->key();
  if (code != Qt::Key_F4 && code != Qt::Key_F5 && code != Qt::Key_F6) return false;
  return sourceKey(nullptr, *key);
#else
  (void)receiver;
  (void)key;
  return false;
#endif
}

}  // namespace marnock
