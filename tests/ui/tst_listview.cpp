// The list frame: selection, keys, context menu, scroll bars, header drags, the wheel and
// what the grid looks like, driven with real mouse and key events.

#include <core/timecode.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include "app/fonts.h"
#include "ui/main/listview.h"

using marnock::Change;
using marnock::ClipList;
using marnock::ClipRecord;
using marnock::Document;
using marnock::ListView;

namespace {

constexpr QRgb kFrame = qRgb(0, 128, 128);
constexpr QRgb kGridLine = qRgb(0, 192, 192);
constexpr QRgb kText = qRgb(255, 255, 0);
constexpr QRgb kInvertedFrame = qRgb(255, 127, 127);
constexpr QRgb kInvertedText = qRgb(0, 0, 255);
constexpr QRgb kArrow = qRgb(0, 255, 255);
constexpr QRgb kThumb = qRgb(0, 192, 192);
constexpr QRgb kPressed = qRgb(255, 128, 0);

ClipRecord clip(int i) {
  // Appended: GCC 12 warns falsely (-Wrestrict) about a literal plus a string at -O3.
  return ClipRecord(std::string("R").append(std::to_string(i)),
                    std::string("clip").append(std::to_string(i)), i * 250, i * 250 + 100, "");
}

/// Gives clip row a new reel and name, its times and comment kept.
void rename(Document& document, int row, const std::string& reel, const std::string& name) {
  const ClipRecord& c = document.list()[row];
  document.apply(
      Change::rowReplaced(row, ClipRecord(reel, name, c.inPoint(), c.outPoint(), c.comment())));
}

void fill(Document& document, int count) {
  std::vector<ClipRecord> clips;
  for (int i = 0; i < count; ++i) clips.push_back(clip(i));
  if (!clips.empty()) document.apply(Change::rowsAdded(0, std::move(clips)));
}

// A list and its view, shown and active so that focus and popups behave as on screen.
struct Grid {
  explicit Grid(int clips, std::array<int, ListView::kColumns> widths = ListView::kDefaultWidths) {
    fill(document, clips);
    view = std::make_unique<ListView>(document);
    view->setColumnWidths(widths);
    view->refreshGrid();
    view->show();
    view->activateWindow();
    (void)QTest::qWaitForWindowActive(view.get());
  }
  ~Grid() { view->contextMenu()->hide(); }

  QWidget* part(const char* name) const { return view->findChild<QWidget*>(name); }
  QWidget* vbar() const { return part("VSCROL"); }
  QWidget* hbar() const { return part("HSCROL"); }
  QWidget* header(int i) const { return part(("zagolovok" + std::to_string(i)).c_str()); }
  QImage image() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

  void pressVertical(int y, Qt::MouseButton button = Qt::LeftButton) const {
    QTest::mouseClick(vbar(), button, {}, QPoint(12, y));
  }

  Document document;
  const ClipList& list = document.list();
  std::unique_ptr<ListView> view;
};

int countColour(const QImage& image, const QRect& area, QRgb colour) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Frame pixels of surface row r (rows start below the 25-pixel header strip).
QRect rowArea(int row, int vOffset, int left, int right) {
  return QRect(QPoint(left, 25 - vOffset + row * 17 + 1),
               QPoint(right, 25 - vOffset + row * 17 + 15));
}

void wheel(QWidget* target, int delta) {
  const QPointF local(100, 60);
  QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(target, &event);
}

}  // namespace

class TestListView : public QObject {
  Q_OBJECT

 private slots:
  void pressSelectsRow_data();
  void pressSelectsRow();
  void arrowKeys_data();
  void arrowKeys();
  void deleteKeyAndDoubleClick();
  void rightReleaseOpensMenuAtPointer_data();
  void rightReleaseOpensMenuAtPointer();
  void menuItems();
  void menuItemRequests_data();
  void menuItemRequests();
  void lastClipDeletedHidesBar();
  void disabledTakesNoInput();
  void disabledLooksTheSame();

  void defaultGeometry();
  void widerColumnShowsHorizontalBar();
  void coverWhileRowsFit_data();
  void coverWhileRowsFit();
  void workedExample();
  void scrollToEndShowsLastRow_data();
  void scrollToEndShowsLastRow();
  void upArrowStopsAtTop();
  void downArrowStopsAtRange();
  void trackPressEnds_data();
  void trackPressEnds();
  void thumbDragFollowsPointer();
  void horizontalRightEnd();
  void horizontalThumbStaysOnTrack_data();
  void horizontalThumbStaysOnTrack();
  void quickSecondPressStepsOnce_data();
  void quickSecondPressStepsOnce();
  void rightButtonPressesBars();
  void pressedPartOrangeUntilRelease();

  void headerDrag_data();
  void headerDrag();
  void headerDragMovesLinesNotRows();
  void headerDragBackToSameWidthRedrawsNothing();

  void wheelScrollsThreeRows();

  void renderedGrid();
  void textsDrawnAsTheyAre_data();
  void textsDrawnAsTheyAre();
  void rowChangedInPlaceShowsAfterRedraw();
  void fullListReachesLastRow();
  void widestColumnsKeepMemory();
};

// ---- selection, keys, menu ------------------------------------------------------------------

void TestListView::pressSelectsRow_data() {
  QTest::addColumn<int>("y");
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("barRow");  // where the bar ends up

  QTest::newRow("top line of row 0") << 0 << Qt::LeftButton << 0 << 0;
  QTest::newRow("last pixel line of row 0") << 16 << Qt::LeftButton << 0 << 0;
  QTest::newRow("grid line of row 1") << 17 << Qt::LeftButton << 1 << 1;
  QTest::newRow("middle of row 2") << 42 << Qt::LeftButton << 2 << 2;
  QTest::newRow("middle button") << 42 << Qt::MiddleButton << 2 << 2;
  QTest::newRow("right button") << 20 << Qt::RightButton << 1 << 1;
  QTest::newRow("margin below the last row keeps the bar") << 3 * 17 << Qt::LeftButton << 3 << 2;
  QTest::newRow("last margin pixel") << 3 * 17 + 1 << Qt::RightButton << 3 << 2;
}

void TestListView::pressSelectsRow() {
  QFETCH(int, y);
  QFETCH(Qt::MouseButton, button);
  QFETCH(int, row);
  QFETCH(int, barRow);
  Grid grid(3);
  QTest::mouseClick(grid.view->surface(), Qt::LeftButton, {}, QPoint(100, 40));  // row 2
  QTest::mouseClick(grid.view->surface(), button, {}, QPoint(100, y));
  grid.view->contextMenu()->hide();
  QCOMPARE(grid.view->selectedRow(), row);
  QCOMPARE(grid.view->selectionBar(), QRect(1, barRow * 17 + 1, 481, 15));
  QVERIFY(grid.view->surface()->hasFocus());
}

void TestListView::arrowKeys_data() {
  QTest::addColumn<int>("clips");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("row");

  QTest::newRow("down moves on") << 5 << 2 << int(Qt::Key_Down) << 3;
  QTest::newRow("right acts as down") << 5 << 2 << int(Qt::Key_Right) << 3;
  QTest::newRow("up moves back") << 5 << 2 << int(Qt::Key_Up) << 1;
  QTest::newRow("left acts as up") << 5 << 2 << int(Qt::Key_Left) << 1;
  QTest::newRow("down on the last row stays") << 5 << 4 << int(Qt::Key_Down) << 4;
  QTest::newRow("up on row 0 stays") << 5 << 0 << int(Qt::Key_Up) << 0;
  QTest::newRow("down from the margin stays") << 5 << 5 << int(Qt::Key_Down) << 5;
  QTest::newRow("up from the margin") << 5 << 5 << int(Qt::Key_Up) << 4;
  QTest::newRow("empty list: down") << 0 << 0 << int(Qt::Key_Down) << 0;
  QTest::newRow("empty list: up") << 0 << 0 << int(Qt::Key_Up) << 0;
}

void TestListView::arrowKeys() {
  QFETCH(int, clips);
  QFETCH(int, start);
  QFETCH(int, key);
  QFETCH(int, row);
  Grid grid(clips);
  QWidget* surface = grid.view->surface();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(100, start * 17 + 1));
  QCOMPARE(grid.view->selectedRow(), start);
  const QRect barBefore = grid.view->selectionBar();
  QTest::keyClick(surface, Qt::Key(key));
  QCOMPARE(grid.view->selectedRow(), row);
  if (row != start) {
    QCOMPARE(grid.view->selectionBar().top(), row * 17 + 1);
  } else {
    QCOMPARE(grid.view->selectionBar(), barBefore);
  }
  // The grid does not follow the selection.
  QCOMPARE(grid.view->vOffset(), 0);
}

void TestListView::deleteKeyAndDoubleClick() {
  Grid grid(4);
  QWidget* surface = grid.view->surface();
  QSignalSpy deletes(grid.view.get(), &ListView::deleteRequested);
  QSignalSpy edits(grid.view.get(), &ListView::editRequested);
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 2 * 17 + 3));
  QTest::keyClick(surface, Qt::Key_Delete);
  QCOMPARE(deletes.count(), 1);
  QCOMPARE(grid.view->selectedRow(), 2);  // the main window does the deleting
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 3 * 17 + 3));
  QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(60, 3 * 17 + 3));
  QCOMPARE(edits.count(), 1);
  QCOMPARE(grid.view->selectedRow(), 3);
  QCOMPARE(deletes.count(), 1);
}

void TestListView::rightReleaseOpensMenuAtPointer_data() {
  QTest::addColumn<int>("clips");
  QTest::newRow("list with rows") << 3;
  QTest::newRow("empty list") << 0;
}

void TestListView::rightReleaseOpensMenuAtPointer() {
  QFETCH(int, clips);
  Grid grid(clips);
  QWidget* surface = grid.view->surface();
  const QPoint at(40, 1);
  QTest::mousePress(surface, Qt::RightButton, {}, at);
  QVERIFY(!grid.view->contextMenu()->isVisible());
  QTest::mouseRelease(surface, Qt::RightButton, {}, at);
  QTRY_VERIFY(grid.view->contextMenu()->isVisible());
  QCOMPARE(grid.view->contextMenu()->pos(), surface->mapToGlobal(at));
  grid.view->contextMenu()->hide();
  // A left release opens nothing.
  QTest::mouseClick(surface, Qt::LeftButton, {}, at);
  QVERIFY(!grid.view->contextMenu()->isVisible());
}

void TestListView::menuItems() {
  Grid grid(1);
  QStringList captions;
  for (QAction* action : grid.view->contextMenu()->actions()) {
    captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
  }
  // The menu's own items in their order and places; the later ones below a separator.
  QCOMPARE(captions,
           QStringList({"О программе", "-", "Сортировать", "Редактировать", "-", "Удалить", "-",
                        "Отменить", "Повторить", "Экспорт…", "Время с ленты…", "Частота кадров…",
                        "Магнитофон…", "Язык / Language"}));
}

void TestListView::menuItemRequests_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("request");
  QTest::newRow("about") << "О программе"
                         << "aboutRequested";
  QTest::newRow("sort") << "Сортировать"
                        << "sortRequested";
  QTest::newRow("edit") << "Редактировать"
                        << "editRequested";
  QTest::newRow("delete") << "Удалить"
                          << "deleteRequested";
  QTest::newRow("liveTimeCode") << "Время с ленты…"
                                << "liveTimeCodeRequested";
  QTest::newRow("export") << "Экспорт…"
                          << "exportRequested";
  QTest::newRow("rate") << "Частота кадров…"
                        << "rateRequested";
  QTest::newRow("deck") << "Магнитофон…"
                        << "deckRequested";
}

void TestListView::menuItemRequests() {
  QFETCH(QString, caption);
  QFETCH(QString, request);
  Grid grid(3);
  QSignalSpy about(grid.view.get(), &ListView::aboutRequested);
  QSignalSpy sort(grid.view.get(), &ListView::sortRequested);
  QSignalSpy edit(grid.view.get(), &ListView::editRequested);
  QSignalSpy remove(grid.view.get(), &ListView::deleteRequested);
  QSignalSpy liveTimeCode(grid.view.get(), &ListView::liveTimeCodeRequested);
  QSignalSpy exportCopy(grid.view.get(), &ListView::exportRequested);
  QMenu* menu = grid.view->contextMenu();
  QTest::mouseClick(grid.view->surface(), Qt::RightButton, {}, QPoint(30, 20));
  QTRY_VERIFY(menu->isVisible());
  QAction* item = nullptr;
  for (QAction* action : menu->actions()) {
    if (action->text() == caption) item = action;
  }
  QVERIFY(item);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
  QTRY_VERIFY(!menu->isVisible());
  const QMap<QString, int> counts{{"aboutRequested", int(about.count())},
                                  {"sortRequested", int(sort.count())},
                                  {"editRequested", int(edit.count())},
                                  {"deleteRequested", int(remove.count())},
                                  {"liveTimeCodeRequested", int(liveTimeCode.count())},
                                  {"exportRequested", int(exportCopy.count())}};
  for (auto it = counts.begin(); it != counts.end(); ++it) {
    QCOMPARE(it.value(), it.key() == request ? 1 : 0);
  }
  // The right press selected the row under the pointer before the menu opened.
  QCOMPARE(grid.view->selectedRow(), 1);
}

void TestListView::lastClipDeletedHidesBar() {
  Grid grid(1);
  QCOMPARE(grid.view->selectionBar().top(), 1);
  grid.document.apply(Change::rowsRemoved(0));
  grid.view->setSelectedRow(-1);
  grid.view->placeSelection();
  QCOMPARE(grid.view->selectionBar().top(), -16);
  QCOMPARE(grid.view->surface()->size(), QSize(485, 2));
  const QImage image = grid.image();
  QCOMPARE(countColour(image, QRect(0, 0, 485, 249), kInvertedFrame), 0);
}

void TestListView::disabledTakesNoInput() {
  Grid grid(30);
  QSignalSpy deletes(grid.view.get(), &ListView::deleteRequested);
  QSignalSpy edits(grid.view.get(), &ListView::editRequested);
  grid.view->setEnabled(false);
  QWidget* surface = grid.view->surface();
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(60, 3 * 17 + 3));
  QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(60, 3 * 17 + 3));
  QTest::keyClick(surface, Qt::Key_Down);
  QTest::keyClick(surface, Qt::Key_Delete);
  QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(60, 3));
  grid.pressVertical(240);
  QTest::mousePress(grid.header(0), Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(grid.header(0), QPoint(40, 10));
  QTest::mouseRelease(grid.header(0), Qt::LeftButton, {}, QPoint(40, 10));
  wheel(surface, -120);
  QCOMPARE(grid.view->selectedRow(), 0);
  QCOMPARE(deletes.count(), 0);
  QCOMPARE(edits.count(), 0);
  QVERIFY(!grid.view->contextMenu()->isVisible());
  QCOMPARE(grid.view->vOffset(), 0);
  QCOMPARE(grid.view->columnWidths()[0], 50);
}

void TestListView::disabledLooksTheSame() {
  Grid grid(30);
  QTest::mouseClick(grid.view->surface(), Qt::LeftButton, {}, QPoint(100, 2 * 17 + 3));
  const QImage enabled = grid.image();
  grid.view->setEnabled(false);  // while a row is edited
  const QImage disabled = grid.image();
  const QRgb line = enabled.pixel(50, 25 + 17 + 16);
  QCOMPARE(disabled.pixel(50, 25 + 17 + 16), line);       // a separator
  QCOMPARE(disabled.pixel(0, 10), enabled.pixel(0, 10));  // the Reel header's border
  QVERIFY(disabled == enabled);
}

// ---- scroll bars ----------------------------------------------------------------------------

void TestListView::defaultGeometry() {
  Grid grid(3);
  QCOMPARE(grid.view->size(), QSize(513, 249));
  QCOMPARE(grid.view->gridWidth(), 483);
  const int lefts[] = {0, 50, 122, 210, 298, 386};
  for (int i = 0; i < ListView::kColumns; ++i) {
    QCOMPARE(grid.view->columnLeft(i), lefts[i]);
    QCOMPARE(grid.header(i)->geometry(), QRect(lefts[i], 0, ListView::kDefaultWidths[i], 23));
  }
  QCOMPARE(grid.view->surface()->geometry(), QRect(0, 25, 485, 3 * 17 + 2));
  QCOMPARE(grid.part("Pic2")->geometry(), QRect(0, 0, 485, 25));
  QCOMPARE(grid.vbar()->geometry(), QRect(485, 0, 27, 249));
  QCOMPARE(grid.hbar()->geometry(), QRect(0, 221, 486, 27));
  QCOMPARE(grid.header(1)->toolTip(), QString("Имя клипа"));
  QCOMPARE(grid.header(5)->toolTip(), QString("Коментарий"));
  QCOMPARE(grid.part("Pic2")->cursor().shape(), Qt::SizeHorCursor);
  QVERIFY(grid.hbar()->isHidden());  // h = 485 - 486 = -1
  QCOMPARE(grid.view->hRange(), 0);

  // The separators, one pixel wide, in a row that is not selected.
  const QImage image = grid.image();
  const QRgb line = grid.view->surface()->palette().color(QPalette::WindowText).rgb();
  for (int x : {50, 122, 210, 298, 386, 483}) {
    QCOMPARE(image.pixel(x, 25 + 17 + 16), line);
    QVERIFY(image.pixel(x + 1, 25 + 17 + 16) != line);
  }
}

void TestListView::widerColumnShowsHorizontalBar() {
  Grid grid(3);
  auto widths = ListView::kDefaultWidths;
  widths[2] += 2;
  grid.view->setColumnWidths(widths);
  grid.view->layoutColumns();
  grid.view->placeSelection();
  QCOMPARE(grid.view->surface()->width(), 487);
  QVERIFY(!grid.hbar()->isHidden());
  QCOMPARE(grid.view->hRange(), 1);
  QCOMPARE(grid.part("Pic2")->width(), 487);
}

void TestListView::coverWhileRowsFit_data() {
  QTest::addColumn<int>("clips");
  QTest::addColumn<bool>("covered");
  QTest::addColumn<int>("range");
  QTest::addColumn<int>("afterDownArrow");
  QTest::newRow("11 clips fit") << 11 << true << 0 << 0;
  QTest::newRow("12 clips scroll") << 12 << false << 9 << 9;
}

void TestListView::coverWhileRowsFit() {
  QFETCH(int, clips);
  QFETCH(bool, covered);
  QFETCH(int, range);
  QFETCH(int, afterDownArrow);
  Grid grid(clips);
  QCOMPARE(grid.part("zakr1")->isHidden(), !covered);
  QCOMPARE(grid.view->vRange(), range);
  grid.pressVertical(240);
  QCOMPARE(grid.view->vOffset(), afterDownArrow);
  QCOMPARE(grid.view->surface()->y(), 25 - afterDownArrow);
  grid.pressVertical(100);  // the track
  QCOMPARE(grid.view->vThumbTop(), covered ? 25 : 85);
}

void TestListView::workedExample() {
  Grid grid(30);
  QCOMPARE(grid.view->surface()->height(), 512);
  QCOMPARE(grid.view->vRange(), 315);
  const int redraws = grid.view->redrawCount();
  for (int i = 0; i < 3; ++i) grid.pressVertical(240);
  QCOMPARE(grid.view->vOffset(), 51);
  QCOMPARE(grid.view->vThumbTop(), 51);
  QCOMPARE(grid.view->surface()->pos(), QPoint(0, 25 - 51));
  QCOMPARE(grid.view->redrawCount(), redraws);  // scrolling only moves the surface
  grid.view->redrawGrid();
  QCOMPARE(grid.view->vOffset(), 49);
  grid.pressVertical(100);
  QCOMPARE(grid.view->vThumbTop(), 85);
  QCOMPARE(grid.view->vOffset(), 114);
  grid.view->scrollToEnd();
  QCOMPARE(grid.view->vThumbTop(), 191);
  QCOMPARE(grid.view->vOffset(), 315);
  QCOMPARE(grid.view->surface()->y(), 25 - 315);
}

void TestListView::scrollToEndShowsLastRow_data() {
  QTest::addColumn<int>("clips");
  QTest::newRow("30 clips") << 30;
  // Lengths whose range, divided in floating point, lands a hair below the end of the track.
  QTest::newRow("35 clips") << 35;
  QTest::newRow("326 clips") << 326;
  QTest::newRow("335 clips") << 335;
}

void TestListView::scrollToEndShowsLastRow() {
  QFETCH(int, clips);
  Grid grid(clips);
  const int range = clips * 17 + 2 - 197;
  QCOMPARE(grid.view->vRange(), range);
  grid.view->scrollToEnd();
  QCOMPARE(grid.view->vThumbTop(), 191);
  QCOMPARE(grid.view->vOffset(), range);
  grid.view->redrawGrid();  // the thumb governs: the end stays the end
  QCOMPARE(grid.view->vOffset(), range);
  QVERIFY(countColour(grid.image(), rowArea(clips - 1, range, 3, 49), kText) > 0);
}

void TestListView::upArrowStopsAtTop() {
  Grid grid(105);  // vRange 1590: the first track pixel is worth 10
  grid.pressVertical(41);
  QCOMPARE(grid.view->vThumbTop(), 26);
  QCOMPARE(grid.view->vOffset(), 10);
  grid.pressVertical(5);
  QCOMPARE(grid.view->vOffset(), 0);
  QCOMPARE(grid.view->vThumbTop(), 25);
  QCOMPARE(grid.view->surface()->y(), 25);
}

void TestListView::downArrowStopsAtRange() {
  Grid grid(30);
  grid.view->scrollToEnd();
  grid.pressVertical(240);
  QCOMPARE(grid.view->vOffset(), 315);
  // Between the zones a press does nothing.
  grid.pressVertical(221);
  grid.pressVertical(222);
  QCOMPARE(grid.view->vOffset(), 315);
  QCOMPARE(grid.view->vThumbTop(), 191);
}

void TestListView::trackPressEnds_data() {
  QTest::addColumn<int>("y");
  QTest::addColumn<int>("thumb");
  QTest::addColumn<int>("offset");
  QTest::newRow("near the top scrolls to the top") << 30 << 25 << 0;
  QTest::newRow("near the bottom") << 220 << 191 << 315;
}

void TestListView::trackPressEnds() {
  QFETCH(int, y);
  QFETCH(int, thumb);
  QFETCH(int, offset);
  Grid grid(30);
  grid.pressVertical(100);
  QCOMPARE(grid.view->vOffset(), 114);
  grid.pressVertical(y);
  QCOMPARE(grid.view->vThumbTop(), thumb);
  QCOMPARE(grid.view->vOffset(), offset);
}

void TestListView::thumbDragFollowsPointer() {
  Grid grid(30);
  QWidget* bar = grid.vbar();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(12, 40));  // thumb at 25
  QCOMPARE(bar->cursor().shape(), Qt::SizeVerCursor);
  QTest::mouseMove(bar, QPoint(12, 100));
  QCOMPARE(grid.view->vThumbTop(), 85);
  QCOMPARE(grid.view->vOffset(), 114);
  // Past the end of the track and back: the thumb starts back at once.
  QTest::mouseMove(bar, QPoint(12, 400));
  QCOMPARE(grid.view->vThumbTop(), 191);
  QCOMPARE(grid.view->vOffset(), 315);
  QTest::mouseMove(bar, QPoint(12, 390));
  QCOMPARE(grid.view->vThumbTop(), 181);
  QTest::mouseMove(bar, QPoint(12, -300));
  QCOMPARE(grid.view->vThumbTop(), 25);
  QCOMPARE(grid.view->vOffset(), 0);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(12, -300));
  QCOMPARE(bar->cursor().shape(), Qt::ArrowCursor);
  QVERIFY(grid.view->surface()->hasFocus());
  QTest::mouseMove(bar, QPoint(12, 150));  // no button held: nothing moves
  QCOMPARE(grid.view->vThumbTop(), 25);
}

void TestListView::horizontalRightEnd() {
  auto widths = ListView::kDefaultWidths;
  widths[5] += 301;  // surface 786 wide: hRange 300
  {
    Grid grid(3, widths);
    QCOMPARE(grid.view->hRange(), 300);
    QWidget* bar = grid.hbar();
    QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 12));
    QCOMPARE(grid.view->hThumbLeft(), 25);
    QCOMPARE(bar->cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(bar, QPoint(40 + 404, 12));
    QCOMPARE(grid.view->hThumbLeft(), 429);
    QCOMPARE(grid.view->hOffset(), 301);  // rounded(300 / 403 * 404)
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40 + 404, 12));
    QCOMPARE(grid.view->surface()->x(), -301);
    QCOMPARE(grid.part("Pic2")->x(), -301);
  }
  {
    Grid grid(3, widths);
    QTest::mouseClick(grid.hbar(), Qt::LeftButton, {}, QPoint(457, 12));
    QCOMPARE(grid.view->hThumbLeft(), 428);
    QCOMPARE(grid.view->hOffset(), 300);
    // The arrows: right stops at hRange, left steps back 17 and stops at 0.
    QTest::mouseClick(grid.hbar(), Qt::LeftButton, {}, QPoint(470, 12));
    QCOMPARE(grid.view->hOffset(), 300);
    QTest::mouseClick(grid.hbar(), Qt::LeftButton, {}, QPoint(5, 12));
    QCOMPARE(grid.view->hOffset(), 283);
    QCOMPARE(grid.part("Pic2")->x(), -283);
    QCOMPARE(grid.view->hThumbLeft(), 25 + 283 * 404 / 300);
  }
}

void TestListView::horizontalThumbStaysOnTrack_data() {
  QTest::addColumn<QString>("step");
  QTest::newRow("clips added one after another") << "scroll to end";
  QTest::newRow("vertical arrow, then a sort") << "down arrow";
  QTest::newRow("wheel, then a sort") << "wheel";
}

// After a drag to the right end the offset lies one past hRange; placing the thumbs from it
// must not push the thumb past the end of its track, or every redraw would scroll further.
void TestListView::horizontalThumbStaysOnTrack() {
  QFETCH(QString, step);
  auto widths = ListView::kDefaultWidths;
  widths[5] += 301;  // hRange 300
  Grid grid(30, widths);
  QWidget* bar = grid.hbar();
  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(40, 12));
  QTest::mouseMove(bar, QPoint(40 + 404, 12));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(40 + 404, 12));
  QCOMPARE(grid.view->hThumbLeft(), 429);
  QCOMPARE(grid.view->hOffset(), 301);
  for (int i = 0; i < 5; ++i) {
    if (step == "scroll to end") {
      grid.view->scrollToEnd();
    } else if (step == "down arrow") {
      grid.pressVertical(240);
    } else {
      wheel(grid.view->surface(), -120);
    }
    grid.view->redrawGrid();
    QCOMPARE(grid.view->hThumbLeft(), 429);
    QCOMPARE(grid.view->hOffset(), 301);
    QCOMPARE(grid.view->surface()->x(), -301);
  }
  // The thumb is drawn whole, left of the right arrow at 459.
  const QImage image = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QCOMPARE(image.pixel(459 + 12, 12), kArrow);
  QCOMPARE(image.pixel(429 + 15, 12), kThumb);
}

void TestListView::quickSecondPressStepsOnce_data() {
  QTest::addColumn<QString>("bar");
  QTest::addColumn<QPoint>("at");  // in the bar
  QTest::addColumn<int>("vOffset");
  QTest::addColumn<int>("hOffset");
  QTest::newRow("down arrow") << "VSCROL" << QPoint(12, 240) << 2 * 17 << 0;
  QTest::newRow("right arrow") << "HSCROL" << QPoint(470, 12) << 0 << 2 * 17;
}

// A double-click is two presses, as the platform delivers them: each steps once.
void TestListView::quickSecondPressStepsOnce() {
  QFETCH(QString, bar);
  QFETCH(QPoint, at);
  QFETCH(int, vOffset);
  QFETCH(int, hOffset);
  auto widths = ListView::kDefaultWidths;
  widths[5] += 301;  // hRange 300
  Grid grid(30, widths);
  QWidget* target = grid.part(qPrintable(bar));
  QTest::mouseDClick(grid.view->windowHandle(), Qt::LeftButton, {},
                     target->mapTo(grid.view.get(), at));
  QCOMPARE(grid.view->vOffset(), vOffset);
  QCOMPARE(grid.view->hOffset(), hOffset);
}

void TestListView::rightButtonPressesBars() {
  Grid grid(30);
  grid.pressVertical(240, Qt::RightButton);
  QCOMPARE(grid.view->vOffset(), 17);
  grid.pressVertical(100, Qt::MiddleButton);
  QCOMPARE(grid.view->vThumbTop(), 85);
  grid.pressVertical(5, Qt::RightButton);
  QCOMPARE(grid.view->vOffset(), 114 - 17);
  QVERIFY(!grid.view->contextMenu()->isVisible());
}

void TestListView::pressedPartOrangeUntilRelease() {
  Grid grid(30);
  QWidget* bar = grid.vbar();
  QWidget* surface = grid.view->surface();
  grid.header(0)->setFocus();
  QVERIFY(!surface->hasFocus());
  const QPoint down(12, 233);
  QTest::mousePress(bar, Qt::LeftButton, {}, down);
  QCOMPARE(bar->grab().toImage().pixel(down), kPressed);
  QCOMPARE(bar->grab().toImage().pixel(12, 12), kArrow);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, down);
  QCOMPARE(bar->grab().toImage().pixel(down), kArrow);
  QVERIFY(surface->hasFocus());

  QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(12, 100));
  QCOMPARE(bar->grab().toImage().pixel(12, 85 + 15), kPressed);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(12, 100));
  QCOMPARE(bar->grab().toImage().pixel(12, 85 + 15), kThumb);
}

// ---- headers --------------------------------------------------------------------------------

void TestListView::headerDrag_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<int>("stored");
  QTest::addColumn<QList<int>>("moves");  // pointer x of each move after a press at x = 5
  QTest::addColumn<Qt::MouseButton>("button");
  QTest::addColumn<int>("width");

  QTest::newRow("reel 30 to the right") << 0 << 50 << QList<int>{35} << Qt::LeftButton << 80;
  QTest::newRow("narrower than 50 stops at 50")
      << 1 << 72 << QList<int>{-90} << Qt::LeftButton << 50;
  QTest::newRow("wider than 300 stops at 300")
      << 2 << 88 << QList<int>{400} << Qt::LeftButton << 300;
  QTest::newRow("back from the limit at once")
      << 2 << 88 << QList<int>{400, 390} << Qt::LeftButton << 290;
  QTest::newRow("stored 400 limited by a move without movement")
      << 3 << 400 << QList<int>{5} << Qt::LeftButton << 300;
  QTest::newRow("stored 20 limited by a move without movement")
      << 4 << 20 << QList<int>{5} << Qt::LeftButton << 50;
  QTest::newRow("right button drags too") << 5 << 97 << QList<int>{30} << Qt::RightButton << 122;
  QTest::newRow("several moves add up")
      << 0 << 50 << QList<int>{15, 30, 45} << Qt::MiddleButton << 90;
}

void TestListView::headerDrag() {
  QFETCH(int, column);
  QFETCH(int, stored);
  QFETCH(QList<int>, moves);
  QFETCH(Qt::MouseButton, button);
  QFETCH(int, width);
  auto widths = ListView::kDefaultWidths;
  widths[static_cast<size_t>(column)] = stored;
  Grid grid(3, widths);
  const int oldLefts[] = {grid.view->columnLeft(0), grid.view->columnLeft(1),
                          grid.view->columnLeft(2), grid.view->columnLeft(3),
                          grid.view->columnLeft(4), grid.view->columnLeft(5)};
  const int oldGrid = grid.view->gridWidth();
  QWidget* header = grid.header(column);
  QTest::mousePress(header, button, {}, QPoint(5, 10));
  QCOMPARE(header->grab().toImage().pixel(2, 2), kPressed);
  for (int x : moves) QTest::mouseMove(header, QPoint(x, 10));
  const int growth = width - stored;
  QCOMPARE(grid.view->columnWidths()[static_cast<size_t>(column)], width);
  QCOMPARE(header->width(), width);
  for (int i = 0; i < ListView::kColumns; ++i) {
    QCOMPARE(grid.view->columnLeft(i), oldLefts[i] + (i > column ? growth : 0));
  }
  QCOMPARE(grid.view->gridWidth(), oldGrid + growth);
  // The surface takes the new width only at the release.
  QCOMPARE(grid.view->surface()->width(), oldGrid + 2);
  QTest::mouseRelease(header, button, {}, QPoint(moves.last(), 10));
  grid.view->contextMenu()->hide();
  QCOMPARE(header->grab().toImage().pixel(2, 2), kGridLine);
  QCOMPARE(grid.view->surface()->width(), oldGrid + growth + 2);
  QCOMPARE(grid.view->selectionBar().width(), oldGrid + growth - 2);
  QCOMPARE(grid.part("Pic2")->width(), oldGrid + growth + 2);
  QVERIFY(grid.view->surface()->hasFocus());
}

void TestListView::headerDragMovesLinesNotRows() {
  Grid grid(3);
  rename(grid.document, 1, "R", grid.list[1].name());
  grid.view->redrawGrid();
  const QRect nameStart = rowArea(1, 0, 51, 79);  // where row 1's name begins
  QVERIFY(countColour(grid.image(), nameStart, kText) > 0);
  QWidget* header = grid.header(0);
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseMove(header, QPoint(50, 10));
  QImage during = grid.image();
  QCOMPARE(grid.view->columnLeft(1), 80);
  QVERIFY(countColour(during, nameStart, kText) > 0);  // the text stays where it was drawn
  const QRgb line = grid.view->surface()->palette().color(QPalette::WindowText).rgb();
  QCOMPARE(during.pixel(80, 25 + 17 + 16), line);  // the separator has moved
  QVERIFY(during.pixel(50, 25 + 17 + 16) != line);
  QCOMPARE(during.pixel(60, 1), kPressed);  // the pressed Reel header covers the old edge
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(50, 10));
  const QImage after = grid.image();
  QCOMPARE(countColour(after, nameStart, kText), 0);
  QVERIFY(countColour(after, rowArea(1, 0, 83, 121), kText) > 0);
}

void TestListView::headerDragBackToSameWidthRedrawsNothing() {
  Grid grid(3);
  const int redraws = grid.view->redrawCount();
  QWidget* header = grid.header(1);
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseMove(header, QPoint(60, 10));
  QTest::mouseMove(header, QPoint(20, 10));
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(20, 10));
  QCOMPARE(grid.view->columnWidths()[1], 72);
  QCOMPARE(grid.view->redrawCount(), redraws);
  QTest::mousePress(header, Qt::LeftButton, {}, QPoint(20, 10));
  QTest::mouseMove(header, QPoint(21, 10));
  QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(21, 10));
  QCOMPARE(grid.view->redrawCount(), redraws + 1);
}

// ---- wheel ----------------------------------------------------------------------------------

void TestListView::wheelScrollsThreeRows() {
  Grid grid(30);
  QWidget* surface = grid.view->surface();
  wheel(surface, -120);
  QCOMPARE(grid.view->vOffset(), 51);
  QCOMPARE(grid.view->vThumbTop(), 51);
  QCOMPARE(surface->y(), 25 - 51);
  wheel(surface, -60);  // half a notch waits for the other half
  QCOMPARE(grid.view->vOffset(), 51);
  wheel(surface, -60);
  QCOMPARE(grid.view->vOffset(), 102);
  for (int i = 0; i < 10; ++i) wheel(surface, -120);
  QCOMPARE(grid.view->vOffset(), 315);
  QCOMPARE(grid.view->vThumbTop(), 191);
  wheel(grid.vbar(), 240);
  QCOMPARE(grid.view->vOffset(), 315 - 102);
  for (int i = 0; i < 10; ++i) wheel(surface, 120);
  QCOMPARE(grid.view->vOffset(), 0);
  QCOMPARE(grid.view->vThumbTop(), 25);
}

// ---- what the grid shows --------------------------------------------------------------------

void TestListView::renderedGrid() {
  Grid grid(3);
  rename(grid.document, 1, "WWWWWWWWWW", "clip1");  // far wider than the 50-pixel Reel column
  grid.view->redrawGrid();
  QTest::mouseClick(grid.view->surface(), Qt::LeftButton, {}, QPoint(200, 2 * 17 + 4));
  const QImage image = grid.image();

  // Grid lines: row 1's top line, the side lines, the closing line at 3 * 17 - 1.
  QCOMPARE(image.pixel(10, 25 + 17), kGridLine);
  QCOMPARE(image.pixel(0, 25 + 20), kGridLine);
  QCOMPARE(image.pixel(482, 25 + 20), kGridLine);
  QCOMPARE(image.pixel(10, 25 + 50), kGridLine);
  QCOMPARE(image.pixel(10, 25 + 52), kFrame);  // the margin below the grid

  // Row 1's reel reaches its column's edge and stops there.
  QVERIFY(countColour(image, rowArea(1, 0, 40, 49), kText) > 0);
  QCOMPARE(countColour(image, rowArea(1, 0, 50, 52), kText), 0);
  // Texts begin 3 pixels inside the column and below the grid line.
  QCOMPARE(countColour(image, rowArea(0, 0, 1, 2), kText), 0);
  QCOMPARE(countColour(image, QRect(0, 25 + 17, 483, 1), kText), 0);

  // Row 2 is selected: inverted background, blue text, its last pixel line untouched.
  const QRect bar = rowArea(2, 0, 1, 481);
  QCOMPARE(image.pixel(470, 25 + 2 * 17 + 8), kInvertedFrame);
  QVERIFY(countColour(image, bar, kInvertedText) > 0);
  QCOMPARE(countColour(image, bar, kText), 0);
  QCOMPARE(image.pixel(470, 25 + 2 * 17 + 16), kGridLine);  // the closing line
  QCOMPARE(image.pixel(0, 25 + 2 * 17 + 8), kGridLine);
}

// An "&" in a clip's text is a character like any other: the cell shows exactly what the
// same text drawn plainly (no shortcut marks) in the grid's font shows.
void TestListView::textsDrawnAsTheyAre_data() {
  QTest::addColumn<int>("column");
  QTest::addColumn<QString>("text");
  QTest::newRow("name with a spaced ampersand") << 1 << QStringLiteral("A & B");
  QTest::newRow("name with ampersands before letters") << 1 << QStringLiteral("a&b&c");
  QTest::newRow("name with a doubled ampersand") << 1 << QStringLiteral("a&&b");
  QTest::newRow("name ending in an ampersand") << 1 << QStringLiteral("Tom&");
  QTest::newRow("reel") << 0 << QStringLiteral("R&D");
  QTest::newRow("comment") << 5 << QStringLiteral("Звук & свет");
}

void TestListView::textsDrawnAsTheyAre() {
  QFETCH(int, column);
  QFETCH(QString, text);
  Grid grid(3);
  // Row 0 holds the text; row 1 the same cell empty, the ground to draw it on plainly.
  const ClipRecord& c = grid.list[0];
  ClipRecord shown(c.reel(), c.name(), c.inPoint(), c.outPoint(), c.comment());
  const std::string utf8 = text.toStdString();
  if (column == 0) shown = ClipRecord(utf8, c.name(), c.inPoint(), c.outPoint(), c.comment());
  if (column == 1) shown = ClipRecord(c.reel(), utf8, c.inPoint(), c.outPoint(), c.comment());
  if (column == 5) shown = ClipRecord(c.reel(), c.name(), c.inPoint(), c.outPoint(), utf8);
  grid.document.apply(Change::rowReplaced(0, shown));
  const ClipRecord& d = grid.list[1];
  grid.document.apply(
      Change::rowReplaced(1, ClipRecord(column == 0 ? "" : d.reel(), column == 1 ? "" : d.name(),
                                        d.inPoint(), d.outPoint(), "")));
  grid.view->redrawGrid();
  QTest::mouseClick(grid.view->surface(), Qt::LeftButton, {}, QPoint(200, 2 * 17 + 4));
  const QImage image = grid.image();

  const int left = grid.view->columnLeft(column) + 3;
  const int right = grid.view->columnLeft(column + 1);   // the cell's right edge, excluded
  const QRect cell(left, 25 + 1, right - left, 15);      // row 0's text lines
  QImage expected = image.copy(cell.translated(0, 17));  // row 1's empty cell
  {
    QPainter painter(&expected);
    QFont font = marnock::msSansSerif(9.75, true);
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(QColor(kText));
    painter.drawText(QRect(0, 0, cell.width(), 2 * 17 - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  const QImage drawn = image.copy(cell);
  QVERIFY(countColour(drawn, drawn.rect(), kText) > 0);
  for (int y = 0; y < cell.height(); ++y) {
    for (int x = 0; x < cell.width(); ++x) {
      QVERIFY2(drawn.pixel(x, y) == expected.pixel(x, y),
               qPrintable(QStringLiteral("pixel %1,%2 of the cell").arg(x).arg(y)));
    }
  }
}

void TestListView::rowChangedInPlaceShowsAfterRedraw() {
  Grid grid(3);
  const QRect reel = rowArea(1, 0, 3, 49);
  QVERIFY(countColour(grid.image(), reel, kText) > 0);
  rename(grid.document, 1, "", "WWWWWWWWWWWWWWWWWWWW");
  grid.view->redrawGrid();  // as after an edit or a sort
  const QImage image = grid.image();
  QCOMPARE(countColour(image, reel, kText), 0);
  QVERIFY(countColour(image, rowArea(1, 0, 110, 121), kText) > 0);
  QCOMPARE(countColour(image, rowArea(1, 0, 122, 124), kText), 0);
}

void TestListView::fullListReachesLastRow() {
  Grid grid(marnock::kMaxClips);
  const int height = marnock::kMaxClips * 17 + 2;
  QCOMPARE(grid.view->surface()->height(), height);
  QCOMPARE(grid.view->vRange(), height - 197);
  QCOMPARE(grid.part("zakr1")->isHidden(), true);
  grid.view->scrollToEnd();
  QCOMPARE(grid.view->vThumbTop(), 191);
  QCOMPARE(grid.view->vOffset(), height - 197);
  grid.view->redrawGrid();
  QCOMPARE(grid.view->vOffset(), height - 197);
  const int vOffset = grid.view->vOffset();
  const QImage image = grid.image();
  const int last = marnock::kMaxClips - 1;
  QVERIFY(countColour(image, rowArea(last, vOffset, 3, 49), kText) > 0);
  QVERIFY(countColour(image, rowArea(last, vOffset, 125, 209), kText) > 0);
  QCOMPARE(image.pixel(10, 25 - vOffset + last * 17 + 16), kGridLine);  // closing line
  // The last row answers to the mouse and the keys.
  QTest::mouseClick(grid.view->surface(), Qt::LeftButton, {}, QPoint(100, last * 17 + 5));
  QCOMPARE(int(grid.view->selectedRow()), last);
  QTest::keyClick(grid.view->surface(), Qt::Key_Down);
  QCOMPARE(int(grid.view->selectedRow()), last);
  QTest::keyClick(grid.view->surface(), Qt::Key_Up);
  QCOMPARE(int(grid.view->selectedRow()), last - 1);
  QCOMPARE(grid.view->selectionBar().top(), (last - 1) * 17 + 1);
  QCOMPARE(countColour(grid.image(), rowArea(last - 1, vOffset, 1, 481), kInvertedFrame) > 0, true);
}

namespace {
// Resident memory of this process in KiB, -1 where the system does not tell.
long residentKib() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toLong();
  }
  return -1;
}
}  // namespace

// Widths read from a damaged settings store can make the grid 196,602 pixels wide; what is
// kept of the painted rows must stay near the size of the frame, not of the grid.
void TestListView::widestColumnsKeepMemory() {
  std::array<int, ListView::kColumns> widths{};
  widths.fill(32767);
  const long before = residentKib();
  if (before < 0) QSKIP("no /proc/self/status");
  Grid grid(30, widths);
  QCOMPARE(grid.view->gridWidth(), 6 * 32767);
  QImage image = grid.image();
  QVERIFY(countColour(image, rowArea(3, 0, 3, 200), kText) > 0);
  // Sideways to the Name column, which begins 32,767 pixels in.
  QTest::mouseClick(grid.hbar(), Qt::LeftButton, {}, QPoint(107, 12));
  const int nameText = 32767 + 3 - grid.view->hOffset();
  QVERIFY(nameText > 0 && nameText < 400);
  image = grid.image();
  QCOMPARE(countColour(image, rowArea(3, 0, 0, nameText - 1), kText), 0);
  QVERIFY(countColour(image, rowArea(3, 0, nameText, nameText + 60), kText) > 0);
  QTest::mouseClick(grid.hbar(), Qt::LeftButton, {}, QPoint(457, 12));  // the right end
  for (int i = 0; i < 12; ++i) grid.pressVertical(240);
  image = grid.image();
  QCOMPARE(grid.view->hOffset(), grid.view->hRange());
  QCOMPARE(image.pixel(481, 25 - grid.view->vOffset() + 20 * 17 + 8), kFrame);
  QCOMPARE(image.pixel(483, 25 - grid.view->vOffset() + 20 * 17 + 8), kGridLine);
  QVERIFY2(residentKib() - before < 64 * 1024,
           qPrintable(QString("grew by %1 KiB").arg(residentKib() - before)));
}

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
