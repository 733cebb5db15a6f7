#pragma once
// "Частота кадров…": the ten rates by name, the list's own selected. The keyboard does it
// all: the arrows choose, Enter takes the rate, Esc leaves the list as it was.

#include <core/framerate.h>

#include <QDialog>

class QListWidget;

namespace marnock {

class RateDialog : public QDialog {
  Q_OBJECT
 public:
  /// Opens with current selected and the list holding the focus.
  RateDialog(FrameRate current, QWidget* parent);

  /// The rate selected now (the one taken once the dialog is accepted).
  FrameRate chosen() const;
  QListWidget* rateList() const { return list_; }

 protected:
  /// Takes the activation as it shows, so the keys reach the list at once.
  void showEvent(QShowEvent* event) override;

 private:
  QListWidget* list_ = nullptr;
  FrameRate current_;
};

}  // namespace marnock
