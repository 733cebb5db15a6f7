#pragma once
// The colours of the program's windows, in one place. RGB triples.

#include <QRgb>

namespace marnock::colours {

/// The background of the main window and the calculator.
inline constexpr QRgb kWindow = qRgb(255, 128, 0);
/// Shape2 behind the list frame and the entry panel, the check boxes, the grid's
/// lines and the thumbs of its scroll bars.
inline constexpr QRgb kPanel = qRgb(0, 192, 192);
/// Shape2 while a row is edited; the calculator's result beyond 24:59:59:24.
inline constexpr QRgb kAlarm = qRgb(255, 0, 0);
/// Text boxes, the list frame, the scroll bars' tracks and the calculator's face.
inline constexpr QRgb kField = qRgb(0, 128, 128);
/// Text on kField: the boxes, the grid's rows, the calculator's result, the about box.
inline constexpr QRgb kFieldText = qRgb(255, 255, 0);
/// The scroll bars' arrows.
inline constexpr QRgb kArrow = qRgb(0, 255, 255);
/// A pressed arrow, thumb or header.
inline constexpr QRgb kPressed = qRgb(255, 128, 0);
/// The calculator's sign under the pointer.
inline constexpr QRgb kHighlight = qRgb(128, 128, 255);
/// The about box's background.
inline constexpr QRgb kAbout = qRgb(0, 0, 192);

}  // namespace marnock::colours
