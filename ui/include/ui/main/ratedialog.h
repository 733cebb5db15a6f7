#pragma once
// "Частота кадров…": the ten rates by name, the list's own selected, in the program's own
// look, OK and Отмена below. The keyboard does it all: the arrows choose, Enter takes the
// rate (Отмена when Tab has brought the focus to it), Esc leaves the list as it was.

#include <core/framerate.h>

#include "app/look.h"

class QListWidget;

namespace marnock {

class RateDialog : public LookDialog {
  Q_OBJECT
 public:
  /// Opens with current selected and the list holding the focus.
  RateDialog(FrameRate current, QWidget* parent);

  /// The rate selected now (the one taken once the dialog is accepted).
  FrameRate chosen() const;
  QListWidget* rateList() const { return list_; }

 private:
  QListWidget* list_ = nullptr;
  FrameRate current_;
};

}  // namespace marnock
