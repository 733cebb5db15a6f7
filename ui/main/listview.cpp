#include "ui/main/listview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "app/fonts.h"
#include "app/qtext.h"
#include "messages/language.h"
#include "app/colours.h"

namespace marnock {
namespace {

constexpr int kRowHeight = 17;
constexpr int kFrameWidth = 513;
constexpr int kFrameHeight = 249;
constexpr int kStripHeight = 25;
constexpr int kHeaderHeight = 23;
constexpr int kBarThickness = 27;
constexpr int kPart = 25;  // side of an arrow, breadth of a thumb
constexpr int kThumbLength = 30;
constexpr int kThumbStart = 25;
constexpr int kVBarHeight = kFrameHeight;         // H
constexpr int kHBarWidth = kFrameWidth - 27;      // W
constexpr int kVTravel = kVBarHeight - 83;        // 166
constexpr int kHTravelThumb = kHBarWidth - 82;    // 404
constexpr int kHTravelOffset = kHBarWidth - 83;   // 403
constexpr int kVThumbEnd = kVBarHeight - 58;      // 191
constexpr int kHThumbTrackEnd = kHBarWidth - 58;  // 428, where a press on the track stops
constexpr int kHThumbDragEnd = kHBarWidth - 57;   // 429, where a drag stops
constexpr int kMinColumn = kMinDraggedColumnWidth;
constexpr int kMaxColumn = kMaxDraggedColumnWidth;
// Widths are pixel counts; anything beyond this only comes from a damaged settings store.
constexpr int kLargestStoredWidth = kMaxStoredColumnWidth;
constexpr int kWheelStep = 3 * kRowHeight;

constexpr QRgb kFrameRgb = colours::kField;
constexpr QRgb kGridRgb = colours::kPanel;
constexpr QRgb kArrowRgb = colours::kArrow;
constexpr QRgb kPressedRgb = colours::kPressed;
constexpr QRgb kTextRgb = colours::kFieldText;

const std::array<const char*, ListView::kColumns> kCaptions{"Reel", "Name", "IN",
                                                            "OUT",  "DUR",  "Log comment"};
const std::array<const char*, ListView::kColumns> kTooltips{
    QT_TRANSLATE_NOOP("marnock::ListView", "Название кассеты"),
    QT_TRANSLATE_NOOP("marnock::ListView", "Имя клипа"),
    QT_TRANSLATE_NOOP("marnock::ListView", "Точка IN"),
    QT_TRANSLATE_NOOP("marnock::ListView", "Точка OUT"),
    QT_TRANSLATE_NOOP("marnock::ListView", "Длина клипа"),
    QT_TRANSLATE_NOOP("marnock::ListView", "Коментарий")};

/// To the nearest whole number, halves to the even neighbour.
int rounded(double value) {
  const double r = std::nearbyint(value);
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) {
    return std::numeric_limits<int>::max();
  }
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) {
    return std::numeric_limits<int>::min();
  }
  return static_cast<int>(r);
}

/// floor(a / b) for b > 0, exact.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

const std::string& cellText(const ClipRecord& clip, int column) {
  switch (column) {
    case 0:
      return clip.reel();
    case 1:
      return clip.name();
    case 2:
      return clip.inText();
    case 3:
      return clip.outText();
    case 4:
      return clip.durationText();
    default:
      return clip.comment();
  }
}

QFont pixelFont(qreal points) {
  QFont font = msSansSerif(points, true);
  // The face stands in for a bitmap font: no soft edges, so colours stay exact.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

// A child area whose painting and input the list view supplies.
class Pane : public QWidget {
 public:
  using QWidget::QWidget;

  std::function<void(QPainter&, const QRect&)> onPaint;
  std::function<void(QMouseEvent*)> onPress;
  std::function<void(QMouseEvent*)> onMove;
  std::function<void(QMouseEvent*)> onRelease;
  std::function<bool(QMouseEvent*)> onDoubleClick;
  std::function<bool(QKeyEvent*)> onKey;
  std::function<void(QWheelEvent*)> onWheel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    if (!onPaint) return;
    QPainter painter(this);
    onPaint(painter, event->rect());
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (onPress) {
      onPress(event);
    } else {
      QWidget::mousePressEvent(event);
    }
  }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (onMove) {
      onMove(event);
    } else {
      QWidget::mouseMoveEvent(event);
    }
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (onRelease) {
      onRelease(event);
    } else {
      QWidget::mouseReleaseEvent(event);
    }
  }
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    if (onDoubleClick && onDoubleClick(event)) return;
    // Otherwise a quick second press counts as a press.
    mousePressEvent(event);
  }
  void wheelEvent(QWheelEvent* event) override {
    if (onWheel) {
      onWheel(event);
    } else {
      QWidget::wheelEvent(event);
    }
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!onKey || !onKey(event)) QWidget::keyPressEvent(event);
  }
};

enum PressedPart : unsigned {
  kUpArrow = 1,
  kDownArrow = 2,
  kVThumb = 4,
  kLeftArrow = 8,
  kRightArrow = 16,
  kHThumb = 32,
};

}  // namespace

struct ListView::Private final : DocumentObserver {
  // What the surface shows: the rows as they were last drawn, in the columns of that moment.
  struct Drawn {
    int rows = 0;
    std::array<int, kColumns> left{};
    std::array<int, kColumns> width{};
    int gridWidth = 0;
  };

  ListView* q;
  Document& document;
  const ClipList& list;  // the document's, which stays the same object as it changes

  Pane* surface = nullptr;  // Pic3
  Pane* strip = nullptr;    // Pic2
  std::array<Pane*, kColumns> headers{};
  Pane* vbar = nullptr;     // VSCROL
  Pane* hbar = nullptr;     // HSCROL
  QLabel* cover = nullptr;  // zakr1
  QMenu* menu = nullptr;    // menred1
  QAction* undoItem = nullptr;
  QAction* redoItem = nullptr;
  QFont rowFont = pixelFont(9.75);
  // The stand-in face runs wider than the bitmap font the default widths were
  // chosen for; narrowed a little, "Log comment" fits its 97 pixels again.
  QFont headerFont = [] {
    QFont font = pixelFont(12);
    font.setStretch(90);
    return font;
  }();

  std::array<int, kColumns> widths = kDefaultWidths;
  std::array<int, kColumns> columnLeft{};
  std::array<int, kColumns> separatorX{};
  int gridWidth = 0;
  int separatorBottom = 0;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  // Until the first placement with rows the bar sits above the surface, out of sight.
  QRect bar{1, 1 - kRowHeight, 0, kRowHeight - 2};
  Drawn drawn;
  // Laying out text costs far more than copying pixels, so each visible row keeps its texts
  // as a picture until its texts or columns change. Direct-mapped by row: the rows on view
  // at one time never share a slot.
  struct RowTexts {
    int row = -1;
    int originX = 0;  // surface x of the picture's left edge
    int spanWidth = 0;
    std::array<int, kColumns> left{};
    std::array<int, kColumns> width{};
    std::array<std::string, kColumns> texts;
    qreal pixelRatio = 0;
    QImage image;
  };
  mutable std::array<RowTexts, 32> rowTextSlots;
  int redraws = 0;
  std::array<bool, kColumns> headerPressed{};

  int vOffset = 0;
  int hOffset = 0;
  int vRange = 0;
  int hRange = 0;
  int vThumb = kThumbStart;
  int hThumb = kThumbStart;
  uint8_t scrollDrag = 0;
  float lastPointer = 0;
  unsigned pressed = 0;
  bool covered = false;
  int wheelRest = 0;

  Private(ListView* owner, Document& doc) : q(owner), document(doc), list(doc.list()) {
    document.addObserver(*this);
  }
  ~Private() override { document.removeObserver(*this); }

  // Every change of the list: the columns, the bar and the surface brought up to date, and
  // the rows redrawn.
  void listChanged(const ListChanged&) override {
    layoutColumns();
    if (!placeSelection()) redrawGrid();
  }
  void selectedRowChanged() override { placeSelection(); }

  void build();
  void paintSurface(QPainter& painter, const QRect& rect) const;
  void drawRow(QPainter& painter, int row, const QRect& area) const;
  const RowTexts& rowTexts(int row) const;
  void paintHeader(int column, QPainter& painter) const;
  void paintVerticalBar(QPainter& painter) const;
  void paintHorizontalBar(QPainter& painter) const;

  void layoutColumns();
  bool placeSelection();
  void redrawGrid();
  void updateScrollRanges();
  void placeThumbs();
  void scrollFromThumbs();
  void moveSurface();
  void scrollToEnd();
  void scrollToRow(int row);

  void surfacePress(QMouseEvent* event);
  void wheel(QWheelEvent* event);
  bool surfaceKey(QKeyEvent* event);
  void verticalPress(double y);
  void verticalMove(double y);
  void horizontalPress(double x);
  void horizontalMove(double x);
  void barRelease();
  void headerMove(int column, double x);
  void headerRelease(int column);
};

void ListView::Private::build() {
  q->setObjectName(QStringLiteral("Pic1"));
  q->setFrameShape(QFrame::NoFrame);
  q->setFixedSize(kFrameWidth, kFrameHeight);
  // The plain arrow over the whole grid, its bars included; the header strip has its own.
  q->setCursor(Qt::ArrowCursor);
  QPalette framePalette = q->palette();
  framePalette.setColor(QPalette::Window, QColor(kFrameRgb));
  // The frame is disabled while a row is edited; its lines and borders keep their colour.
  framePalette.setColor(QPalette::WindowText,
                        framePalette.color(QPalette::Active, QPalette::WindowText));
  q->setPalette(framePalette);
  q->setAutoFillBackground(true);

  surface = new Pane(q);
  surface->setObjectName(QStringLiteral("Pic3"));
  surface->setAttribute(Qt::WA_OpaquePaintEvent);
  surface->setFocusPolicy(Qt::StrongFocus);
  // Right-button events must reach the surface itself: its release opens the menu.
  surface->setContextMenuPolicy(Qt::PreventContextMenu);
  surface->setGeometry(0, kStripHeight, 0, 0);
  surface->onPaint = [this](QPainter& p, const QRect& r) { paintSurface(p, r); };
  surface->onPress = [this](QMouseEvent* e) { surfacePress(e); };
  surface->onRelease = [this](QMouseEvent* e) {
    if (e->button() == Qt::RightButton) menu->popup(e->globalPosition().toPoint());
  };
  surface->onDoubleClick = [this](QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return false;
    // Some platforms deliver no second press: the row under the pointer is the one edited.
    surfacePress(e);
    emit q->editRequested();
    return true;
  };
  surface->onKey = [this](QKeyEvent* e) { return surfaceKey(e); };
  surface->onWheel = [this](QWheelEvent* e) { wheel(e); };

  strip = new Pane(q);
  strip->setObjectName(QStringLiteral("Pic2"));
  strip->setCursor(Qt::SizeHorCursor);
  strip->setAutoFillBackground(true);
  strip->setGeometry(0, 0, 0, kStripHeight);
  for (int i = 0; i < kColumns; ++i) {
    Pane* header = new Pane(strip);
    header->setObjectName(QStringLiteral("zagolovok%1").arg(i));
    header->setToolTip(ListView::tr(kTooltips[static_cast<size_t>(i)]));
    header->onPaint = [this, i](QPainter& p, const QRect&) { paintHeader(i, p); };
    header->onPress = [this, i](QMouseEvent* e) {
      lastPointer = static_cast<float>(e->position().x());
      headerPressed[static_cast<size_t>(i)] = true;
      headers[static_cast<size_t>(i)]->update();
    };
    header->onMove = [this, i](QMouseEvent* e) {
      if (e->buttons() != Qt::NoButton) headerMove(i, e->position().x());
    };
    header->onRelease = [this, i](QMouseEvent*) { headerRelease(i); };
    header->onWheel = [this](QWheelEvent* e) { wheel(e); };
    headers[static_cast<size_t>(i)] = header;
  }

  hbar = new Pane(q);
  hbar->setObjectName(QStringLiteral("HSCROL"));
  hbar->setGeometry(0, kFrameHeight - 28, kHBarWidth, kBarThickness);
  hbar->onPaint = [this](QPainter& p, const QRect&) { paintHorizontalBar(p); };
  hbar->onPress = [this](QMouseEvent* e) { horizontalPress(e->position().x()); };
  hbar->onMove = [this](QMouseEvent* e) {
    if (e->buttons() != Qt::NoButton) horizontalMove(e->position().x());
  };
  hbar->onRelease = [this](QMouseEvent*) { barRelease(); };
  hbar->onWheel = [this](QWheelEvent* e) { wheel(e); };
  strip->onWheel = [this](QWheelEvent* e) { wheel(e); };

  vbar = new Pane(q);
  vbar->setObjectName(QStringLiteral("VSCROL"));
  vbar->setGeometry(kFrameWidth - 28, 0, kBarThickness, kVBarHeight);
  vbar->onPaint = [this](QPainter& p, const QRect&) { paintVerticalBar(p); };
  vbar->onPress = [this](QMouseEvent* e) { verticalPress(e->position().y()); };
  vbar->onMove = [this](QMouseEvent* e) {
    if (e->buttons() != Qt::NoButton) verticalMove(e->position().y());
  };
  vbar->onRelease = [this](QMouseEvent*) {
    // The cover takes the pointer while all rows fit: the bar does not see the click.
    if (!covered) barRelease();
  };

  vbar->onWheel = [this](QWheelEvent* e) { wheel(e); };

  cover = new QLabel(vbar);
  cover->setObjectName(QStringLiteral("zakr1"));
  cover->setGeometry(0, 0, kPart, kVBarHeight);
  cover->setAutoFillBackground(true);

  menu = new QMenu(q);
  menu->setObjectName(QStringLiteral("menred1"));
  // The menu's own items in their places first; those the program gained since come below.
  QAction* about = menu->addAction(ListView::tr("О программе"));
  about->setObjectName(QStringLiteral("about5"));
  menu->addSeparator()->setObjectName(QStringLiteral("ddd4"));
  QAction* sort = menu->addAction(ListView::tr("Сортировать"));
  sort->setObjectName(QStringLiteral("sort1"));
  QAction* edit = menu->addAction(ListView::tr("Редактировать"));
  edit->setObjectName(QStringLiteral("edit1"));
  menu->addSeparator()->setObjectName(QStringLiteral("ddd5"));
  QAction* remove = menu->addAction(ListView::tr("Удалить"));
  remove->setObjectName(QStringLiteral("delit1"));
  menu->addSeparator()->setObjectName(QStringLiteral("ddd3"));
  undoItem = menu->addAction(ListView::tr("Отменить"));
  undoItem->setObjectName(QStringLiteral("undo1"));
  undoItem->setEnabled(false);
  redoItem = menu->addAction(ListView::tr("Повторить"));
  redoItem->setObjectName(QStringLiteral("redo1"));
  redoItem->setEnabled(false);
  QObject::connect(undoItem, &QAction::triggered, q, &ListView::undoRequested);
  QObject::connect(redoItem, &QAction::triggered, q, &ListView::redoRequested);
  QAction* exportCopy = menu->addAction(ListView::tr("Экспорт…"));
  exportCopy->setObjectName(QStringLiteral("export1"));
  QAction* liveTimeCode = menu->addAction(ListView::tr("Время с ленты…"));
  liveTimeCode->setObjectName(QStringLiteral("ltc5"));
  QObject::connect(liveTimeCode, &QAction::triggered, q, &ListView::liveTimeCodeRequested);
  QAction* rate = menu->addAction(ListView::tr("Частота кадров…"));
  rate->setObjectName(QStringLiteral("rate5"));
  QObject::connect(rate, &QAction::triggered, q, &ListView::rateRequested);
  QAction* deckItem = menu->addAction(ListView::tr("Магнитофон…"));
  deckItem->setObjectName(QStringLiteral("deck5"));
  QObject::connect(deckItem, &QAction::triggered, q, &ListView::deckRequested);
  // The language, named in both, so that either reader finds it.
  QMenu* language = menu->addMenu(toQt(languageTitle()));
  language->setObjectName(QStringLiteral("langmenu"));
  language->menuAction()->setObjectName(QStringLiteral("lang5"));
  const std::pair<const char*, QString> languages[] = {{"ru", QStringLiteral("Русский")},
                                                       {"en", QStringLiteral("English")}};
  for (const auto& [code, title] : languages) {
    QAction* choice = language->addAction(title);
    choice->setObjectName(QStringLiteral("lang") + QString::fromLatin1(code));
    choice->setCheckable(true);
    const QString name = QString::fromLatin1(code);
    QObject::connect(choice, &QAction::triggered, q, [this, name] { q->languageRequested(name); });
  }
  QObject::connect(about, &QAction::triggered, q, &ListView::aboutRequested);
  QObject::connect(sort, &QAction::triggered, q, &ListView::sortRequested);
  QObject::connect(edit, &QAction::triggered, q, &ListView::editRequested);
  QObject::connect(remove, &QAction::triggered, q, &ListView::deleteRequested);
  QObject::connect(exportCopy, &QAction::triggered, q, &ListView::exportRequested);
}

// ---- painting -------------------------------------------------------------------------------

void ListView::Private::paintSurface(QPainter& painter, const QRect& rect) const {
  // Only what lies inside the frame can ever be seen, whatever region was asked for.
  const QRect inFrame(-surface->x(), -surface->y(), q->width(), q->height());
  const QRect area = rect & inFrame & surface->rect();
  if (area.isEmpty()) return;
  painter.setClipRect(area);
  painter.fillRect(area, QColor(kFrameRgb));

  if (drawn.rows > 0) {
    // A row's text may hang a little below its own row: start two rows higher.
    const int first = std::max(0, area.top() / kRowHeight - 2);
    const int last = std::min(drawn.rows - 1, area.bottom() / kRowHeight);
    for (int row = first; row <= last; ++row) drawRow(painter, row, area);
  }

  const QColor lineColour = surface->palette().color(QPalette::WindowText);
  for (int x : separatorX) {
    const QRect line = QRect(x, 0, 1, separatorBottom) & area;
    if (!line.isEmpty()) painter.fillRect(line, lineColour);
  }

  const QRect inverted = bar & area;
  if (!inverted.isEmpty()) {
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(inverted, Qt::black);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
}

// One row as the grid draws it: the outline from the row's top line to the foot of the grid,
// then the six texts, each clipped to its column. Rows are drawn top to bottom, so a row's
// outline covers whatever the row above left on its grid line.
void ListView::Private::drawRow(QPainter& painter, int row, const QRect& area) const {
  const int top = row * kRowHeight + 1;
  const int gridBottom = drawn.rows * kRowHeight;  // excluded, as the outline's bottom edge
  const int gw = drawn.gridWidth;
  const QColor gridColour(kGridRgb);
  if (gw > 0 && gridBottom > top - 1) {
    const int height = gridBottom - (top - 1);
    const QRect edges[] = {QRect(0, top - 1, gw, 1), QRect(0, gridBottom - 1, gw, 1),
                           QRect(0, top - 1, 1, height), QRect(gw - 1, top - 1, 1, height)};
    for (const QRect& edge : edges) {
      const QRect visible = edge & area;
      if (!visible.isEmpty()) painter.fillRect(visible, gridColour);
    }
  }
  if (!list.isClip(row)) return;
  // The texts' clip reaches to the foot of the grid; two rows are more than a line needs.
  const int textBottom = std::min((drawn.rows + 1) * kRowHeight, top + 2 * kRowHeight);
  const RowTexts& kept = rowTexts(row);
  const QImage& texts = kept.image;
  const QRect target(kept.originX, top, kept.spanWidth, textBottom - top);
  if (!target.intersects(area)) return;
  const qreal ratio = texts.devicePixelRatio();
  painter.drawImage(QRectF(target), texts,
                    QRectF(0, 0, target.width() * ratio, target.height() * ratio));
}

// The six texts of a row, each clipped to its column, on a transparent picture whose top is
// the row's top + 1.
//
// A row as wide as dragging can make it is kept whole, so that sideways scrolling finds it
// ready. Wider rows only come from widths typed into the settings store (up to 196,602
// pixels): of those only the part inside the frame is kept, or a screenful of rows would hold
// hundreds of megabytes.
const ListView::Private::RowTexts& ListView::Private::rowTexts(int row) const {
  const ClipRecord& clip = list[row];
  RowTexts& slot = rowTextSlots[static_cast<size_t>(row) % rowTextSlots.size()];
  const qreal ratio = surface->devicePixelRatioF();
  int right = 1;
  for (size_t i = 0; i < kColumns; ++i) right = std::max(right, drawn.left[i] + drawn.width[i]);
  int originX = 0;
  int end = right;
  if (right > kColumns * kMaxColumn) {
    originX = std::max(0, -surface->x());
    end = std::max(originX + 1, std::min(right, originX + q->width()));
  }
  bool valid = slot.row == row && slot.left == drawn.left && slot.width == drawn.width &&
               slot.originX == originX && slot.spanWidth == end - originX &&
               slot.pixelRatio == ratio;
  for (int i = 0; valid && i < kColumns; ++i) {
    valid = slot.texts[static_cast<size_t>(i)] == cellText(clip, i);
  }
  if (valid) return slot;

  slot.row = row;
  slot.left = drawn.left;
  slot.width = drawn.width;
  slot.originX = originX;
  slot.spanWidth = end - originX;
  slot.pixelRatio = ratio;
  for (size_t i = 0; i < kColumns; ++i) slot.texts[i] = cellText(clip, static_cast<int>(i));
  const int height = 2 * kRowHeight - 1;
  slot.image = QImage(QSize(static_cast<int>(std::ceil(slot.spanWidth * ratio)),
                            static_cast<int>(std::ceil(height * ratio))),
                      QImage::Format_ARGB32_Premultiplied);
  slot.image.setDevicePixelRatio(ratio);
  slot.image.fill(Qt::transparent);
  QPainter painter(&slot.image);
  painter.translate(-originX, 0);
  painter.setFont(rowFont);
  painter.setPen(QColor(kTextRgb));
  for (size_t i = 0; i < kColumns; ++i) {
    const int left = drawn.left[i] + 3;
    const int cellRight = drawn.left[i] + drawn.width[i];
    if (cellRight <= left || slot.texts[i].empty()) continue;
    if (cellRight <= originX || left >= end) continue;  // wholly outside the kept part
    // The texts as typed: an "&" is no shortcut mark here.
    painter.drawText(QRect(left, 0, cellRight - left, height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, toQt(slot.texts[i]));
  }
  return slot;
}

void ListView::Private::paintHeader(int column, QPainter& painter) const {
  const Pane* header = headers[static_cast<size_t>(column)];
  const QRect r = header->rect();
  painter.fillRect(r, QColor(headerPressed[static_cast<size_t>(column)] ? kPressedRgb : kGridRgb));
  painter.setPen(header->palette().color(QPalette::WindowText));
  painter.drawRect(r.adjusted(0, 0, -1, -1));
  painter.setPen(Qt::white);
  painter.setFont(headerFont);
  painter.drawText(r, Qt::AlignCenter, QString::fromUtf8(kCaptions[static_cast<size_t>(column)]));
}

namespace {
void paintPart(QPainter& painter, const QRect& r, QRgb fill) {
  painter.setPen(Qt::black);
  painter.setBrush(QColor(fill));
  painter.drawRoundedRect(r.adjusted(0, 0, -1, -1), 6, 6);
}
}  // namespace

void ListView::Private::paintVerticalBar(QPainter& painter) const {
  painter.fillRect(vbar->rect(), QColor(kFrameRgb));
  paintPart(painter, QRect(0, 0, kPart, kPart), (pressed & kUpArrow) ? kPressedRgb : kArrowRgb);
  paintPart(painter, QRect(0, kVBarHeight - 28, kPart, kPart),
            (pressed & kDownArrow) ? kPressedRgb : kArrowRgb);
  paintPart(painter, QRect(0, vThumb, kPart, kThumbLength),
            (pressed & kVThumb) ? kPressedRgb : kGridRgb);
}

void ListView::Private::paintHorizontalBar(QPainter& painter) const {
  painter.fillRect(hbar->rect(), QColor(kFrameRgb));
  paintPart(painter, QRect(0, 0, kPart, kPart), (pressed & kLeftArrow) ? kPressedRgb : kArrowRgb);
  paintPart(painter, QRect(kHBarWidth - 27, 0, kPart, kPart),
            (pressed & kRightArrow) ? kPressedRgb : kArrowRgb);
  paintPart(painter, QRect(hThumb, 0, kThumbLength, kPart),
            (pressed & kHThumb) ? kPressedRgb : kGridRgb);
}

// ---- grid operations ------------------------------------------------------------------------

void ListView::Private::layoutColumns() {
  int x = 0;
  for (size_t i = 0; i < kColumns; ++i) {
    columnLeft[i] = x;
    headers[i]->setGeometry(x, 0, std::max(0, widths[i]), kHeaderHeight);
    x += widths[i];
    separatorX[i] = x;
  }
  gridWidth = x;
  surface->update();
}

// Returns true when the surface changed size and was therefore redrawn.
bool ListView::Private::placeSelection() {
  surface->update(bar);
  const int16_t selectedRow = document.selectedRow();
  if (selectedRow <= list.clipCount() - 1) bar.moveTo(1, kRowHeight * selectedRow + 1);
  bar.setSize(QSize(std::max(0, gridWidth - 2), kRowHeight - 2));
  surface->update(bar);

  bool redrawn = false;
  const int width = gridWidth + 2;
  if (width != surfaceWidth) {
    surfaceWidth = width;
    surface->resize(std::max(0, surfaceWidth), std::max(0, surfaceHeight));
    redrawGrid();
    redrawn = true;
  }
  const int height = kRowHeight * list.clipCount() + 2;
  if (height != surfaceHeight) {
    surfaceHeight = height;
    surface->resize(std::max(0, surfaceWidth), std::max(0, surfaceHeight));
    redrawGrid();
    redrawn = true;
  }
  return redrawn;
}

void ListView::Private::redrawGrid() {
  updateScrollRanges();
  strip->resize(std::max(0, surfaceWidth), kStripHeight);
  separatorBottom = surfaceHeight;
  // An empty list leaves the surface as it was: nothing is cleared.
  if (list.clipCount() > 0) drawn = Drawn{list.clipCount(), columnLeft, widths, gridWidth};
  surface->update();
  scrollFromThumbs();
  ++redraws;
}

void ListView::Private::updateScrollRanges() {
  const int h = rounded(static_cast<double>(surfaceWidth) - (kFrameWidth - 27));
  const int v = rounded(static_cast<double>(surfaceHeight) - (kFrameHeight - 52));
  if (h <= 0) {
    hbar->hide();
    hOffset = 0;
    hThumb = kThumbStart;
    hRange = 0;
  } else {
    hbar->show();
    hRange = h;
  }
  if (v <= 0) {
    covered = true;
    cover->show();
    vThumb = kThumbStart;
    vOffset = 0;
    vRange = 0;
  } else {
    covered = false;
    cover->hide();
    vRange = v;
  }
  vbar->update();
  hbar->update();
}

// Exact rational floors: computed in floating point, an offset at the end of its range can
// come out one pixel short of the end of the track, and the next redraw would then pull the
// list back from its last rows.
//
// A drag to the right end leaves hOffset a pixel or so past hRange; its thumb position would
// lie past the end of the track, and every redraw would then scroll that much further. The
// thumbs therefore stop where a drag stops them.
void ListView::Private::placeThumbs() {
  if (vRange != 0) {
    vThumb = kThumbStart + static_cast<int>(floorDiv(int64_t{vOffset} * kVTravel, vRange));
    vThumb = std::clamp(vThumb, kThumbStart, kVThumbEnd);
  }
  if (hRange != 0) {
    hThumb = kThumbStart + static_cast<int>(floorDiv(int64_t{hOffset} * kHTravelThumb, hRange));
    hThumb = std::clamp(hThumb, kThumbStart, kHThumbDragEnd);
  }
  vbar->update();
  hbar->update();
}

void ListView::Private::scrollFromThumbs() {
  if (vThumb > kThumbStart) {
    vOffset = rounded(static_cast<double>(vRange) / kVTravel * (vThumb - kThumbStart));
  }
  if (hThumb > kThumbStart) {
    hOffset = rounded(static_cast<double>(hRange) / kHTravelOffset * (hThumb - kThumbStart));
  }
  moveSurface();
}

void ListView::Private::moveSurface() {
  surface->move(-hOffset, kStripHeight - vOffset);
  strip->move(-hOffset, 0);
}

void ListView::Private::scrollToEnd() {
  vOffset = vRange;
  placeThumbs();
  scrollFromThumbs();
}

// The least movement that shows the whole row, through the same offset and thumb as the
// wheel.
void ListView::Private::scrollToRow(int row) {
  if (covered || row < 0) return;
  const int top = row * kRowHeight;
  const int visible = kFrameHeight - 52;
  if (top < vOffset) {
    vOffset = top;
  } else if (top + kRowHeight > vOffset + visible) {
    vOffset = top + kRowHeight - visible;
  }
  vOffset = std::clamp(vOffset, 0, vRange);
  placeThumbs();
  moveSurface();
}

// ---- input ----------------------------------------------------------------------------------

void ListView::Private::surfacePress(QMouseEvent* event) {
  const double row = std::floor(event->position().y() / kRowHeight);
  const auto pressed = static_cast<int16_t>(std::clamp(row, 0.0, static_cast<double>(kMaxClips)));
  // Pressing the selected row again places the bar all the same.
  if (pressed == document.selectedRow()) {
    placeSelection();
  } else {
    document.setSelectedRow(pressed);
  }
}

bool ListView::Private::surfaceKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      emit q->deleteRequested();
      return true;
    case Qt::Key_Left:
    case Qt::Key_Up:
      if (document.selectedRow() > 0)
        document.setSelectedRow(static_cast<int16_t>(document.selectedRow() - 1));
      return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
      if (document.selectedRow() < list.clipCount() - 1)
        document.setSelectedRow(static_cast<int16_t>(document.selectedRow() + 1));
      return true;
    default:
      return false;
  }
}

// The zones are tested one after another, as the bar always did: a pointer between 25 and 26
// both steps up and places the thumb.
void ListView::Private::verticalPress(double y) {
  if (covered) return;
  lastPointer = static_cast<float>(y);
  if (y < 26) {
    scrollDrag = 1;
    vOffset -= kRowHeight;
    pressed |= kUpArrow;
    if (vOffset < 0) vOffset = 0;
    moveSurface();
    placeThumbs();
  }
  if (y > kVBarHeight - 27) {
    scrollDrag = 3;
    vOffset += kRowHeight;
    pressed |= kDownArrow;
    if (vOffset > vRange) vOffset = vRange;
    moveSurface();
    placeThumbs();
  }
  if (y > 25 && y < kVBarHeight - 28) {
    scrollDrag = 2;
    int top = rounded(y - 15);
    if (top < kThumbStart) {
      top = kThumbStart;
      vOffset = 0;
    }
    if (top > kVThumbEnd) top = kVThumbEnd;
    vThumb = top;
    pressed |= kVThumb;
    vbar->setCursor(Qt::SizeVerCursor);
    scrollFromThumbs();
  }
  vbar->update();
}

void ListView::Private::verticalMove(double y) {
  if (scrollDrag != 2) return;
  int top = rounded(vThumb + y - static_cast<double>(lastPointer));
  if (top < kThumbStart) {
    top = kThumbStart;
    vOffset = 0;
  }
  if (top > kVThumbEnd) top = kVThumbEnd;
  lastPointer = static_cast<float>(y);
  vThumb = top;
  scrollFromThumbs();
  vbar->update();
}

void ListView::Private::horizontalPress(double x) {
  lastPointer = static_cast<float>(x);
  if (x < 26) {
    scrollDrag = 1;
    hOffset -= kRowHeight;
    pressed |= kLeftArrow;
    if (hOffset < 0) hOffset = 0;
    moveSurface();
    placeThumbs();
  }
  if (x > kHBarWidth - 27) {
    scrollDrag = 3;
    hOffset += kRowHeight;
    pressed |= kRightArrow;
    if (hOffset > hRange) hOffset = hRange;
    moveSurface();
    placeThumbs();
  }
  if (x > 25 && x < kHBarWidth - 28) {
    scrollDrag = 2;
    int left = rounded(x - 15);
    if (left < kThumbStart) {
      left = kThumbStart;
      hOffset = 0;
    }
    if (left > kHThumbTrackEnd) left = kHThumbTrackEnd;
    hThumb = left;
    pressed |= kHThumb;
    hbar->setCursor(Qt::SizeHorCursor);
    scrollFromThumbs();
  }
  hbar->update();
}

void ListView::Private::horizontalMove(double x) {
  if (scrollDrag != 2) return;
  int left = rounded(hThumb + x - static_cast<double>(lastPointer));
  if (left < kThumbStart) {
    left = kThumbStart;
    hOffset = 0;
  }
  if (left > kHThumbDragEnd) left = kHThumbDragEnd;
  lastPointer = static_cast<float>(x);
  hThumb = left;
  scrollFromThumbs();
  hbar->update();
}

void ListView::Private::barRelease() {
  scrollDrag = 0;
  pressed = 0;
  vbar->unsetCursor();
  hbar->unsetCursor();
  vbar->update();
  hbar->update();
  surface->setFocus(Qt::MouseFocusReason);
}

void ListView::Private::headerMove(int column, double x) {
  const size_t i = static_cast<size_t>(column);
  const double movement = std::trunc(x - static_cast<double>(lastPointer));
  int width = rounded(widths[i] + movement);
  if (width < kMinColumn) width = kMinColumn;
  if (width > kMaxColumn) width = kMaxColumn;
  lastPointer = static_cast<float>(x);
  widths[i] = width;
  layoutColumns();
}

void ListView::Private::headerRelease(int column) {
  headerPressed[static_cast<size_t>(column)] = false;
  headers[static_cast<size_t>(column)]->update();
  placeSelection();
  surface->setFocus(Qt::MouseFocusReason);
}

// Three rows a notch, through the same offset and thumb as the bar's arrows.
void ListView::Private::wheel(QWheelEvent* event) {
  wheelRest += event->angleDelta().y();
  const int notches = wheelRest / 120;
  wheelRest -= notches * 120;
  if (notches != 0) {
    const int64_t offset = int64_t{vOffset} - int64_t{notches} * kWheelStep;
    vOffset = static_cast<int>(std::clamp<int64_t>(offset, 0, vRange));
    placeThumbs();
    moveSurface();
  }
  event->accept();
}

// ---- ListView -------------------------------------------------------------------------------

ListView::ListView(Document& document, QWidget* parent)
    : QFrame(parent), d(std::make_unique<Private>(this, document)) {
  d->build();
  d->layoutColumns();
  d->moveSurface();
  d->placeSelection();
}

ListView::~ListView() = default;

int16_t ListView::selectedRow() const { return d->document.selectedRow(); }
void ListView::setSelectedRow(int16_t row) { d->document.setSelectedRow(row); }

std::array<int, ListView::kColumns> ListView::columnWidths() const { return d->widths; }

void ListView::setColumnWidths(const std::array<int, kColumns>& widths) {
  for (size_t i = 0; i < kColumns; ++i) {
    d->widths[i] = std::clamp(widths[i], 0, kLargestStoredWidth);
    d->headers[i]->resize(d->widths[i], kHeaderHeight);
  }
}

int ListView::columnLeft(int column) const {
  if (column < 0 || column >= kColumns) return column == kColumns ? d->gridWidth : 0;
  return d->columnLeft[static_cast<size_t>(column)];
}

int ListView::gridWidth() const { return d->gridWidth; }

void ListView::layoutColumns() { d->layoutColumns(); }
void ListView::placeSelection() { d->placeSelection(); }
void ListView::redrawGrid() { d->redrawGrid(); }

void ListView::refreshGrid() {
  d->layoutColumns();
  if (!d->placeSelection()) d->redrawGrid();
}

void ListView::scrollToEnd() { d->scrollToEnd(); }

void ListView::scrollToRow(int row) { d->scrollToRow(row); }

void ListView::setUndoRedoEnabled(bool undo, bool redo) {
  d->undoItem->setEnabled(undo);
  d->redoItem->setEnabled(redo);
}

int ListView::vOffset() const { return d->vOffset; }
int ListView::hOffset() const { return d->hOffset; }
int ListView::vRange() const { return d->vRange; }
int ListView::hRange() const { return d->hRange; }
QWidget* ListView::surface() const { return d->surface; }
QMenu* ListView::contextMenu() const { return d->menu; }

void ListView::setLanguageChoice(const QString& language) {
  for (QAction* choice : d->menu->findChildren<QAction*>()) {
    if (choice->isCheckable() && choice->objectName().startsWith(QLatin1String("lang")))
      choice->setChecked(choice->objectName() == QStringLiteral("lang") + language);
  }
}
int ListView::vThumbTop() const { return d->vThumb; }
int ListView::hThumbLeft() const { return d->hThumb; }
QRect ListView::selectionBar() const { return d->bar; }
int ListView::redrawCount() const { return d->redraws; }

// The frame below the rows and the strip beside the headers keep their presses:
// they are not the window's surface, so they neither drag the window nor
// refresh its chrome. While the frame is disabled presses still go up to it.
void ListView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ListView::wheelEvent(QWheelEvent* event) { d->wheel(event); }

}  // namespace marnock
