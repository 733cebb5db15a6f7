#include "ui/main/pictures.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QScreen>
#ifdef MARNOCK_HAVE_QT_SVG
#include <QSvgRenderer>
#endif

namespace marnock {

namespace {

QString buttonPath(const QString& name) { return QStringLiteral(":/buttons/%1.svg").arg(name); }

QImage renderImage(const QString& path, QSize pixels) {
#ifdef MARNOCK_HAVE_QT_SVG
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image.size())));
  }
  return image;
#else
  // Smooth scaling averages the larger rendering down, so edges stay soft.
  const QImage rendering(path);
  if (rendering.isNull()) return {};
  return rendering.convertToFormat(QImage::Format_ARGB32_Premultiplied)
      .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
#endif
}

}  // namespace

// Renders through an image rather than straight into a pixmap so the result
// does not depend on the paint engine of the platform (offscreen in tests).
QPixmap renderPicture(const QString& path, QSize size, qreal devicePixelRatio) {
  if (size.isEmpty()) return {};
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  const QImage image = renderImage(path, size * ratio);
  if (image.isNull()) return {};
  QPixmap pixmap = QPixmap::fromImage(image);
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

namespace {

qreal screenRatio() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}

QIcon iconFrom(const QString& path) {
  QIcon icon;
  for (const int side : {16, 24, 32, 48, 64, 128, 256}) {
    const QPixmap pixmap = renderPicture(path, {side, side}, 1.0);
    if (!pixmap.isNull()) icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QPixmap picturePixmap(const QString& name, QSize size, qreal devicePixelRatio) {
  // Buttons swap pictures on every pointer move, so each rendering is kept for
  // the life of the application; the set of names and sizes is small and fixed.
  static QHash<QString, QPixmap> cache;
  // Pixmaps must go before the application object does; the routine runs once
  // per application, so it is registered again whenever the cache starts anew.
  if (cache.isEmpty()) qAddPostRoutine([] { cache.clear(); });
  const QString key = QStringLiteral("%1@%2x%3@%4")
                          .arg(name)
                          .arg(size.width())
                          .arg(size.height())
                          .arg(devicePixelRatio);
  const auto found = cache.constFind(key);
  if (found != cache.constEnd()) return *found;
  QPixmap pixmap = renderPicture(buttonPath(name), size, devicePixelRatio);
  cache.insert(key, pixmap);
  return pixmap;
}

bool pictureExists(const QString& name) { return QFile::exists(buttonPath(name)); }

QCursor marnockCursor(MarnockPointer which) {
  struct Pointer {
    const char* path;
    int hotX;
    int hotY;
    Qt::CursorShape fallback;
  };
  static const Pointer pointers[] = {
      {":/pointers/window.svg", 2, 2, Qt::ArrowCursor},
      {":/pointers/button.svg", 11, 1, Qt::PointingHandCursor},
      {":/pointers/timecode.svg", 16, 16, Qt::IBeamCursor},
      {":/pointers/calculator.svg", 2, 2, Qt::ArrowCursor},
  };
  const Pointer& pointer = pointers[static_cast<int>(which)];
  const QPixmap pixmap = renderPicture(QString::fromLatin1(pointer.path), {32, 32}, screenRatio());
  if (pixmap.isNull()) return QCursor(pointer.fallback);
  return QCursor(pixmap, pointer.hotX, pointer.hotY);
}

QIcon marnockIcon() { return iconFrom(QStringLiteral(":/icons/marnock.svg")); }

QIcon calculatorIcon() { return iconFrom(QStringLiteral(":/icons/calculator.svg")); }

}  // namespace marnock
