#pragma once
// The user's answers: modal messages and questions reach the user through this
// interface, implemented with message boxes in the program and scripted in tests.

#include <string>

namespace marnock {

enum class PromptIcon { Error, Warning };
enum class PromptButtons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };
/// How the message is drawn: the system's message box, or a box in the program's own look
/// (the orange window with the teal text), for the program's own questions.
enum class PromptLook { System, Program };

struct PromptMessage {
  std::string title;  ///< UTF-8
  std::string text;   ///< UTF-8
  PromptIcon icon = PromptIcon::Error;
  PromptButtons buttons = PromptButtons::Ok;
  Answer defaultButton = Answer::Ok;
  PromptLook look = PromptLook::System;
};

class UserPrompt {
 public:
  virtual ~UserPrompt() = default;
  /// Shows the message modally and returns the button chosen.
  virtual Answer ask(const PromptMessage& message) = 0;

  /// Refusal: title "Ошибка" unless given, error icon, OK.
  void error(const std::string& text, const std::string& title = "Ошибка") {
    ask(PromptMessage{title, text, PromptIcon::Error, PromptButtons::Ok, Answer::Ok});
  }
};

}  // namespace marnock
