#pragma once
// The player window: a video file's picture, the time code of the frame shown (the file's
// own, at its rate), its name and a position bar, played and stepped from the keyboard.

#include <media/player.h>

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <memory>

#include "ui/main/activesource.h"

class QLabel;
class QKeyEvent;

namespace marnock {
class KeysHelp;
}

namespace marnock {

/// The surface the picture is rendered into, at its own size.
class PictureView : public QWidget {
  Q_OBJECT
 public:
  explicit PictureView(QWidget* parent = nullptr);
  /// The buffer for the player, made anew at the widget's size.
  FrameBuffer buffer();

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
};

class PlayerWindow : public QWidget, public ActiveSource {
  Q_OBJECT
 public:
  explicit PlayerWindow(PlayerOptions options = {}, QWidget* parent = nullptr);
  ~PlayerWindow() override;

  /// Opens the file, paused on its first frame; the reason when it cannot be played
  /// (probeOutcomeText / playerEngineText) is shown in the window and returned as not Ok.
  PlayerOutcome open(const QString& path);

  /// The frame number shown (start time code included), -1 before the first picture.
  int64_t shownFrame() const;
  Player& player() { return *player_; }

  /// The window's keys (F7, F8, F9 with Ctrl or Shift, Esc), also for another window to
  /// hand on: true when the key was the player's.
  bool handleKey(QKeyEvent* event);

  // As the main window's time source: "Видео", the frame on screen at the file's rate, its
  // time code; every transport call, shown at once.
  QString sourceName() const override;
  SourceFrame frameNow() const override;
  QString caption() const override;
  std::string mediaFile() const override;
  bool transport() const override { return true; }
  void playPause() override;
  void stepFrames(int frames) override;
  void stepSeconds(int seconds) override;
  void shuttle(int direction) override;
  void cueTo(int64_t frame) override;

 signals:
  /// A new picture is on screen (its frame: shownFrame()).
  void frameShown(qint64 frame);
  /// The window was closed (Esc, the window's own close).
  void closed();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void pump();
  void showPosition();

  std::unique_ptr<Player> player_;
  std::shared_ptr<std::atomic<bool>> posted_;
  PictureView* picture_ = nullptr;
  QLabel* timeCode_ = nullptr;
  QLabel* fileName_ = nullptr;
  QLabel* keys_ = nullptr;
  QWidget* bar_ = nullptr;
  /// The keys window F1 showed over this one, while it is open.
  QPointer<KeysHelp> keysHelp_;
};

}  // namespace marnock
