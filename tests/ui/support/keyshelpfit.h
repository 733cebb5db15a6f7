#pragma once
// Whether the keys window reads at a glance in the language installed: it fits a 1280 x 800
// screen whole, and every text of it fits its place, inside its group's field, clear of
// every other text.

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QStringList>

#include "ui/main/keyshelp.h"

namespace marnock::testing {

/// What does not fit, one problem a line; empty when everything does.
inline QString keysHelpCrowding(const KeysHelp& help) {
  QStringList problems;
  if (help.width() > 1280 || help.height() > 800)
    problems << QStringLiteral("the window is %1 x %2").arg(help.width()).arg(help.height());
  const QList<QLabel*> labels = help.findChildren<QLabel*>();
  QList<QRect> places;
  for (const QLabel* label : labels) {
    const QRect place(label->mapTo(&help, QPoint(0, 0)), label->size());
    if (QFontMetrics(label->font()).horizontalAdvance(label->text()) > label->width())
      problems << QStringLiteral("\"%1\" is cut off").arg(label->text());
    if (!help.rect().contains(place))
      problems << QStringLiteral("\"%1\" leaves the window").arg(label->text());
    const auto* field = qobject_cast<const QFrame*>(label->parentWidget());
    if (field != nullptr && label->parentWidget() != &help &&
        !field->contentsRect().contains(label->geometry()))
      problems << QStringLiteral("\"%1\" leaves its field").arg(label->text());
    for (qsizetype i = 0; i < places.size(); ++i)
      if (places[i].intersects(place))
        problems << QStringLiteral("\"%1\" overlaps \"%2\"").arg(label->text(), labels[i]->text());
    places << place;
  }
  return problems.join(QLatin1Char('\n'));
}

}  // namespace marnock::testing
