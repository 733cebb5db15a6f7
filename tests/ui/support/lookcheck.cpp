/*
 * Judges a window by its geometry, its palettes and a rendered picture of its push buttons, and
 * turns each departure from the program's look into a line of text. lookFaults checks the window
 * itself first, then walks its visible direct children with checks chosen by widget class, and
 * last compares those children in pairs. The helpers answer yes or no or add lines to the same
 * list, so one call can report many faults. Sizes, masks and positions are read as they stand, so
 * the window must be laid out before the call.
 */
#include "lookcheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

#include "app/colours.h"

namespace marnock::testing {

namespace {

// The class name stands in for a missing object name, so a fault line still tells what kind of
// control it means.
QString nameOf(const QWidget* widget) {
  return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                        : widget->objectName();
}

// The caller passes the roles because each class paints from its own pair: Window and WindowText
// for a label, Button and ButtonText for a push button, Base and Text for a line edit or list.
bool isFieldColoured(const QPalette& colours, QPalette::ColorRole back, QPalette::ColorRole text) {
  return colours.color(back) == QColor(colours::kField) &&
         colours.color(text) == QColor(colours::kFieldText);
}

// Only the four corner pixels are tested, which is enough for a rounded rectangle, as it has no
// dents. QRect's right and bottom are the last pixels inside, so a place ending flush with the
// mask still passes.
bool inShape(const QWidget& window, const QRect& place) {
  const QRegion shape = window.mask();
  return shape.contains(place.topLeft()) && shape.contains(place.topRight()) &&
         shape.contains(place.bottomLeft()) && shape.contains(place.bottomRight());
}

/// Where label's text is drawn, in window coordinates; empty without a text.
QRect labelTextPlace(const QLabel* label, const QWidget& window, QStringList& faults) {
  const QString text = label->text();
  if (text.isEmpty()) return {};
  const QFontMetrics metrics(label->font());
  const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                    -label->margin(), -label->margin());
  QSize size;
  if (label->wordWrap()) {
    // More lines cannot help a single word that is too wide, so words are measured apart from the
    // height check below.
    for (const QString& word :
         text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (metrics.horizontalAdvance(word) > room.width())
        faults << QStringLiteral("%1: the word \"%2\" is wider than its place")
                      .arg(nameOf(label), word);
    if (label->heightForWidth(label->width()) > label->height())
      faults << QStringLiteral("%1: its lines need %2 px, it has %3")
                    .arg(nameOf(label))
                    .arg(label->heightForWidth(label->width()))
                    .arg(label->height());
    // Where each wrapped line ends is not measured, so wrapped text counts as filling its whole
    // room.
    size = QSize(room.width(), label->height());
  } else {
    // indent() is -1 when Qt is to choose it; max keeps that from taking a pixel off the width.
    size = QSize(metrics.horizontalAdvance(text) + std::max(label->indent(), 0), metrics.height());
    if (size.width() > room.width())
      faults << QStringLiteral("%1: \"%2\" needs %3 px, it has %4")
                    .arg(nameOf(label), text)
                    .arg(size.width())
                    .arg(room.width());
  }
  // A text 100 px wide, centred in a room of 300, starts 100 px from the room's left. Bounding the
  // size keeps a text already reported as too wide from being placed outside its room.
  const QRect drawn = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                          size.boundedTo(room.size()), room);
  return QRect(label->mapTo(&window, drawn.topLeft()), drawn.size());
}

}  // namespace

/// Whether the control's face, drawn, is nearer the field's teal than white: sampled a
/// quarter of the way in from its left, a few pixels below its top, away from its text.
bool drawnTeal(QWidget& control) {
  // grab() paints the control through its style, so the pixels show what the palette alone cannot.
  const QImage face = control.grab().toImage();
  if (face.isNull()) return false;
  const QColor at = face.pixelColor(face.width() / 4, std::min(5, face.height() - 1));
  // White fails all three limits and yellow fails on red and green, while a teal of 0, 128, 128
  // passes with some slack for shading.
  return at.red() < 100 && at.green() < 200 && at.blue() < 200;
}

QStringList lookFaults(const QWidget& window) {
  QStringList faults;
  if (!window.windowFlags().testFlag(Qt::FramelessWindowHint))
    faults << QStringLiteral("the window has the platform's frame");
  // The empty mask is tested by itself because it contains no point: the corner tests alone would
  // pass a window that was never cut.
  if (window.mask().isEmpty() || window.mask().contains(QPoint(0, 0)) ||
      window.mask().contains(QPoint(window.width() - 1, window.height() - 1)))
    faults << QStringLiteral("the window is not cut to its rounded shape");
  if (window.palette().color(QPalette::Window) != QColor(colours::kWindow) ||
      !window.autoFillBackground())
    faults << QStringLiteral("the window is not orange");
  const auto* caption = window.findChild<QLabel*>(QStringLiteral("Label2"));
  if (caption == nullptr || caption->text() != window.windowTitle() ||
      caption->palette().color(QPalette::WindowText) != QColor(Qt::white))
    faults << QStringLiteral("no white caption reading \"%1\"").arg(window.windowTitle());

  QList<QWidget*> controls;
  // Direct children only: the inner parts of a list, such as its viewport, lie over their owner
  // and would count as overlaps.
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // isVisibleTo works even before the window is shown. Menus and dialogs can be children by
    // ownership, yet stand on the screen as windows of their own, so they are skipped.
    if (!child->isVisibleTo(&window) || child->isWindow()) continue;
    controls << child;
    const QString name = nameOf(child);
    const QFont font = child->font();
    const bool showsText = qobject_cast<QProgressBar*>(child) == nullptr;
    // family() is the name asked for, not the font the system found, so the check also holds where
    // that font is not installed.
    if (showsText && (font.family() != QStringLiteral("MS Sans Serif") || !font.bold()))
      faults << QStringLiteral("%1: not in bold \"MS Sans Serif\"").arg(name);
    QRect place = child->geometry();
    if (auto* label = qobject_cast<QLabel*>(child)) {
      if (label->autoFillBackground() &&
          !isFieldColoured(label->palette(), QPalette::Window, QPalette::WindowText))
        faults << QStringLiteral("%1: a field not teal with yellow text").arg(name);
      // An unfilled label shows nothing but its text, so only the text has to lie in the shape. A
      // filled one shows its whole rectangle, and the helper is called just for the faults it
      // adds.
      if (!label->autoFillBackground())
        place = labelTextPlace(label, window, faults);
      else
        labelTextPlace(label, window, faults);
    } else if (auto* button = qobject_cast<QPushButton*>(child)) {
      if (!isFieldColoured(button->palette(), QPalette::Button, QPalette::ButtonText))
        faults << QStringLiteral("%1: a button not teal with yellow text").arg(name);
      // Drawn so, too: a platform style may paint a button its own way, whatever its palette
      // says (the Windows one paints it white, the yellow text then unreadable).
      if (!drawnTeal(*button)) faults << QStringLiteral("%1: a button not drawn teal").arg(name);
      const int room = button->width() -
                       2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
      if (button->fontMetrics().horizontalAdvance(button->text()) > room)
        faults << QStringLiteral("%1: \"%2\" is wider than its button").arg(name, button->text());
    } else if (auto* check = qobject_cast<QCheckBox*>(child)) {
      // initFrom does not copy the text, so it is set by hand. The contents rectangle leaves out
      // the indicator, whose size depends on the style.
      QStyleOptionButton option;
      option.initFrom(check);
      option.text = check->text();
      const QRect text =
          check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
      if (check->fontMetrics().horizontalAdvance(check->text()) > text.width())
        faults << QStringLiteral("%1: \"%2\" is wider than its place").arg(name, check->text());
    } else if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      if (!isFieldColoured(edit->palette(), QPalette::Base, QPalette::Text))
        faults << QStringLiteral("%1: a field not teal with yellow text").arg(name);
      if (edit->fontMetrics().horizontalAdvance(edit->placeholderText()) > edit->width() - 8)
        faults << QStringLiteral("%1: its hint is wider than the box").arg(name);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(child)) {
      if (!isFieldColoured(view->palette(), QPalette::Base, QPalette::Text))
        faults << QStringLiteral("%1: a list not teal with yellow text").arg(name);
    } else if (auto* bar = qobject_cast<QProgressBar*>(child)) {
      if (bar->palette().color(QPalette::Base) != QColor(colours::kField))
        faults << QStringLiteral("%1: a bar not teal").arg(name);
    }
    if (!place.isEmpty() && !inShape(window, place))
      faults << QStringLiteral("%1: reaches outside the window's shape").arg(name);
  }
  // Starting j after i reports each pair once and never compares a control with itself. Whole
  // rectangles count here, even for labels; controls that merely touch, one ending at y 29 and the
  // next starting at 30, do not intersect.
  for (int i = 0; i < controls.size(); ++i)
    for (int j = i + 1; j < controls.size(); ++j)
      if (controls[i]->geometry().intersects(controls[j]->geometry()))
        faults << QStringLiteral("%1 and %2 lie over each other")
                      .arg(nameOf(controls[i]), nameOf(controls[j]));
  return faults;
}

// The result is null when nothing has the focus, so it needs a check before keys are sent to it.
QWidget* keysTarget(QWidget& window) {
#ifdef Q_OS_WIN
  return window.focusWidget();
#else
  (void)window;
  return QApplication::focusWidget();
#endif
}

}  // namespace marnock::testing
