#include "ui/main/placement.h"

#include <algorithm>

namespace marnock {

QRect placeBeside(const QRect& main, const QSize& size, const QSize& minimum, const QRect& room,
                  int gap) {
  // QRect's right() is its last column: the room on each side counts whole columns.
  const int rightRoom = room.right() - (main.right() + gap);
  const int leftRoom = (main.left() - gap) - room.left();
  int width = size.width();
  int x = 0;
  if (width <= rightRoom) {
    x = main.right() + gap + 1;
  } else if (width <= leftRoom) {
    x = main.left() - gap - width;
  } else if (std::max(rightRoom, leftRoom) >= minimum.width()) {
    width = std::max(rightRoom, leftRoom);
    x = rightRoom >= leftRoom ? main.right() + gap + 1 : room.left();
  } else {
    x = std::max(room.left(), room.right() + 1 - width);
  }
  const int height = width == size.width()
                         ? size.height()
                         : std::max(minimum.height(), size.height() * width / size.width());
  int y = main.top();
  if (y + height > room.bottom() + 1) y = room.bottom() + 1 - height;
  y = std::max(y, room.top());
  return QRect(x, y, width, height);
}

}  // namespace marnock
