#pragma once
// The list frame Pic1: header strip with the six column headers, the list surface
// with its rows and selection bar, the two hand-drawn scroll bars and the context
// menu. It is a view of the open document: it paints the document's list (only what
// is visible), shows and moves the document's selectedRow, and redraws as the document
// tells it of changes.

// Qt's "slots" keyword macro would eat ClipList::slots() when a Qt header came first.
#pragma push_macro("slots")
#undef slots
#include <document/document.h>
#pragma pop_macro("slots")
#include <core/preferences.h>

#include <QFrame>
#include <array>
#include <cstdint>
#include <memory>

class QMenu;
class QRect;
class QWheelEvent;

namespace marnock {

class ListView : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kColumns = kColumnCount;
  static constexpr std::array<int, kColumns> kDefaultWidths = kDefaultColumnWidths;

  /// A view of document, which must outlive it.
  explicit ListView(Document& document, QWidget* parent = nullptr);
  ~ListView() override;

  /// The document's selectedRow: 0 at start; -1 after the last clip was deleted; may be
  /// clipCount after a press in the margin below the last row. Setting it places the bar.
  int16_t selectedRow() const;
  void setSelectedRow(int16_t row);

  /// Header widths zagolovok(0..5), in pixels (any value until a drag limits it).
  std::array<int, kColumns> columnWidths() const;
  /// Takes widths as stored (0 ... 32,767 pixels; beyond that they are brought to the
  /// nearer end); layoutColumns then places the columns.
  void setColumnWidths(const std::array<int, kColumns>& widths);
  /// Left edge of column 0 ... 5 on the surface, in pixels; column 6 gives gridWidth.
  int columnLeft(int column) const;
  int gridWidth() const;

  /// The grid operations of the main window.
  void layoutColumns();
  void placeSelection();
  void redrawGrid();
  /// layoutColumns, placeSelection and a redraw even when the size stayed.
  void refreshGrid();
  /// vOffset = vRange, placeThumbs, scrollFromThumbs (after an add).
  void scrollToEnd();
  /// Scrolls the least that shows row (0 ... 32,766) whole; nothing while all rows fit.
  void scrollToRow(int row);
  /// "Отменить" and "Повторить" of the context menu, greyed when false.
  void setUndoRedoEnabled(bool undo, bool redo);
  /// Ticks the language of "Язык / Language" the setting names ("ru", "en").
  void setLanguageChoice(const QString& language);

  int vOffset() const;
  int hOffset() const;
  int vRange() const;
  int hRange() const;

  /// The list surface Pic3 (takes the keyboard focus).
  QWidget* surface() const;
  /// The context menu menred1.
  QMenu* contextMenu() const;

  /// Top of the vertical thumb VDVCL in VSCROL, 25 ... 191 pixels.
  int vThumbTop() const;
  /// Left of the horizontal thumb HDVCL in HSCROL, 25 ... 429 pixels.
  int hThumbLeft() const;
  /// The selection bar rowsel1 in surface pixels (1, selectedRow * 17 + 1, gridWidth - 2, 15
  /// once placed).
  QRect selectionBar() const;
  /// How many times the whole surface was redrawn (redrawGrid) since construction.
  int redrawCount() const;

 signals:
  void deleteRequested();        ///< Delete key on the surface or "Удалить"
  void editRequested();          ///< double-click on the surface or "Редактировать"
  void sortRequested();          ///< "Сортировать"
  void aboutRequested();         ///< "О программе"
  void undoRequested();          ///< "Отменить"
  void redoRequested();          ///< "Повторить"
  void liveTimeCodeRequested();  ///< "Время с ленты…"
  void rateRequested();          ///< "Частота кадров…"
  void deckRequested();          ///< "Магнитофон…"
  void exportRequested();        ///< "Экспорт…"
  /// "Язык / Language": one of its languages chosen, by its setting text ("ru", "en").
  void languageRequested(const QString& language);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Private;
  std::unique_ptr<Private> d;
};

}  // namespace marnock
