#pragma once
// Where a window opened beside the main window goes.

#include <QRect>
#include <QSize>

namespace marnock {

/// The frame of a window size.width() × size.height() put beside the main window's frame
/// main, on the screen's room: on its right, gap pixels away, where the room holds it, else
/// on its left; where neither side holds it, narrowed to the wider side's room when that is
/// at least minimum's width (its height lessened in proportion, down to minimum's height);
/// else against the room's right edge, over the main window's side. Its top is the main
/// window's, moved up or down as far as the room needs.
QRect placeBeside(const QRect& main, const QSize& size, const QSize& minimum, const QRect& room,
                  int gap = 8);

}  // namespace marnock
