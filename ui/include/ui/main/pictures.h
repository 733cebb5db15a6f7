#pragma once
// The program's own artwork: the 50 × 50 button pictures, the mouse pointers and
// the window icons, all SVG files compiled in under ":/". A build without Qt's
// SVG module (Windows) compiles in, under the same names, images rendered from
// them at four times their size when it is built.

#include <QCursor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace marnock {

/// The custom mouse pointers. Hot spots, in pixels of the 32 × 32 image:
/// Window (2, 2) arrow tip; Button (11, 1) fingertip; TimeCode (16, 16) centre
/// of the I-beam; Calculator (2, 2) arrow tip.
enum class MarnockPointer { Window, Button, TimeCode, Calculator };

/// The picture ":/buttons/<name>.svg" (e.g. "new2", "save4") rendered at size
/// logical pixels times devicePixelRatio. Rendered pictures are kept, so asking
/// again is cheap. A null pixmap when there is no such picture.
QPixmap picturePixmap(const QString& name, QSize size = {50, 50}, qreal devicePixelRatio = 1.0);

/// The picture at path (":/about/image1.svg") rendered at size logical pixels
/// times devicePixelRatio (at most 4 without the SVG module, which scales a
/// rendering made at build time). A null pixmap when there is no such picture.
QPixmap renderPicture(const QString& path, QSize size, qreal devicePixelRatio = 1.0);

/// True when ":/buttons/<name>.svg" is compiled in.
bool pictureExists(const QString& name);

/// The pointer with its hot spot; the matching standard pointer when the image
/// is missing.
QCursor marnockCursor(MarnockPointer which);

/// The icon of the main window.
QIcon marnockIcon();

/// The icon of the calculator window.
QIcon calculatorIcon();

}  // namespace marnock
