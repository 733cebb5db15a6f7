#include "ui/main/ltcdialog.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "app/colours.h"
#include "app/fonts.h"
#include "app/qtext.h"
#include "ui/main/livetimecode.h"

namespace marnock {

namespace {

constexpr int kSide = 20;
constexpr int kLabelWidth = 140;  // the captions before the fields
constexpr int kFieldLeft = kSide + kLabelWidth;
constexpr int kButtonWidth = 110;
constexpr int kButtonHeight = 26;

}  // namespace

LtcDialog::LtcDialog(LiveTimeCode& input, QWidget* parent) : LookDialog(parent), input_(input) {
  setObjectName(QStringLiteral("ltcDialog"));
  setWindowTitle(tr("Время с ленты"));
  look::addCaption(this, windowTitle());
  const int fieldWidth = kWidth - kSide - kFieldLeft;

  int y = look::kCaptionTop + look::kCaptionHeight + 8;
  on_ = new QCheckBox(tr("Брать время с ленты (LTC со звукового входа)"), this);
  on_->setObjectName(QStringLiteral("ltcOn"));
  on_->setGeometry(kSide, y, kWidth - 2 * kSide, 24);
  on_->setFont(msSansSerif(9.75, true));
  QPalette box = on_->palette();
  box.setColor(QPalette::Base, QColor(colours::kField));
  box.setColor(QPalette::Text, QColor(colours::kFieldText));
  box.setColor(QPalette::Highlight, QColor(colours::kFieldText));
  on_->setPalette(box);
  on_->setChecked(input_.on());
  y += 32;

  look::addLabel(this, "Label3", QRect(kSide, y, kLabelWidth, 24), 9.75, tr("Звуковой вход:"));
  device_ = new QLineEdit(toQt(input_.device()), this);
  device_->setObjectName(QStringLiteral("ltcDevice"));
  device_->setGeometry(kFieldLeft, y, fieldWidth, 24);
  device_->setFont(msSansSerif(9.75, true));
  device_->setPalette(look::fieldColours(device_->palette()));
  device_->setPlaceholderText(tr("вход по умолчанию"));
  device_->setToolTip(tr("Имя звукового входа PulseAudio; пусто: вход по умолчанию"));
  y += 30;

  look::addLabel(this, "Label4", QRect(kSide, y, kLabelWidth, 20), 9.75, tr("Уровень сигнала:"));
  level_ = new QProgressBar(this);
  level_->setObjectName(QStringLiteral("ltcLevel"));
  level_->setGeometry(kFieldLeft, y + 2, fieldWidth, 16);
  level_->setRange(0, 100);
  level_->setTextVisible(false);
  QPalette bar = look::fieldColours(level_->palette());
  bar.setColor(QPalette::Highlight, QColor(colours::kFieldText));
  level_->setPalette(bar);
  y += 26;

  look::addLabel(this, "Label5", QRect(kSide, y, kLabelWidth, 26), 9.75, tr("Время:"));
  time_ = look::addField(this, "ltcTime", QRect(kFieldLeft, y, 150, 26), 12);
  time_->setFrameStyle(QFrame::Box | QFrame::Plain);
  y += 32;

  state_ = look::addLabel(this, "ltcState", QRect(kSide, y, kWidth - 2 * kSide, 20), 8.25);
  state_->setAlignment(Qt::AlignCenter);
  QPalette white = state_->palette();
  white.setColor(QPalette::WindowText, Qt::white);
  state_->setPalette(white);
  y += 26;

  QPushButton* ok = addDialogButton(
      "ltcOk", QRect(kWidth / 2 - 8 - kButtonWidth, y, kButtonWidth, kButtonHeight), tr("ОК"));
  QPushButton* cancel = addDialogButton(
      "ltcCancel", QRect(kWidth / 2 + 8, y, kButtonWidth, kButtonHeight), tr("Отмена"));
  ok->setDefault(true);
  dress(kWidth, y + kButtonHeight + 18);
  setTabOrder(on_, device_);
  setTabOrder(device_, ok);
  setTabOrder(ok, cancel);

  connect(on_, &QCheckBox::toggled, this, &LtcDialog::applyNow);
  connect(device_, &QLineEdit::editingFinished, this, &LtcDialog::applyNow);
  connect(ok, &QPushButton::clicked, this, &LtcDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &LtcDialog::reject);
  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &LtcDialog::refresh);
  timer_->start();
  refresh();
  // The switch first: Space turns the input on or off, Tab goes on to its name.
  on_->setFocus(Qt::OtherFocusReason);
}

void LtcDialog::applyNow() {
  input_.apply(on_->isChecked(), fromQt(device_->text().trimmed()));
  refresh();
}

void LtcDialog::accept() {
  input_.store(on_->isChecked(), fromQt(device_->text().trimmed()));
  LookDialog::accept();
}

void LtcDialog::reject() {
  input_.applySettings();
  LookDialog::reject();
}

void LtcDialog::refresh() {
  level_->setValue(static_cast<int>(input_.level() * 100.0F + 0.5F));
  time_->setText(input_.on() ? input_.caption() : QStringLiteral("—"));
  if (!input_.on()) {
    state_->setText(tr("Вход выключен."));
  } else if (!input_.open()) {
    state_->setText(tr("Звуковой вход не открывается."));
  } else {
    state_->setText(QString());
  }
}

}  // namespace marnock
