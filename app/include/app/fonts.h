#pragma once
// "MS Sans Serif" is asked for by name everywhere; where it is missing a close
// sans-serif that Debian provides stands in, so sizes and Cyrillic look right.

#include <QFont>

namespace marnock {

/// Registers the substitutes for "MS Sans Serif" (once per process).
void installFontSubstitutes();

/// "MS Sans Serif" at the given point size, bold or not.
QFont msSansSerif(qreal pointSize, bool bold = true);

}  // namespace marnock
