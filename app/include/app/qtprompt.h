#pragma once
// The user's answers through modal message boxes: the platform's, or the program's own look.

#include <core/userprompt.h>

#include <QPointer>
#include <QWidget>

namespace marnock {

/// Shows each message modally to the whole program with the title, buttons and default
/// button asked for: in a QMessageBox with its icon, or, for a message asking for
/// PromptLook::Program, in a PromptBox of the program's own look. The buttons read "Да",
/// "Нет", "Отмена" and "OK" (in English where the English catalogue is loaded).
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
