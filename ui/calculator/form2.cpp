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
#include "messages/failuretexts.h"
#include "app/colours.h"
#include "ui/keys.h"
#include "ui/main/keyshelp.h"
#include "ui/main/picturebutton.h"
#include "ui/main/pictures.h"

namespace marnock {

namespace {

constexpr int kWidth = 283;
constexpr int kHeight = 195;

const QColor kTeal(colours::kField);
const QColor kOrange(colours::kWindow);
const QColor kRed(colours::kAlarm);
const QColor kYellow(colours::kFieldText);
const QColor kHighlight(colours::kHighlight);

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

// The character a key types, as far as the window's commands go; 0 for the rest.
char32_t typedCharacter(const QKeyEvent& event) {
  const int key = event.key();
  if (event.modifiers().testFlag(Qt::ControlModifier)) {
    // Ctrl+Enter and Ctrl+J type character 10, Ctrl+Q character 17.
    if (isReturnKey(key) || key == Qt::Key_J) return 10;
    if (key == Qt::Key_Q) return 17;
    return 0;
  }
  // The sign keys count whatever text the layout gives them.
  if (event.text() == QLatin1String("+") || key == Qt::Key_Plus) return U'+';
  if (event.text() == QLatin1String("-") || key == Qt::Key_Minus) return U'-';
  return 0;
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
  setWindowTitle(tr("Калькулятор ТС"));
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
  Label2->setText(tr("Калькулятор ТС"));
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
                         tr("Прибавить \"+\""));
  Label4 = addSignButton(this, "Label4", QRect(128, 64, 25, 25), QStringLiteral("-"),
                         tr("Вычесть \"-\""));

  Label1 = addLabel(this, "Label1", QRect(60, 96, 171, 31), msSansSerif(18, true));
  Label1->setToolTip(tr("Результат"));
  Label1->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label1->setAutoFillBackground(true);
  QPalette result = Label1->palette();
  result.setColor(QPalette::WindowText, kYellow);
  result.setColor(QPalette::Window, kTeal);
  Label1->setPalette(result);

  mini3 = addPictureButton(this, "mini3", 56, tr("Свернуть калькулятор \"Ctrl + Enter\""));
  exit3 = addPictureButton(this, "exit3", 120, tr("Выход из калькулятора \"Ctrl+Q\""));
  send3 = addPictureButton(this, "send3", 184, tr("Переброс результата в ..."));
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
  loadCalculatorNumbers(timeCodes_, fromQt(first_->text()), fromQt(second_->text()));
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
  const auto item = [this](const char* name, const QString& caption, SendTarget target) {
    QAction* action = menucalck_->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    connect(action, &QAction::triggered, this, [this, target] { sendResult(target); });
  };
  item("send11", tr("В первое число калькулятора"), SendTarget::FirstNumber);
  item("send12", tr("Во второе число калькулятора"), SendTarget::SecondNumber);
  menucalck_->addSeparator()->setObjectName(QStringLiteral("ddd6"));
  item("send13", tr("В точку IN редактора"), SendTarget::In);
  item("send14", tr("В точку OUT редактора"), SendTarget::Out);
  item("send15", tr("В точку IN \"+\" редактора"), SendTarget::InPlus);
  item("send16", tr("В точку OUT \"+\" редактора"), SendTarget::OutPlus);
  item("send17", tr("В точку DUR редактора"), SendTarget::Dur);
}

TimeCodeBox* Form2::edbox1(int index) const {
  if (index == 5) return first_;
  if (index == 6) return second_;
  return nullptr;
}

TimeCodeBox* Form2::boxAt(int index) const {
  if (index >= 0 && index < static_cast<int>(mainBoxes_.size())) {
    return mainBoxes_[static_cast<size_t>(index)];
  }
  return edbox1(index);
}

QString Form2::result() const { return Label1->text(); }

void Form2::setRate(FrameRate rate) {
  if (rate == rate_) return;
  rate_ = rate;
  first_->setRate(rate);
  second_->setRate(rate);
  // The result keeps its digits; a sum from 25:00:00:00 on stays red.
  if (result_.text.size() == static_cast<size_t>(kTimeCodeLength)) {
    result_.text[8] = frameSeparator(rate);
    Label1->setText(toQt(result_.text));
  }
}

CalcNumbers Form2::readNumbers() {
  return readCalculatorNumbers(timeCodes_, fromQt(first_->text()), fromQt(second_->text()), rate_);
}

void Form2::showResult(const CalcResult& result) {
  result_ = result;
  Label1->setText(toQt(result_.text));
  setBackground(Label1, result_.red ? kRed : kTeal);
}

void Form2::add() {
  beeper_.playBeepPattern(beeps::calculate);
  const CalcNumbers numbers = readNumbers();
  showResult(calculatorSum(numbers.first, numbers.second, rate_));
}

void Form2::subtract() {
  beeper_.playBeepPattern(beeps::calculate);
  const CalcNumbers numbers = readNumbers();
  const CalcAnswer answer = calculatorDifference(numbers.first, numbers.second, result_, rate_);
  if (answer.outcome == CalcOutcome::Shown) {
    showResult(answer.result);
    return;
  }
  beeper_.playBeepPattern(beeps::closing);
  prompt_.error(fromQt(tr("Первое число меньше второго")), errorTitle());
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

void Form2::sendResult(SendTarget target) {
  beeper_.playBeepPattern(beeps::command);
  const SendOrder order = sendOrder(target, result_);
  // A switched-off box takes the text all the same; one that is gone is skipped.
  if (TimeCodeBox* box = boxAt(order.box)) box->setTimeCode(toQt(order.text));
}

void Form2::clear1() {
  mini3->setPicture(QStringLiteral("mini1"));
  exit3->setPicture(QStringLiteral("exit1"));
  send3->setPicture(QStringLiteral("send1"));
  setBackground(Label3, kTeal);
  setBackground(Label4, kTeal);
}

void Form2::mousedown(Qt::MouseButton button, QPoint pos) {
  clear1();
  surfaceDrag_.press(button, pos);
}

void Form2::startWindowMove() {
  if (windowDrag_) {
    windowDrag_();
  } else if (QWindow* handle = windowHandle()) {
    handle->startSystemMove();
  }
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
    const QPoint at = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) mousedown(mouse->button(), at);
    if (type == QEvent::MouseMove) surfaceDrag_.move(mouse->buttons(), at);
    if (type == QEvent::MouseButtonRelease) surfaceDrag_.release();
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
      clear1();
      startWindowMove();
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
  // F1 from the numbers too: the boxes leave it to the window.
  if (KeysHelp::isHelpKey(event->key(), event->modifiers())) {
    beeper_.playBeepPattern(beeps::command);
    KeysHelp::showKeys(this, keysHelp_);
    event->accept();
    return;
  }
  switch (commandForCharacter(typedCharacter(*event))) {
    case CalcCommand::Add:
      add();
      break;
    case CalcCommand::Subtract:
      subtract();
      break;
    case CalcCommand::Minimize:
      minimizeWindow();
      break;
    case CalcCommand::Exit:
      exitWindow();
      break;
    case CalcCommand::None:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

void Form2::mousePressEvent(QMouseEvent* event) {
  mousedown(event->button(), event->globalPosition().toPoint());
  event->accept();
}

void Form2::mouseMoveEvent(QMouseEvent* event) {
  clear1();
  surfaceDrag_.move(event->buttons(), event->globalPosition().toPoint());
  event->accept();
}

void Form2::mouseReleaseEvent(QMouseEvent* event) {
  surfaceDrag_.release();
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
