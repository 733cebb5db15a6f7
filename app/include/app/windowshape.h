#pragma once
// The cut-out shapes of the program's windows: regions built the way the
// Windows region calls build them, applied as the window's mask.

#include <QRegion>

class QWidget;

namespace marnock {

/// The region of a rectangle from (left, top) to (right, bottom), right and
/// bottom exclusive, each corner rounded with an ellipse ellipseWidth ×
/// ellipseHeight pixels (as CreateRoundRectRgn). Empty when the rectangle is.
QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight);

/// The plain rectangle from (left, top) to (right, bottom), right and bottom
/// exclusive (as CreateRectRgn).
QRegion rectRegion(int left, int top, int right, int bottom);

/// The main window's shape in client pixels: a rectangle (1, 1)-(550, 258) with
/// 140 × 140 corner ellipses united with the rectangle (1, 158)-(549, 560), so
/// only the two top corners are round.
QRegion mainWindowRegion();

/// Takes away the platform's frame (the shape hides it anyway and the window is
/// dragged by its surface) and cuts the window to region: nothing outside is
/// drawn or hit by the mouse. Call before the window is first shown.
void applyWindowShape(QWidget& window, const QRegion& region);

}  // namespace marnock
