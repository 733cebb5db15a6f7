#include "app/fonts.h"

#include <QStringList>

namespace marnock {

void installFontSubstitutes() {
  static const bool done = [] {
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                                QStringLiteral("DejaVu Sans")});
    return true;
  }();
  (void)done;
}

QFont msSansSerif(qreal pointSize, bool bold) {
  installFontSubstitutes();
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(pointSize);
  font.setBold(bold);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace marnock
