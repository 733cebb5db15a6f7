#pragma once
// What a user would see wrong in a window of the program's own look (the deck, "Время с
// ленты", "Частота кадров", the recovery question).

#include <QStringList>

class QWidget;

namespace marnock::testing {

/// The faults of window, one line each; empty when there is none:
/// - not frameless, not cut to its rounded shape (a corner still drawn), not orange;
/// - no caption "Label2" in white reading the window's title;
/// - a field (line edit, list, filled label) or button not teal with yellow text, or a text
///   not in bold "MS Sans Serif";
/// - a text wider than its place (a word-wrapped one: a word wider, or its lines taller);
///   a check box's text beside its box;
/// - a control, or a label's text, reaching outside the window's shape;
/// - two controls over each other.
QStringList lookFaults(const QWidget& window);

/// The control that takes the keys while window is active: the application's focus. Under
/// Windows (wine) a test's new dialog is made active without Qt's focus following it in, as
/// the test process has had no user input (the program, driven by a user, takes the keys as
/// it should), so there the window's own focus stands for it.
QWidget* keysTarget(QWidget& window);

}  // namespace marnock::testing
