#pragma once
// A message or question in the program's own look: the caption (the message's title) across
// the top, the text word-wrapped in a teal field, the buttons in a row below. The default
// button has the focus and takes Enter; Tab and the arrows move between the buttons; Esc or
// closing the box gives the escape answer. The window is as wide as the text's longest word
// needs (at least kMinWidth, at most the screen) and as high as its lines.

#include <core/userprompt.h>

#include <QString>
#include <utility>
#include <vector>

#include "app/look.h"

class QLabel;

namespace marnock {

class PromptBox : public LookDialog {
  Q_OBJECT
 public:
  static constexpr int kMinWidth = 360;

  /// buttons: each answer with the text on its button, in their order.
  PromptBox(const QString& title, const QString& text,
            const std::vector<std::pair<Answer, QString>>& buttons, Answer defaultAnswer,
            Answer escapeAnswer, QWidget* parent);

  /// The button pressed; the escape answer until one is.
  Answer answer() const { return answer_; }
  QLabel* textLabel() const { return text_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* text_ = nullptr;
  Answer answer_;
};

}  // namespace marnock
