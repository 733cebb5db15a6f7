#include "ui/main/ratedialog.h"

#include <messages/failuretexts.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/qtext.h"

namespace marnock {

RateDialog::RateDialog(FrameRate current, QWidget* parent) : QDialog(parent), current_(current) {
  setObjectName(QStringLiteral("rateDialog"));
  setWindowTitle(toQt(rateDialogTitle()));

  auto* prompt = new QLabel(toQt(rateDialogPrompt()), this);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("rateList"));
  prompt->setBuddy(list_);
  int row = 0;
  for (const FrameRate rate : allFrameRates()) {
    auto* item = new QListWidgetItem(toQt(std::string(rate.name())), list_);
    if (rate == current) row = list_->row(item);
  }
  list_->setCurrentRow(row);
  // Every name in sight: ten short rows, no scrolling.
  list_->setMinimumHeight(list_->sizeHintForRow(0) * list_->count() + 2 * list_->frameWidth());

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("ОК"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Отмена"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(prompt);
  layout->addWidget(list_);
  layout->addWidget(buttons);

  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A double click takes the rate as Enter does.
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  list_->setFocus(Qt::OtherFocusReason);
}

FrameRate RateDialog::chosen() const {
  const int row = list_->currentRow();
  const auto rates = allFrameRates();
  if (row < 0 || row >= static_cast<int>(rates.size())) return current_;
  return rates[static_cast<size_t>(row)];
}

}  // namespace marnock
