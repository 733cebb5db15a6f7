#include "app/promptbox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <algorithm>

#include "app/fonts.h"

namespace marnock {

namespace {

constexpr int kSide = 16;          // from the window's edge to the text field
constexpr int kTextMargin = 8;     // inside the field, around the text
constexpr int kButtonWidth = 100;  // each button
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 12;
constexpr int kBottom = 18;  // below the buttons

const char* buttonName(Answer answer) {
  switch (answer) {
    case Answer::Yes:
      return "promptYes";
    case Answer::No:
      return "promptNo";
    case Answer::Cancel:
      return "promptCancel";
    case Answer::Ok:
      break;
  }
  return "promptOk";
}

/// The width the window needs for text's longest word in font, within the screen.
int windowWidthFor(const QString& text, const QFont& font, const QWidget* parent) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& word :
       text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  int width = std::max(PromptBox::kMinWidth, widest + 2 * (kSide + kTextMargin) + 8);
  const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) width = std::min(width, screen->availableGeometry().width() - 40);
  return std::max(width, PromptBox::kMinWidth);
}

}  // namespace

PromptBox::PromptBox(const QString& title, const QString& text,
                     const std::vector<std::pair<Answer, QString>>& buttons, Answer defaultAnswer,
                     Answer escapeAnswer, QWidget* parent)
    : LookDialog(parent), answer_(escapeAnswer) {
  setObjectName(QStringLiteral("promptBox"));
  setWindowTitle(title);
  look::addCaption(this, title);

  const QFont font = msSansSerif(9.75, true);
  const int width = windowWidthFor(text, font, parent);
  const int top = look::kCaptionTop + look::kCaptionHeight + 8;
  text_ = look::addField(this, "promptText", QRect(kSide, top, width - 2 * kSide, 20), 9.75);
  text_->setIndent(-1);
  text_->setMargin(kTextMargin);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  text_->setText(text);
  text_->setFixedHeight(text_->heightForWidth(text_->width()));

  const int rowWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int x = (width - rowWidth) / 2;
  const int y = text_->geometry().bottom() + 1 + 14;
  QPushButton* preferred = nullptr;
  QWidget* previous = nullptr;
  for (const auto& [answer, caption] : buttons) {
    QPushButton* button =
        addDialogButton(buttonName(answer), QRect(x, y, kButtonWidth, kButtonHeight), caption);
    connect(button, &QPushButton::clicked, this, [this, a = answer] {
      answer_ = a;
      accept();
    });
    if (answer == defaultAnswer || preferred == nullptr) preferred = button;
    if (previous != nullptr) setTabOrder(previous, button);
    previous = button;
    x += kButtonWidth + kButtonGap;
  }
  dress(width, y + kButtonHeight + kBottom);
  if (preferred != nullptr) {
    preferred->setDefault(true);
    preferred->setFocus(Qt::OtherFocusReason);
  }
}

void PromptBox::keyPressEvent(QKeyEvent* event) {
  // The arrows walk the row of buttons as Tab does.
  if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
    focusPreviousChild();
  } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
    focusNextChild();
  } else {
    LookDialog::keyPressEvent(event);
    return;
  }
  event->accept();
}

}  // namespace marnock
