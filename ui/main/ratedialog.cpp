#include "ui/main/ratedialog.h"

#include <messages/failuretexts.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "app/fonts.h"
#include "app/qtext.h"

namespace marnock {

namespace {

constexpr int kWidth = 240;
constexpr int kSide = 20;
constexpr int kButtonWidth = 94;
constexpr int kButtonHeight = 26;

}  // namespace

RateDialog::RateDialog(FrameRate current, QWidget* parent) : LookDialog(parent), current_(current) {
  setObjectName(QStringLiteral("rateDialog"));
  setWindowTitle(toQt(rateDialogTitle()));
  look::addCaption(this, windowTitle());

  int y = look::kCaptionTop + look::kCaptionHeight + 6;
  QLabel* prompt = look::addLabel(this, "rateLabel", QRect(kSide, y, kWidth - 2 * kSide, 22), 9.75,
                                  toQt(rateDialogPrompt()));
  y += 24;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("rateList"));
  list_->setFont(msSansSerif(9.75, true));
  list_->setPalette(look::fieldColours(list_->palette()));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  prompt->setBuddy(list_);
  int row = 0;
  for (const FrameRate rate : allFrameRates()) {
    auto* item = new QListWidgetItem(toQt(std::string(rate.name())), list_);
    if (rate == current) row = list_->row(item);
  }
  list_->setCurrentRow(row);
  // Every name in sight: ten short rows, no scrolling.
  const int listHeight = list_->sizeHintForRow(0) * list_->count() + 2 * list_->frameWidth();
  list_->setGeometry(kSide, y, kWidth - 2 * kSide, listHeight);
  y += listHeight + 12;

  QPushButton* ok =
      addDialogButton("rateOk", QRect(kSide, y, kButtonWidth, kButtonHeight), tr("ОК"));
  QPushButton* cancel = addDialogButton(
      "rateCancel", QRect(kWidth - kSide - kButtonWidth, y, kButtonWidth, kButtonHeight),
      tr("Отмена"));
  ok->setDefault(true);
  dress(kWidth, y + kButtonHeight + 18);
  setTabOrder(list_, ok);
  setTabOrder(ok, cancel);

  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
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
