#include "ui/about/form3.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "app/fonts.h"
#include "app/windowshape.h"
#include "marnock/version.h"
#include "app/colours.h"
#include "ui/main/pictures.h"

namespace marnock {

namespace {

constexpr int kWidth = 383;
constexpr int kHeight = 305;

struct Line {
  const char* name;
  int x;
  int y;
  int width;
  const char* text;
};

// The lines of the box, top to bottom. The credits speak of the project itself.
constexpr Line kLines[] = {
    {"Label1", 4, 10, 376, QT_TRANSLATE_NOOP("marnock::form3", "Программа Marnock V %1")},
    {"Label2", 4, 38, 374,
     QT_TRANSLATE_NOOP("marnock::form3", "предназначена для быстрого набивания")},
    {"Label3", 5, 63, 374, QT_TRANSLATE_NOOP("marnock::form3", "Time Code точек для последующего")},
    {"Label4", 4, 87, 374,
     QT_TRANSLATE_NOOP("marnock::form3", "использования в Adobe Premiere 5-6")},
    {"Label5", 4, 114, 374, QT_TRANSLATE_NOOP("marnock::form3", "Разработка: проект Marnock")},
    {"Label6", 4, 217, 374,
     QT_TRANSLATE_NOOP("marnock::form3", "Звук, графика и код — участники проекта")},
    {"Label7", 5, 249, 374, QT_TRANSLATE_NOOP("marnock::form3", "2026 · проект Marnock")},
    {"Label8", 6, 274, 374,
     QT_TRANSLATE_NOOP("marnock::form3", "Отзывы и вопросы — в трекер проекта")},
};

QLabel* addPicture(QWidget* box, const char* name, QRect place, const QString& path) {
  auto* image = new QLabel(box);
  image->setObjectName(QString::fromLatin1(name));
  image->setGeometry(place);
  image->setPixmap(renderPicture(path, place.size()));
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  return image;
}

// The outline of the box: the rounded rectangle (3, 22)-(387, 327) of the framed
// window with 80 x 80 corner ellipses. The client area starts at (3, 22), so in
// client pixels it runs from (0, 0) to (384, 305): one column past the right edge,
// exactly to the bottom edge.
QRegion outline() { return roundRectRegion(0, 0, kWidth + 1, kHeight, 80, 80); }

}  // namespace

// A dialog-type window owned by the main window: task bars leave such windows
// out (a utility window gets a button of its own on some X11 panels).
form3::form3(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("form3"));
  setWindowTitle(QStringLiteral("Dialog Caption"));
  setFixedSize(kWidth, kHeight);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(marnock::colours::kAbout));
  colours.setColor(QPalette::WindowText, QColor(marnock::colours::kFieldText));
  setPalette(colours);
  applyWindowShape(*this, outline());

  const QFont font = msSansSerif(12, true);
  for (const Line& line : kLines) {
    auto* label = new QLabel(
        tr(line.text).replace(QLatin1String("%1"), QLatin1String(MARNOCK_VERSION)), this);
    label->setObjectName(QString::fromLatin1(line.name));
    label->setGeometry(line.x, line.y, line.width, 22);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(font);
    label->setPalette(colours);
    // Clicks on the lines are clicks on the box.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  // How to change the language, where the pointer rests on the box.
  setToolTip(
      tr("Язык / Language: пункт меню списка (правая кнопка мыши); язык сменится при "
         "следующем запуске программы."));
  addPicture(this, "Image1", QRect(100, 137, 60, 75), QStringLiteral(":/about/image1.svg"));
  addPicture(this, "Image2", QRect(231, 137, 60, 74), QStringLiteral(":/about/image2.svg"));
}

form3* form3::showAbout(QWidget* owner, QPointer<form3>& slot) {
  if (slot != nullptr) return slot;
  auto* box = new form3(owner);
  slot = box;
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    box->move(screen->availableGeometry().center() - box->rect().center());
  }
  box->show();
  box->raise();
  box->activateWindow();
  box->setFocus(Qt::ActiveWindowFocusReason);
  return box;
}

void form3::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt::black, 3);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  // Shape1, its line drawn inside its 379 x 300 box.
  painter.drawRoundedRect(QRectF(2, 2, 379, 300).adjusted(1.5, 1.5, -1.5, -1.5), 38, 38);
}

void form3::mousePressEvent(QMouseEvent*) { close(); }

void form3::keyPressEvent(QKeyEvent* event) {
  event->accept();
  if (event->key() == Qt::Key_Escape) close();
}

void form3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (isActiveWindow()) wasActive_ = true;
}

void form3::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    wasActive_ = true;
  } else if (wasActive_) {
    close();
  }
}

void form3::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // A focus that leaves the box within its own window (none of its lines takes
  // it) is as much a loss as a deactivation.
  if (event->reason() != Qt::PopupFocusReason && wasActive_) close();
}

}  // namespace marnock
