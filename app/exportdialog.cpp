#include "app/exportdialog.h"

#include <interchange/formats.h>
#include <messages/failuretexts.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "app/filedialog.h"
#include "app/fonts.h"
#include "app/qtext.h"

namespace marnock {

namespace {

constexpr int kMinWidth = 440;
constexpr int kSide = 20;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 26;
constexpr int kFieldHeight = 24;
constexpr int kLabelHeight = 22;

QString dotExtension(const ClipFormat& format) {
  return QLatin1Char('.') + toQt(std::string(format.extension()));
}

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QDir::separator(); }

/// file in folder, with the platform's separators.
QString joined(const QString& folder, const QString& file) {
  if (folder.isEmpty()) return file;
  const QString inFolder =
      isSeparator(folder.back()) ? folder + file : folder + QDir::separator() + file;
  return QDir::toNativeSeparators(inFolder);
}

/// The file's name of path: what follows its last separator.
QString fileNameOf(const QString& path) {
  const auto last = std::find_if(path.crbegin(), path.crend(), isSeparator);
  return path.right(static_cast<qsizetype>(std::distance(path.crbegin(), last)));
}

}  // namespace

ExportDialog::ExportDialog(const std::string& folder, const std::string& listName,
                           std::string_view formatId, Browse browse, QWidget* parent)
    : LookDialog(parent),
      folder_(QDir::toNativeSeparators(toQt(folder))),
      browse_(std::move(browse)) {
  setObjectName(QStringLiteral("exportDialog"));
  setWindowTitle(tr("Экспорт"));
  look::addCaption(this, windowTitle());

  const std::vector<const ClipFormat*>& formats = clipFormats();
  const QFont font = msSansSerif(9.75, true);
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const ClipFormat* f : formats)
    widest = std::max(widest, metrics.horizontalAdvance(formatFileType(*f)));
  // Each format's name whole, with room for the list's frame and the row's margins.
  const int width = std::max(kMinWidth, widest + 2 * kSide + 24);
  const int inner = width - 2 * kSide;

  int y = look::kCaptionTop + look::kCaptionHeight + 6;
  QLabel* formatLabel = look::addLabel(this, "exportFormatLabel",
                                       QRect(kSide, y, inner, kLabelHeight), 9.75, tr("Формат:"));
  y += kLabelHeight + 2;
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("exportFormats"));
  list_->setFont(font);
  list_->setPalette(look::fieldColours(list_->palette()));
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  formatLabel->setBuddy(list_);
  int row = 0;
  for (const ClipFormat* f : formats) {
    auto* item = new QListWidgetItem(formatFileType(*f), list_);
    if (f->id() == formatId) row = list_->row(item);
  }
  list_->setCurrentRow(row);
  // Every format in sight: five rows, no scrolling.
  const int listHeight = list_->sizeHintForRow(0) * list_->count() + 2 * list_->frameWidth();
  list_->setGeometry(kSide, y, inner, listHeight);
  y += listHeight + 10;

  QLabel* nameLabel = look::addLabel(this, "exportNameLabel", QRect(kSide, y, inner, kLabelHeight),
                                     9.75, tr("Файл:"));
  y += kLabelHeight + 2;
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("exportName"));
  name_->setFont(font);
  name_->setPalette(look::fieldColours(name_->palette()));
  nameLabel->setBuddy(name_);
  const int browseWidth = kButtonWidth;
  name_->setGeometry(kSide, y + (kButtonHeight - kFieldHeight) / 2, inner - browseWidth - 8,
                     kFieldHeight);
  QPushButton* browseButton = addDialogButton(
      "exportBrowse", QRect(width - kSide - browseWidth, y, browseWidth, kButtonHeight),
      tr("Обзор…"));
  const QString name = listName.empty() ? QStringLiteral("clips") : toQt(listName);
  name_->setText(joined(folder_, name + dotExtension(*formats[static_cast<size_t>(row)])));
  y += kButtonHeight + 16;

  ok_ = addDialogButton("exportOk", QRect(kSide, y, kButtonWidth, kButtonHeight), tr("ОК"));
  QPushButton* cancel = addDialogButton(
      "exportCancel", QRect(width - kSide - kButtonWidth, y, kButtonWidth, kButtonHeight),
      tr("Отмена"));
  ok_->setDefault(true);
  dress(width, y + kButtonHeight + 18);
  setTabOrder(list_, name_);
  setTabOrder(name_, browseButton);
  setTabOrder(browseButton, ok_);
  setTabOrder(ok_, cancel);

  connect(ok_, &QPushButton::clicked, this, [this] {
    if (chosen()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(browseButton, &QPushButton::clicked, this, &ExportDialog::browseForFile);
  // A double click takes the format as Enter does.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (chosen()) accept();
  });
  connect(list_, &QListWidget::currentRowChanged, this, &ExportDialog::followFormat);
  connect(name_, &QLineEdit::textChanged, this, &ExportDialog::updateOk);
  updateOk();
  list_->setFocus(Qt::OtherFocusReason);
}

const ClipFormat* ExportDialog::selectedFormat() const {
  const std::vector<const ClipFormat*>& formats = clipFormats();
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(formats.size())) return formats.front();
  return formats[static_cast<size_t>(row)];
}

std::optional<ChosenFile> ExportDialog::chosen() const {
  const QString text = name_->text();
  if (fileNameOf(text).trimmed().isEmpty()) return std::nullopt;
  // A bare name goes into the folder the window proposed.
  const QString path =
      QDir::isRelativePath(QDir::fromNativeSeparators(text)) ? joined(folder_, text) : text;
  return ChosenFile{fromQt(QDir::toNativeSeparators(path)), selectedFormat(), false};
}

void ExportDialog::followFormat() {
  const QString text = name_->text();
  const ClipFormat* named = clipFormatForPath(fromQt(text));
  const ClipFormat* selected = selectedFormat();
  if (named == nullptr || named == selected) return;
  name_->setText(text.chopped(dotExtension(*named).size()) + dotExtension(*selected));
}

void ExportDialog::browseForFile() {
  if (!browse_) return;
  const std::optional<ChosenFile> answer = browse_(this, *selectedFormat(), fromQt(name_->text()));
  // The keys come back here once the file dialog is gone.
  activateWindow();
  if (!answer || answer->format == nullptr) return;
  const std::vector<const ClipFormat*>& formats = clipFormats();
  const auto at = std::find(formats.begin(), formats.end(), answer->format);
  if (at != formats.end()) list_->setCurrentRow(static_cast<int>(at - formats.begin()));
  // The name as the file dialog gave it, with the type's extension it will be written with.
  QString path = toQt(answer->path);
  const QString extension = dotExtension(*answer->format);
  if (!path.endsWith(extension, Qt::CaseInsensitive)) path += extension;
  name_->setText(path);
}

void ExportDialog::updateOk() { ok_->setEnabled(chosen().has_value()); }

}  // namespace marnock
