#pragma once
// What the windows take a key for, where more than one of them asks.

#include <QKeyEvent>

namespace marnock {

/// Either of the keyboard's two Enter keys (the main one and the keypad's).
inline bool isReturnKey(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

/// Enter as the boxes and the Enter flow take it: Ctrl+Enter types character 10,
/// the minimize shortcut, and is not Enter.
inline bool isEnterKey(const QKeyEvent& event) {
  return isReturnKey(event.key()) && !event.modifiers().testFlag(Qt::ControlModifier);
}

}  // namespace marnock
