#include "ui/main/ltcdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/qtext.h"
#include "ui/main/livetimecode.h"

namespace marnock {

LtcDialog::LtcDialog(LiveTimeCode& input, QWidget* parent) : QDialog(parent), input_(input) {
  setObjectName(QStringLiteral("ltcDialog"));
  setWindowTitle(tr("Время с ленты"));

  on_ = new QCheckBox(tr("Брать время с ленты (LTC со звукового входа)"), this);
  on_->setObjectName(QStringLiteral("ltcOn"));
  on_->setChecked(input_.on());
  device_ = new QLineEdit(toQt(input_.device()), this);
  device_->setObjectName(QStringLiteral("ltcDevice"));
  device_->setPlaceholderText(tr("вход по умолчанию"));
  device_->setToolTip(tr("Имя звукового входа PulseAudio; пусто: вход по умолчанию"));
  level_ = new QProgressBar(this);
  level_->setObjectName(QStringLiteral("ltcLevel"));
  level_->setRange(0, 100);
  level_->setTextVisible(false);
  time_ = new QLabel(this);
  time_->setObjectName(QStringLiteral("ltcTime"));
  state_ = new QLabel(this);
  state_->setObjectName(QStringLiteral("ltcState"));

  auto* form = new QFormLayout;
  form->addRow(tr("Звуковой вход:"), device_);
  form->addRow(tr("Уровень сигнала:"), level_);
  form->addRow(tr("Время:"), time_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("ОК"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(on_);
  layout->addLayout(form);
  layout->addWidget(state_);
  layout->addWidget(buttons);

  connect(on_, &QCheckBox::toggled, this, &LtcDialog::applyNow);
  connect(device_, &QLineEdit::editingFinished, this, &LtcDialog::applyNow);
  connect(buttons, &QDialogButtonBox::accepted, this, &LtcDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &LtcDialog::reject);
  timer_ = new QTimer(this);
  timer_->setInterval(40);
  connect(timer_, &QTimer::timeout, this, &LtcDialog::refresh);
  timer_->start();
  refresh();
}

void LtcDialog::applyNow() {
  input_.apply(on_->isChecked(), fromQt(device_->text().trimmed()));
  refresh();
}

void LtcDialog::accept() {
  input_.store(on_->isChecked(), fromQt(device_->text().trimmed()));
  QDialog::accept();
}

void LtcDialog::reject() {
  input_.applySettings();
  QDialog::reject();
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
