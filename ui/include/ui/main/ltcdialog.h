#pragma once
// "Время с ленты": turns the live time code input on or off, names its sound input
// and shows the signal's level and the time code while it is open. What is changed
// takes effect at once, so the level can be watched; OK stores it, Cancel goes back
// to what was stored. A window of the program's own look: Enter takes OK (the focused
// button when Tab has brought the focus to one), Esc cancels.

#include "app/look.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace marnock {

class LiveTimeCode;

class LtcDialog : public LookDialog {
  Q_OBJECT
 public:
  static constexpr int kWidth = 440;

  LtcDialog(LiveTimeCode& input, QWidget* parent);

  QCheckBox* onBox() const { return on_; }
  QLineEdit* deviceBox() const { return device_; }
  QProgressBar* levelBar() const { return level_; }
  QLabel* timeLabel() const { return time_; }
  QLabel* stateLabel() const { return state_; }

  void accept() override;
  void reject() override;

 private:
  void applyNow();
  void refresh();

  LiveTimeCode& input_;
  QCheckBox* on_ = nullptr;
  QLineEdit* device_ = nullptr;
  QProgressBar* level_ = nullptr;
  QLabel* time_ = nullptr;
  QLabel* state_ = nullptr;
  QTimer* timer_ = nullptr;
};

}  // namespace marnock
