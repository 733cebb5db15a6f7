#include "ui/calculator/form2.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "app/fonts.h"
#include "app/qtext.h"
#include "app/windowshape.h"
#include "ui/main/picturebutton.h"
#include "ui/main/pictures.h"

namespace marnock {

namespace {

constexpr int kWidth = 283;
constexpr int kHeight = 195;

const QColor kTeal(0, 128, 128);
const QColor kOrange(255, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kHighlight(128, 128, 255);

void setBackground(QLabel* label, const QColor& colour) {
  QPalette colours = label->palette();
  colours.setColor(QPalette::Window, colour);
  label->setPalette(colours);
}

QLabel* addLabel(QWidget* window, const char* name, QRect place, const QFont& font) {
  auto* label = new QLabel(window);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(font);
  label->setCursor(marnockCursor(MarnockPointer::Calculator));
  return label;
}

QLabel* addSignButton(QWidget* window, const char* name, QRect place, const QString& caption,
                      const QString& tooltip) {
  QLabel* label = addLabel(window, name, place, msSansSerif(13.5, true));
  label->setText(caption);
  label->setToolTip(tooltip);
  label->setFrameStyle(QFrame::Box | QFrame::Plain);
  label->setAutoFillBackground(true);
  label->setMouseTracking(true);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
  label->setPalette(colours);
  return label;
}

PictureButton* addPictureButton(QWidget* window, const char* name, int x, const QString& tooltip) {
  auto* button = new PictureButton(QString::fromLatin1(name), window);
  button->move(x, 136);
  button->setToolTip(tooltip);
  button->setCursor(marnockCursor(MarnockPointer::Button));
  return button;
}

}  // namespace

Form2::Form2(TimeCodeState& timeCodes, const Beeper& beeper, UserPrompt& prompt,
             MainBoxes mainBoxes, QWidget* owner)
    // A window of its own beside the main window, with its own task-bar entry;
    // owner only names the screen it opens on.
    : QWidget(nullptr, Qt::Window), timeCodes_(timeCodes), beeper_(beeper), prompt_(prompt) {
  for (size_t i = 0; i < mainBoxes.size(); ++i) mainBoxes_[i] = mainBoxes[i];
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Калькулятор ТС"));
  setWindowIcon(calculatorIcon());
  setCursor(marnockCursor(MarnockPointer::Calculator));
  setFixedSize(kWidth, kHeight);
  setMouseTracking(true);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kOrange);
  setPalette(colours);
  // The rounded rectangle (5, 24)-(286, 217) of the framed window, in client pixels.
  applyWindowShape(*this, roundRectRegion(2, 2, 283, 195, 50, 50));

  Label2 = addLabel(this, "Label2", QRect(4, 10, 278, 23), msSansSerif(12, true));
  Label2->setText(QStringLiteral("Калькулятор ТС"));
  QPalette white = Label2->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  Label2->setPalette(white);

  first_ = new TimeCodeBox(5, timeCodes_, beeper_, this);
  first_->setObjectName(QStringLiteral("edbox1_5"));
  first_->setGeometry(16, 48, 105, 28);
  second_ = new TimeCodeBox(6, timeCodes_, beeper_, this);
  second_->setObjectName(QStringLiteral("edbox1_6"));
  second_->setGeometry(160, 48, 105, 28);
  for (TimeCodeBox* box : {first_, second_}) {
    connect(box, &TimeCodeBox::enterPressed, this,
            [this](int index) { (index == 5 ? second_ : first_)->setFocus(Qt::OtherFocusReason); });
  }

  Label3 = addSignButton(this, "Label3", QRect(128, 32, 25, 25), QStringLiteral("+"),
                         QStringLiteral("Прибавить \"+\""));
  Label4 = addSignButton(this, "Label4", QRect(128, 64, 25, 25), QStringLiteral("-"),
                         QStringLiteral("Вычесть \"-\""));

  Label1 = addLabel(this, "Label1", QRect(60, 96, 171, 31), msSansSerif(18, true));
  Label1->setToolTip(QStringLiteral("Результат"));
  Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label1->setAutoFillBackground(true);
  QPalette result = Label1->palette();
  result.setColor(QPalette::WindowText, kYellow);
  result.setColor(QPalette::Window, kTeal);
  Label1->setPalette(result);

  mini3 =
      addPictureButton(this, "mini3", 56, QStringLiteral("Свернуть калькулятор \"Ctrl + Enter\""));
  exit3 = addPictureButton(this, "exit3", 120, QStringLiteral("Выход из калькулятора \"Ctrl+Q\""));
  send3 = addPictureButton(this, "send3", 184, QStringLiteral("Переброс результата в ..."));
  connect(mini3, &PictureButton::pointerMoved, this, [this] {
    clear1();
    mini3->setPicture(QStringLiteral("mini2"));
  });
  connect(exit3, &PictureButton::pointerMoved, this, [this] {
    clear1();
    exit3->setPicture(QStringLiteral("exit2"));
  });
  connect(send3, &PictureButton::pointerMoved, this, [this] {
    clear1();
    send3->setPicture(QStringLiteral("send2"));
  });
  connect(mini3, &PictureButton::clicked, this, &Form2::minimizeWindow);
  connect(exit3, &PictureButton::clicked, this, &Form2::exitWindow);
  connect(send3, &PictureButton::released, this,
          [this](Qt::MouseButton) { offerSendMenu(QCursor::pos()); });

  for (QLabel* label : {Label1, Label2, Label3, Label4}) label->installEventFilter(this);
  buildSendMenu();

  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) move(screen->availableGeometry().center() - rect().center());

  clear1();
  timeCodes_.lastValidText[5] = fromQt(first_->text());
  timeCodes_.lastValidText[6] = fromQt(second_->text());
  timeCodes_.maskCheckOn = true;
  first_->setFocus();
}

Form2* Form2::showCalculator(QPointer<Form2>& slot, TimeCodeState& timeCodes, const Beeper& beeper,
                             UserPrompt& prompt, MainBoxes mainBoxes, QWidget* owner) {
  if (slot == nullptr) slot = new Form2(timeCodes, beeper, prompt, mainBoxes, owner);
  Form2* window = slot;
  if (window->isMinimized()) {
    window->showNormal();
  } else {
    window->show();
  }
  window->raise();
  window->activateWindow();
  return window;
}

void Form2::buildSendMenu() {
  menucalck_ = new QMenu(this);
  menucalck_->setObjectName(QStringLiteral("menucalck"));
  const auto item = [this](const char* name, const QString& caption, auto target) {
    QAction* action = menucalck_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, target] { sendResult(target()); });
  };
  item("send11", QStringLiteral("В первое число калькулятора"), [this] { return first_; });
  item("send12", QStringLiteral("Во второе число калькулятора"), [this] { return second_; });
  menucalck_->addSeparator()->setObjectName(QStringLiteral("ddd6"));
  const char* names[] = {"send13", "send14", "send15", "send16", "send17"};
  const QString captions[] = {
      QStringLiteral("В точку IN редактора"), QStringLiteral("В точку OUT редактора"),
      QStringLiteral("В точку IN \"+\" редактора"), QStringLiteral("В точку OUT \"+\" редактора"),
      QStringLiteral("В точку DUR редактора")};
  for (size_t i = 0; i < mainBoxes_.size(); ++i) {
    item(names[i], captions[i], [this, i]() -> TimeCodeBox* { return mainBoxes_[i]; });
  }
}

TimeCodeBox* Form2::edbox1(int index) const {
  if (index == 5) return first_;
  if (index == 6) return second_;
  return nullptr;
}

QString Form2::result() const { return Label1->text(); }

bool Form2::canSend() const { return !Label1->text().isEmpty() && !resultRed_; }

int32_t Form2::readNumber(int slot) {
  // A number that fails the check counts as 0 frames.
  return timeCodeFrames(timeCodes_, slot, fromQt(edbox1(slot)->text()));
}

void Form2::showResult(int32_t frames, bool red) {
  // Two valid numbers sum to at most 49:59:59:23, well within the text's range.
  Label1->setText(toQt(framesToTimeCode(frames).value_or(std::string())));
  resultRed_ = red;
  setBackground(Label1, red ? kRed : kTeal);
}

void Form2::add() {
  beeper_.playBeepPattern(beeps::calculate);
  const int32_t sum = readNumber(5) + readNumber(6);
  showResult(sum, sum >= kFirstOutOfRange);
}

void Form2::subtract() {
  beeper_.playBeepPattern(beeps::calculate);
  const int32_t difference = readNumber(5) - readNumber(6);
  if (difference >= 0) {
    showResult(difference, false);
    return;
  }
  beeper_.playBeepPattern(beeps::closing);
  prompt_.error("Первое число меньше второго", "Ошибка");
  // The message box stands over the main window, which the platform activates
  // when the box goes; the user carries on in this window's first number.
  activateWindow();
  first_->setFocus(Qt::OtherFocusReason);
  // Until the activation has come back the box cannot take the focus, and when it
  // does the arrival looks like a return to the window, which keeps the caret;
  // the box is being given the focus, so it shows all selected.
  if (!first_->hasFocus()) first_->selectAll();
}

bool Form2::offerSendMenu(const QPoint& globalPos) {
  if (!canSend()) return false;
  beeper_.playBeepPattern(beeps::command);
  menucalck_->popup(globalPos);
  return true;
}

void Form2::sendResult(TimeCodeBox* target) {
  beeper_.playBeepPattern(beeps::command);
  // A switched-off box takes the text all the same.
  if (target != nullptr) target->setTimeCode(Label1->text());
}

void Form2::clear1() {
  mini3->setPicture(QStringLiteral("mini1"));
  exit3->setPicture(QStringLiteral("exit1"));
  send3->setPicture(QStringLiteral("send1"));
  setBackground(Label3, kTeal);
  setBackground(Label4, kTeal);
}

void Form2::mousedown(Qt::MouseButton button) {
  clear1();
  if (button != Qt::LeftButton) return;
  if (QWindow* handle = windowHandle()) handle->startSystemMove();
}

void Form2::minimizeWindow() {
  beeper_.playBeepPattern(beeps::command);
  showMinimized();
}

void Form2::exitWindow() {
  beeper_.playBeepPattern(beeps::command);
  close();
}

bool Form2::eventFilter(QObject* watched, QEvent* event) {
  QEvent::Type type = event->type();
  // The second press of a double click is a press on the label like the first;
  // left to the label it would travel on to the window and start a drag there.
  // Its release is no second click of "+" or "-".
  if (type == QEvent::MouseButtonPress) secondPressOfDoubleClick_ = false;
  if (type == QEvent::MouseButtonDblClick) {
    type = QEvent::MouseButtonPress;
    secondPressOfDoubleClick_ = true;
  }
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseMove) {
    return QWidget::eventFilter(watched, event);
  }
  auto* mouse = static_cast<QMouseEvent*>(event);
  auto* label = static_cast<QLabel*>(watched);
  const bool over = label->rect().contains(mouse->position().toPoint());

  if (label == Label2) {
    if (type == QEvent::MouseButtonPress) mousedown(mouse->button());
  } else if (label == Label1) {
    // The result both drags the window and, clicked in place, offers the menu.
    if (type == QEvent::MouseButtonPress) {
      clear1();
      resultPressed_ = mouse->button() == Qt::LeftButton;
      resultPressAt_ = mouse->globalPosition().toPoint();
    } else if (type == QEvent::MouseMove && resultPressed_ &&
               (mouse->globalPosition().toPoint() - resultPressAt_).manhattanLength() >=
                   QApplication::startDragDistance()) {
      resultPressed_ = false;
      mousedown(Qt::LeftButton);
    } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton) {
      const bool click = resultPressed_ && over;
      resultPressed_ = false;
      if (click) offerSendMenu(mouse->globalPosition().toPoint());
    }
  } else if (type == QEvent::MouseMove) {
    clear1();
    setBackground(label, kHighlight);
  } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && over &&
             !secondPressOfDoubleClick_) {
    if (label == Label3) add();
    if (label == Label4) subtract();
  }
  return true;
}

void Form2::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
  // Ctrl+Enter and Ctrl+J type character 10, Ctrl+Q character 17.
  if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_J)) {
    minimizeWindow();
  } else if (ctrl && key == Qt::Key_Q) {
    exitWindow();
  } else if (!ctrl && (event->text() == QLatin1String("+") || key == Qt::Key_Plus)) {
    add();
  } else if (!ctrl && (event->text() == QLatin1String("-") || key == Qt::Key_Minus)) {
    subtract();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void Form2::mousePressEvent(QMouseEvent* event) {
  mousedown(event->button());
  event->accept();
}

void Form2::mouseMoveEvent(QMouseEvent* event) {
  clear1();
  event->accept();
}

void Form2::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) clear1();
}

void Form2::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Shape2, the teal panel behind the numbers and the result.
  painter.fillRect(QRect(0, 0, 293, 132), kTeal);
  // Shape1, its 3-pixel line drawn inside its 278 x 190 box along the window's curve.
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 3));
  painter.setBrush(Qt::NoBrush);
  painter.drawRoundedRect(QRectF(3, 3, 278, 190).adjusted(1.5, 1.5, -1.5, -1.5), 22, 22);
}

}  // namespace marnock
