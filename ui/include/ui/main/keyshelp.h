#pragma once
// The keys window: every key of the program on one screen, in groups (the entry panel, the
// time code boxes, the list, the file and the window, the time sources, the calculator, the
// other windows). F1 shows it over the main window, the calculator, the player or the deck
// window; any key or click closes it, and that key does nothing else.

#include <QDialog>
#include <QPointer>

namespace marnock {

class KeysHelp : public QDialog {
  Q_OBJECT
 public:
  /// The groups' frames by object name, in the order they are shown.
  static constexpr const char* kGroupNames[] = {"keysEntry",  "keysBoxes",      "keysList",
                                                "keysFile",   "keysCalculator", "keysSource",
                                                "keysWindows"};

  /// A shaped window owned by owner (kept above it; it may be null), deleted when it
  /// closes, sized to its texts.
  explicit KeysHelp(QWidget* owner = nullptr);

  /// Shows the window centred on owner's screen and keeps it in slot; while slot still holds
  /// an open one it is only raised. Returns the window shown.
  static KeysHelp* showKeys(QWidget* owner, QPointer<KeysHelp>& slot);

  /// Whether key is the one that opens the window: F1 without Ctrl, Alt or Shift.
  static bool isHelpKey(int key, Qt::KeyboardModifiers modifiers);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  /// Closed by a key or a click: closes and gives the activation back to its owner.
  void closeBack();

  // It closes on a deactivation only once it has been active: one before the first is the
  // platform still showing it.
  bool wasActive_ = false;
};

}  // namespace marnock
