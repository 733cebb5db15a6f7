#pragma once
// The user's answers through the platform's modal message boxes.

#include <core/userprompt.h>

#include <QPointer>
#include <QWidget>

namespace marnock {

/// Shows each message modally to the whole program, in a QMessageBox (or, for a message
/// asking for the program's look, a PromptBox), with the
/// title, icon, buttons and default button asked for; the buttons read "Да",
/// "Нет", "Отмена" and "OK" whatever translations are loaded.
class QtPrompt final : public UserPrompt {
 public:
  /// owner: the window the boxes stand over while none of the program's windows
  /// is active (start-up); otherwise they stand over the active one.
  explicit QtPrompt(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }

  Answer ask(const PromptMessage& message) override;

 private:
  QPointer<QWidget> owner_;
};

}  // namespace marnock
