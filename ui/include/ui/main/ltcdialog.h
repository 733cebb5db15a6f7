#pragma once
// "Время с ленты": turns the live time code input on or off, names its sound input
// and shows the signal's level and the time code while it is open. What is changed
// takes effect at once, so the level can be watched; OK stores it, Cancel goes back
// to what was stored.

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

namespace marnock {

class LiveTimeCode;

class LtcDialog : public QDialog {
  Q_OBJECT
 public:
  LtcDialog(LiveTimeCode& input, QWidget* parent);

  QCheckBox* onBox() const { return on_; }
  QLineEdit* deviceBox() const { return device_; }
  QProgressBar* levelBar() const { return level_; }
  QLabel* timeLabel() const { return time_; }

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
