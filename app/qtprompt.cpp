#include "app/qtprompt.h"

#include <messages/failuretexts.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <array>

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

}  // namespace

Answer QtPrompt::ask(const PromptMessage& message) {
  // The box stands over the window the user is working in (the calculator's
  // own message over the calculator); before any window is active, over the owner.
  QWidget* parent = QApplication::activeWindow();
  if (parent == nullptr || !parent->isVisible()) parent = owner_.data();
  QMessageBox box(message.icon == PromptIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                  toQt(titleOf(message)), toQt(message.text), buttonsOf(message.buttons), parent);
  box.setWindowModality(Qt::ApplicationModal);
  // The text holds file paths and clip names as the user gave them: never read as markup.
  box.setTextFormat(Qt::PlainText);
  for (const ButtonText& b : kButtons) {
    if (QAbstractButton* button = box.button(b.button))
      button->setText(QCoreApplication::translate("marnock::QtPrompt", b.text));
  }
  const QMessageBox::StandardButton preferred = standardOf(message.defaultButton);
  if (box.button(preferred) != nullptr) box.setDefaultButton(preferred);
  // Closing the box without a button counts as Cancel where there is one, else
  // as No, else as OK, as the platform's own boxes do.
  if (message.buttons == PromptButtons::YesNoCancel)
    box.setEscapeButton(QMessageBox::Cancel);
  else if (message.buttons == PromptButtons::YesNo)
    box.setEscapeButton(QMessageBox::No);
  else
    box.setEscapeButton(QMessageBox::Ok);

  box.exec();
  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonText& b : kButtons)
    if (clicked != nullptr && clicked == box.button(b.button)) return b.answer;
  return message.buttons == PromptButtons::YesNoCancel ? Answer::Cancel
         : message.buttons == PromptButtons::YesNo     ? Answer::No
                                                       : Answer::Ok;
}

}  // namespace marnock
