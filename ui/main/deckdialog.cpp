#include "ui/main/deckdialog.h"

#include <messages/deckwords.h>

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <array>

#include "app/fonts.h"
#include "app/look.h"
#include "app/qtext.h"
#include "ui/keys.h"
#include "ui/main/deckcontrol.h"
#include "ui/main/keyshelp.h"

namespace marnock {

namespace {

using deck::TimeSense;
using look::addButton;
using look::addCaption;
using look::addField;
using look::addLabel;
using look::dressWindow;
using look::fieldColours;
using look::paintOutline;

constexpr int kRefreshMs = 40;

struct SenseItem {
  TimeSense sense;
  const char* text;
};
constexpr std::array<SenseItem, 5> kSenses{{
    {TimeSense::LtcOrVitc, QT_TRANSLATE_NOOP("marnock::DeckDialog", "LTC или VITC")},
    {TimeSense::Ltc, "LTC"},
    {TimeSense::Vitc, "VITC"},
    {TimeSense::Timer1, QT_TRANSLATE_NOOP("marnock::DeckDialog", "Таймер 1")},
    {TimeSense::Timer2, QT_TRANSLATE_NOOP("marnock::DeckDialog", "Таймер 2")},
}};

}  // namespace

QStringList serialLinesFound() {
  QStringList lines;
#ifdef Q_OS_WIN
  // The system's map of the serial ports: one value per port, its name the data.
  QSettings map(QStringLiteral("HKEY_LOCAL_MACHINE\\HARDWARE\\DEVICEMAP\\SERIALCOMM"),
                QSettings::NativeFormat);
  for (const QString& key : map.childKeys()) lines << map.value(key).toString();
#else
  const QDir dev(QStringLiteral("/dev"));
  for (const QString& name :
       dev.entryList({QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System))
    lines << dev.filePath(name);
  const QDir byId(QStringLiteral("/dev/serial/by-id"));
  for (const QString& name : byId.entryList(QDir::System | QDir::Files))
    lines << byId.filePath(name);
#endif
  lines.sort();
  lines.removeDuplicates();
  return lines;
}

DeckDialog* DeckDialog::showDeck(DeckControl& control, QWidget* owner, QPointer<DeckDialog>& slot) {
  if (slot == nullptr) {
    slot = new DeckDialog(control, owner);
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) slot->move(screen->availableGeometry().center() - slot->rect().center());
  }
  DeckDialog* window = slot;
  look::useProgramStyle(*window);
  window->show();
  window->raise();
  window->activateWindow();
  window->port_->setFocus(Qt::ActiveWindowFocusReason);
  window->port_->lineEdit()->selectAll();
  return window;
}

DeckDialog::DeckDialog(DeckControl& control, QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::FramelessWindowHint), control_(control) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("deckDialog"));
  setWindowTitle(tr("Магнитофон"));
  dressWindow(*this, kWidth, kHeight);
  addCaption(this, windowTitle());

  addLabel(this, "Label3", QRect(20, 44, 92, 24), 9.75, tr("Порт:"));
  port_ = new QComboBox(this);
  port_->setObjectName(QStringLiteral("deckPort"));
  port_->setEditable(true);
  port_->setInsertPolicy(QComboBox::NoInsert);
  port_->setGeometry(112, 44, 198, 24);
  port_->setFont(msSansSerif(9.75, true));
  port_->setPalette(fieldColours(port_->palette()));
  port_->lineEdit()->setPalette(fieldColours(port_->lineEdit()->palette()));
  port_->setToolTip(tr("Последовательный порт магнитофона: /dev/ttyUSB0, COM3"));
  port_->addItems(serialLinesFound());
  const QString current = toQt(control_.on() ? control_.path() : std::string());
  if (!current.isEmpty() && port_->findText(current) < 0) port_->insertItem(0, current);
  port_->setCurrentText(current.isEmpty() && port_->count() > 0 ? port_->itemText(0) : current);

  addLabel(this, "Label4", QRect(20, 74, 92, 24), 9.75, tr("Время:"));
  time_ = new QComboBox(this);
  time_->setObjectName(QStringLiteral("deckTime"));
  time_->setGeometry(112, 74, 198, 24);
  time_->setFont(msSansSerif(9.75, true));
  time_->setPalette(fieldColours(time_->palette()));
  time_->setToolTip(tr("Какое время читать с магнитофона"));
  for (const SenseItem& item : kSenses) time_->addItem(tr(item.text), static_cast<int>(item.sense));
  time_->setCurrentIndex(time_->findData(static_cast<int>(control_.timeSense())));

  connect_ = addButton(this, "deckConnect", QRect(20, 106, 140, 26), tr("Подключить"),
                       tr("Подключиться к магнитофону \"Enter\""));
  disconnect_ = addButton(this, "deckDisconnect", QRect(170, 106, 140, 26), tr("Отключить"),
                          tr("Отключить магнитофон"));

  addLabel(this, "Label5", QRect(20, 140, 92, 20), 9.75, tr("Тип:"));
  type_ = addField(this, "deckType", QRect(112, 140, 198, 20), 9.75);
  addLabel(this, "Label6", QRect(20, 164, 92, 20), 9.75, tr("Состояние:"));
  state_ = addField(this, "deckState", QRect(112, 164, 198, 20), 8.25);
  timeCode_ = addField(this, "deckTimeCode", QRect(80, 190, 171, 31), 18);
  timeCode_->setAlignment(Qt::AlignCenter);
  timeCode_->setFrameStyle(QFrame::Box | QFrame::Plain);
  timeCode_->setToolTip(tr("Тайм-код магнитофона"));
  message_ = addLabel(this, "deckMessage", QRect(16, 224, kWidth - 32, 32), 8.25);
  message_->setAlignment(Qt::AlignCenter);
  message_->setWordWrap(true);
  QPalette alarm = message_->palette();
  alarm.setColor(QPalette::WindowText, Qt::white);
  message_->setPalette(alarm);

  connect(connect_, &QPushButton::clicked, this, &DeckDialog::connectNow);
  connect(disconnect_, &QPushButton::clicked, this, [this] {
    control_.disconnectDeck();
    message_->clear();
    refresh();
  });
  connect(&control_, &DeckControl::changed, this, &DeckDialog::refresh);
  for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
  timer_ = new QTimer(this);
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, &DeckDialog::refresh);
  timer_->start();
  refresh();
}

void DeckDialog::connectNow() {
  const QString path = port_->currentText().trimmed();
  if (path.isEmpty()) {
    message_->setText(tr("Укажите порт магнитофона."));
    port_->setFocus(Qt::OtherFocusReason);
    return;
  }
  control_.connectTo(fromQt(path), static_cast<TimeSense>(time_->currentData().toInt()));
  refresh();
}

void DeckDialog::enterPressed() {
  const QString path = port_->currentText().trimmed();
  const auto sense = static_cast<TimeSense>(time_->currentData().toInt());
  if (control_.on() && fromQt(path) == control_.path() && sense == control_.timeSense()) {
    close();
    return;
  }
  connectNow();
}

bool DeckDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape) {
      close();
      return true;
    }
    // Enter on a button presses that button; anywhere else it is the window's.
    if (isEnterKey(*key) && qobject_cast<QPushButton*>(watched) == nullptr) {
      enterPressed();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void DeckDialog::keyPressEvent(QKeyEvent* event) {
  if (KeysHelp::isHelpKey(event->key(), event->modifiers())) {
    KeysHelp::showKeys(this, keysHelp_);
  } else if (event->key() == Qt::Key_Escape) {
    close();
  } else if (isEnterKey(*event)) {
    enterPressed();
  } else {
    QWidget::keyPressEvent(event);
    return;
  }
  event->accept();
}

void DeckDialog::paintEvent(QPaintEvent*) { paintOutline(*this); }

void DeckDialog::refresh() {
  const deck::DeckState now = control_.state();
  disconnect_->setEnabled(control_.on());
  type_->setText(now.deviceType ? toQt(deviceTypeText(*now.deviceType)) : QStringLiteral("—"));
  QString state = toQt(linkStateText(now.link));
  if (now.link == deck::LinkState::Connected && now.status) {
    const std::string motion = deckMotionText(*now.status);
    if (!motion.empty()) state += QStringLiteral(" · ") + toQt(motion);
  }
  state_->setText(state);
  const std::optional<std::string> code = control_.timeCodeNow();
  timeCode_->setText(code ? toQt(*code) : QStringLiteral("--:--:--:--"));
  if (control_.on()) message_->setText(control_.message());
}

}  // namespace marnock
