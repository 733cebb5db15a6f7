#include "app/look.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QWindow>

#include "app/colours.h"
#include "app/fonts.h"
#include "app/windowshape.h"

namespace marnock::look {

QPalette fieldColours(QPalette colours) {
  colours.setColor(QPalette::Base, QColor(colours::kField));
  colours.setColor(QPalette::Window, QColor(colours::kField));
  colours.setColor(QPalette::Button, QColor(colours::kField));
  colours.setColor(QPalette::Text, QColor(colours::kFieldText));
  colours.setColor(QPalette::WindowText, QColor(colours::kFieldText));
  colours.setColor(QPalette::ButtonText, QColor(colours::kFieldText));
  colours.setColor(QPalette::Highlight, QColor(colours::kWindow));
  colours.setColor(QPalette::HighlightedText, Qt::white);
  QColor hint(colours::kFieldText);
  hint.setAlpha(150);
  colours.setColor(QPalette::PlaceholderText, hint);
  return colours;
}

QStyle* programStyle() {
  // One for the program, made at the first use and gone with the application.
  static QStyle* const style = [] {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    if (fusion != nullptr) fusion->setParent(qApp);
    return fusion;
  }();
  return style;
}

void useProgramStyle(QWidget& window) {
  QStyle* style = programStyle();
  if (style == nullptr) return;
  for (QWidget* control : window.findChildren<QWidget*>())
    if (control->style() != style) control->setStyle(style);
}

void dressWindow(QWidget& window, int width, int height) {
  window.setFixedSize(width, height);
  window.setAutoFillBackground(true);
  QPalette colours = window.palette();
  colours.setColor(QPalette::Window, QColor(colours::kWindow));
  window.setPalette(colours);
  applyWindowShape(window,
                   roundRectRegion(2, 2, width - 2, height - 2, kCornerEllipse, kCornerEllipse));
}

void paintOutline(QWidget& window) {
  QPainter painter(&window);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(
      QRectF(2, 2, window.width() - 5, window.height() - 5).adjusted(1.5, 1.5, -1.5, -1.5),
      kOutlineRadius, kOutlineRadius);
}

void paintEdge(QWidget& window, qreal radius) {
  QPainter painter(&window);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(window.rect()).adjusted(1.5, 1.5, -1.5, -1.5), radius, radius);
}

QLabel* addLabel(QWidget* window, const char* name, QRect place, qreal points,
                 const QString& text) {
  auto* label = new QLabel(text, window);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setFont(msSansSerif(points, true));
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* addField(QWidget* window, const char* name, QRect place, qreal points) {
  QLabel* label = addLabel(window, name, place, points);
  label->setAutoFillBackground(true);
  label->setPalette(fieldColours(label->palette()));
  label->setIndent(4);
  return label;
}

QPushButton* addButton(QWidget* window, const char* name, QRect place, const QString& text,
                       const QString& tip) {
  auto* button = new QPushButton(text, window);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setFont(msSansSerif(9.75, true));
  // The focused and the default button are tinted with the field's yellow, not the orange.
  QPalette colours = fieldColours(button->palette());
  colours.setColor(QPalette::Highlight, QColor(colours::kFieldText));
  button->setPalette(colours);
  button->setToolTip(tip);
  button->setAutoDefault(false);
  if (QStyle* style = programStyle()) button->setStyle(style);
  return button;
}

QLabel* addCaption(QWidget* window, const QString& text) {
  QLabel* caption = addLabel(window, "Label2",
                             QRect(4, kCaptionTop, window->width() - 8, kCaptionHeight), 12, text);
  caption->setAlignment(Qt::AlignCenter);
  QPalette white = caption->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  caption->setPalette(white);
  return caption;
}

}  // namespace marnock::look

namespace marnock {

LookDialog::LookDialog(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  // Keyboard first: the control that has the focus shows it from the start.
  setAttribute(Qt::WA_KeyboardFocusChange);
}

void LookDialog::dress(int width, int height) {
  look::dressWindow(*this, width, height);
  // The caption spans the window whatever size it had when it was made.
  if (auto* caption = findChild<QLabel*>(QStringLiteral("Label2"), Qt::FindDirectChildrenOnly))
    caption->setGeometry(4, look::kCaptionTop, width - 8, look::kCaptionHeight);
}

QPushButton* LookDialog::addDialogButton(const char* name, QRect place, const QString& text) {
  QPushButton* button = look::addButton(this, name, place, text);
  button->setAutoDefault(true);
  return button;
}

void LookDialog::showEvent(QShowEvent* event) {
  look::useProgramStyle(*this);
  QDialog::showEvent(event);
  // Active as it shows, so the keys reach it at once (under wine's desktop a dialog once came
  // up without the activation).
  raise();
  activateWindow();
}

void LookDialog::startWindowMove() {
  if (windowDrag_) {
    windowDrag_();
  } else if (QWindow* handle = windowHandle()) {
    handle->startSystemMove();
  }
}

void LookDialog::mousePressEvent(QMouseEvent* event) {
  surfaceDrag_.press(event->button(), event->globalPosition().toPoint());
  event->accept();
}

void LookDialog::mouseMoveEvent(QMouseEvent* event) {
  surfaceDrag_.move(event->buttons(), event->globalPosition().toPoint());
  event->accept();
}

void LookDialog::mouseReleaseEvent(QMouseEvent* event) {
  surfaceDrag_.release();
  event->accept();
}

void LookDialog::paintEvent(QPaintEvent*) { look::paintOutline(*this); }

}  // namespace marnock
