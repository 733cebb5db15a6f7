#include "app/qtprompt.h"

#include <messages/failuretexts.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <utility>
#include <vector>

#include "app/promptbox.h"
#include "app/qtext.h"

namespace marnock {

namespace {

struct ButtonText {
  Answer answer;
  QMessageBox::StandardButton button;
  const char* text;
};

constexpr std::array<ButtonText, 4> kButtons{
    {{Answer::Yes, QMessageBox::Yes, QT_TRANSLATE_NOOP("marnock::QtPrompt", "Да")},
     {Answer::No, QMessageBox::No, QT_TRANSLATE_NOOP("marnock::QtPrompt", "Нет")},
     {Answer::Cancel, QMessageBox::Cancel, QT_TRANSLATE_NOOP("marnock::QtPrompt", "Отмена")},
     {Answer::Ok, QMessageBox::Ok, "OK"}}};

QMessageBox::StandardButtons buttonsOf(PromptButtons buttons) {
  switch (buttons) {
    case PromptButtons::YesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::Ok:
      break;
  }
  return QMessageBox::Ok;
}

QMessageBox::StandardButton standardOf(Answer answer) {
  for (const ButtonText& b : kButtons)
    if (b.answer == answer) return b.button;
  return QMessageBox::Ok;
}

/// The title the message gives; a refusal's default title ("Ошибка") in the message language.
std::string titleOf(const PromptMessage& message) {
  return message.title == "Ошибка" ? errorTitle() : message.title;
}

/// The answer of a box closed without a button: Cancel where there is one, else No, else OK,
/// as the platform's own boxes do.
Answer escapeAnswerOf(PromptButtons buttons) {
  return buttons == PromptButtons::YesNoCancel ? Answer::Cancel
         : buttons == PromptButtons::YesNo     ? Answer::No
                                               : Answer::Ok;
}

QString buttonText(const ButtonText& b) {
  return QCoreApplication::translate("marnock::QtPrompt", b.text);
}

/// The message in the program's own look: the same buttons, default and escape answer.
Answer askInProgramLook(const PromptMessage& message, QWidget* parent) {
  std::vector<std::pair<Answer, QString>> buttons;
  for (const ButtonText& b : kButtons)
    if (buttonsOf(message.buttons).testFlag(b.button))
      buttons.emplace_back(b.answer, buttonText(b));
  PromptBox box(toQt(titleOf(message)), toQt(message.text), buttons, message.defaultButton,
                escapeAnswerOf(message.buttons), parent);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return box.answer();
}

}  // namespace

Answer QtPrompt::ask(const PromptMessage& message) {
  // The box stands over the window the user is working in (the calculator's
  // own message over the calculator); before any window is active, over the owner.
  QWidget* parent = QApplication::activeWindow();
  if (parent == nullptr || !parent->isVisible()) parent = owner_.data();
  if (message.look == PromptLook::Program) return askInProgramLook(message, parent);
  QMessageBox box(message.icon == PromptIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                  toQt(titleOf(message)), toQt(message.text), buttonsOf(message.buttons), parent);
  box.setWindowModality(Qt::ApplicationModal);
  // The text holds file paths and clip names as the user gave them: never read as markup.
  box.setTextFormat(Qt::PlainText);
  for (const ButtonText& b : kButtons) {
    if (QAbstractButton* button = box.button(b.button)) button->setText(buttonText(b));
  }
  const QMessageBox::StandardButton preferred = standardOf(message.defaultButton);
  if (box.button(preferred) != nullptr) box.setDefaultButton(preferred);
  box.setEscapeButton(standardOf(escapeAnswerOf(message.buttons)));

  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonText& b : kButtons)
    if (clicked != nullptr && clicked == box.button(b.button)) return b.answer;
  return escapeAnswerOf(message.buttons);
}

}  // namespace marnock
