#include "ui/main/form1.h"

#include <batchlist/validate.h>
#include <messages/failuretexts.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

#include "app/fonts.h"
#include "app/qtext.h"
#include "app/settings.h"
#include "app/windowshape.h"
#include "ui/about/form3.h"
#include "ui/calculator/form2.h"
#include "ui/main/listview.h"
#include "ui/main/pictures.h"
#include "ui/main/shapes.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

namespace marnock {

namespace {

const QColor kWindowColour(255, 128, 0);
const QColor kPanelColour(0, 192, 192);
const QColor kEditColour(255, 0, 0);

const char* const kCaption = "Marnock v 1.3";
const char* const kCaptionStrip =
    "   New     Open      Save   SaveAs    Sort     Calck    About  Minimize   Exit";
const char* const kNameExists = "Такое имя клипа уже сушествует";
const char* const kListFull = "Список заполнен: в нём уже 32767 клипов";
const char* const kEditedRowGone =
    "Редактируемая строка больше не существует. Изменения не сохранены.";

/// The document commands of this platform, with the program's words for a failed save.
DocumentConfig documentConfig() {
  DocumentConfig config = platformDocumentConfig();
  config.writeFailureText = writeFailureText;
  return config;
}

QLabel* makeLabel(QWidget* window, const char* name, const QString& text, int x, int y, int w,
                  int h, const QFont& font, const QColor& colour) {
  auto* label = new QLabel(text, window);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setGeometry(x, y, w, h);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  label->setAttribute(Qt::WA_TranslucentBackground);
  return label;
}

}  // namespace

// What the document commands see of the window. The commands own documentPath
// and modified; the window shows them.
class Form1::CommandsView final : public DocumentView {
 public:
  explicit CommandsView(Form1& form) : form_(form) {}
  void refreshChrome() override { form_.refreshChrome(); }
  void refreshGrid() override { form_.refreshGrid(); }
  void setSelectedRow(int16_t row) override { form_.Pic1->setSelectedRow(row); }
  void resetEntryNames() override { form_.panel_->resetNames(); }
  void setTotalCaption(const std::string& caption) override {
    form_.setTotalCaption(toQt(caption));
  }
  void showDocumentPath(const std::string& path) override { form_.Label6->setText(toQt(path)); }

 private:
  Form1& form_;
};

Form1::Form1(const Form1Context& context, QWidget* parent)
    : QWidget(parent),
      timeCodes_(context.timeCodes),
      flags_(context.flags),
      beeper_(context.beeper),
      prompt_(context.prompt),
      settings_(context.settings),
      fileChooser_(context.fileChooser),
      desktop_(context.desktop),
      commandsView_(std::make_unique<CommandsView>(*this)),
      commands_(std::make_unique<DocumentCommands>(list_, flags_, beeper_, prompt_, settings_,
                                                   fileChooser_, desktop_, *commandsView_,
                                                   documentConfig())) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromLatin1(kCaption));
  setWindowIcon(marnockIcon());
  setFixedSize(kWidth, kHeight);
  setWindowFlag(Qt::FramelessWindowHint, true);
  setFont(msSansSerif(8.25, false));
  QPalette colours = palette();
  colours.setColor(QPalette::Window, kWindowColour);
  setPalette(colours);
  setAutoFillBackground(true);
  setCursor(marnockCursor(MarnockPointer::Window));

  buildChrome();
  buildGrid();
  panel_ = new EntryPanel(this, timeCodes_, beeper_, prompt_);
  QWidget::setTabOrder(panel_->tabOrder().constLast(), Pic1);
  connectPanel();
  connectCommands();

  // The window sees every key before the control that has the focus.
  qApp->installEventFilter(this);
}

Form1::~Form1() {
  // The calculator is a window of its own but works on this window's time code
  // slots, tones and boxes, so it cannot outlive them.
  delete calculator_;
}

// ---- Building ---------------------------------------------------------------

void Form1::buildChrome() {
  // Created first, so they lie behind everything else.
  Shape2 = new ShapeFrame(QStringLiteral("Shape2"), ShapeFrame::Kind::Rectangle, 3, this);
  Shape2->setGeometry(2, 111, 546, 384);
  Shape2->setFillColor(kPanelColour);
  Shape1 = new ShapeFrame(QStringLiteral("Shape1"), ShapeFrame::Kind::RoundedRectangle, 3, this);
  Shape1->setGeometry(2, 2, 546, 629);
  Shape1->setCornerRadius(69);  // follows the window's 140-pixel corner ellipses
  Shape3 = new ShapeFrame(QStringLiteral("Shape3"), ShapeFrame::Kind::Rectangle, 3, this);
  Shape3->setGeometry(2, 494, 546, 65);

  Label1 = makeLabel(this, "Label1", QString::fromLatin1(kCaptionStrip), 20, 88, 506, 17,
                     msSansSerif(9.75, true), Qt::white);
  Label4 =
      makeLabel(this, "Label4", QString(), 368, 500, 158, 24, msSansSerif(12, true), Qt::white);
  Label5 = makeLabel(this, "Label5", toQt(totalTimeCaption(list_)), 304, 528, 228, 21,
                     msSansSerif(12, true), Qt::white);
  Label6 = makeLabel(this, "Label6", QString(), 55, 11, 444, 15, font(),
                     palette().color(QPalette::WindowText));
  Label6->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label6->setLineWidth(1);

  // The commands behind the buttons are connected by the document and window
  // command wiring; here the buttons only take their places and pictures.
  toolbar_ = new Toolbar(this, flags_);
}

void Form1::buildGrid() {
  Pic1 = new ListView(list_, this);
  Pic1->setObjectName(QStringLiteral("Pic1"));
  Pic1->setGeometry(16, 120, 513, 249);
  connect(Pic1, &ListView::deleteRequested, this, &Form1::deleteClip);
  connect(Pic1, &ListView::editRequested, this, &Form1::loadRowForEdit);
}

void Form1::connectPanel() {
  connect(panel_, &EntryPanel::timeCodeEnter, this, &Form1::onTimeCodeEnter);
  connect(panel_, &EntryPanel::reelEnter, this, &Form1::onReelEnter);
  connect(panel_, &EntryPanel::nameEnter, this, &Form1::onNameEnter);
  connect(panel_, &EntryPanel::commentEnter, this, &Form1::onCommentEnter);
  connect(panel_, &EntryPanel::inSignClicked, this, [this] {
    inOffsetPlus_ = !inOffsetPlus_;
    refreshChrome();
  });
  connect(panel_, &EntryPanel::outSignClicked, this, [this] {
    outOffsetPlus_ = !outOffsetPlus_;
    refreshChrome();
  });
}

// ---- Start-up and closing -----------------------------------------------------

void Form1::startUp(const std::optional<QString>& commandLineList, const QString& programPath) {
  list_.reset();
  applyWindowShape(*this, mainWindowRegion());
  commands_->setModified(false);

  const Flags stored = settings_.readFlags();
  flags_.soundOn = stored.soundOn;
  flags_.sortOnSave = stored.sortOnSave;
  flags_.autoIncrement = stored.autoIncrement;
  Pic1->setColumnWidths(settings_.columnWidths());
  settings_.setProgramPath(programPath);
  Pic1->refreshGrid();

  if (commandLineList) {
    beeper_.playBeepPattern(beeps::command);
    commands_->openPath(fromQt(*commandLineList));
  }
  refreshChrome();
  panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
}

bool Form1::closeMainWindow() {
  if (ending_) return true;
  // Stored at every close request, also one that is then refused.
  settings_.setColumnWidths(Pic1->columnWidths());
  settings_.sync();
  beeper_.playBeepPattern(beeps::closing);
  if (!commands_->askUnsavedData()) {
    refreshChrome();
    return false;
  }
  endProcess();
  return true;
}

void Form1::endProcess() {
  ending_ = true;
  // The calculator and the about box go with the main window; nothing of
  // theirs is asked or stored any more.
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible()) window->hide();
  close();  // inside closeEvent already: only accepted there
  if (endProcess_) {
    endProcess_();
  } else {
    QCoreApplication::quit();
  }
}

void Form1::closeEvent(QCloseEvent* event) {
  if (ending_ || closeMainWindow()) {
    event->accept();
  } else {
    event->ignore();
  }
}

// ---- Document state -----------------------------------------------------------

QString Form1::documentPath() const { return toQt(commands_->documentPath()); }

void Form1::setDocumentPath(const QString& path) { commands_->setDocumentPath(fromQt(path)); }

void Form1::setTotalCaption(const QString& caption) { Label5->setText(caption); }

void Form1::applyRead(const QString& path, ReadResult result) {
  commands_->applyRead(fromQt(path), std::move(result));
}

// ---- Grid ---------------------------------------------------------------------

int16_t Form1::selectedRow() const { return Pic1->selectedRow(); }

void Form1::refreshGrid() {
  // The writer sorts the list before saving when sorting is on.
  if (editing_) followEditedClip();
  Pic1->refreshGrid();
}

bool Form1::followEditedClip() {
  const int16_t row = Pic1->selectedRow();
  if (list_.isClip(row) && list_[row] == editedClip_) return true;
  for (int i = 0; i < list_.clipCount(); ++i) {
    if (list_[i] == editedClip_) {
      Pic1->setSelectedRow(static_cast<int16_t>(i));
      return true;
    }
  }
  return false;
}

void Form1::deleteClip() {
  beeper_.playBeepPattern(beeps::command);
  int16_t row = Pic1->selectedRow();
  if (marnock::deleteClip(list_, row)) {
    Pic1->setSelectedRow(row);
    setTotalCaption(toQt(totalTimeCaption(list_)));
    commands_->setModified(true);
  }
  Pic1->refreshGrid();
  refreshChrome();
}

// ---- Entry panel: the Enter flow ------------------------------------------------

void Form1::onTimeCodeEnter(int index) {
  auto& boxes = panel_->edbox1;
  switch (index) {
    case EntryPanel::kIn:
      boxes[EntryPanel::kOut]->setFocus(Qt::OtherFocusReason);
      if (boxes[EntryPanel::kDuration]->isEnabled()) {
        // Slot 6 for both, as the IN + DUR aid always has; an invalid text counts 0.
        const int64_t sum =
            int64_t{timeCodeFrames(timeCodes_, 6, fromQt(boxes[EntryPanel::kIn]->text()))} +
            timeCodeFrames(timeCodes_, 6, fromQt(boxes[EntryPanel::kDuration]->text()));
        if (sum < kFirstOutOfRange) {
          if (auto text = framesToTimeCode(static_cast<int32_t>(sum)))
            boxes[EntryPanel::kOut]->setTimeCode(toQt(*text));
        }
      }
      break;
    case EntryPanel::kOut:
      if (panel_->Check4->isChecked()) {
        panel_->Text1->setFocus(Qt::OtherFocusReason);
      } else {
        const bool committed = commitEntry();
        // Leaving the OUT box would turn the empty mask the commit left there into
        // 00:00:00:00; the next clip starts from what the commit showed.
        const QString outAfterCommit = boxes[EntryPanel::kOut]->text();
        focusInBoxOrName();
        if (committed) boxes[EntryPanel::kOut]->setTimeCode(outAfterCommit);
      }
      break;
    default:
      boxes[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
      break;
  }
}

void Form1::onReelEnter() {
  panel_->name1->setFocus(Qt::OtherFocusReason);
  beeper_.playBeepPattern(beeps::enter);
}

void Form1::onNameEnter() {
  panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
  beeper_.playBeepPattern(beeps::enter);
}

void Form1::onCommentEnter() {
  beeper_.playBeepPattern(beeps::enter);
  commitEntry();
  panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
}

void Form1::focusInBoxOrName() {
  if (flags_.autoIncrement != 0) {
    giveFocus(panel_->edbox1[EntryPanel::kIn]);
  } else {
    giveFocus(panel_->name1);
  }
}

void Form1::giveFocus(QLineEdit* box) {
  if (!box->hasFocus()) {
    box->setFocus(Qt::OtherFocusReason);
    return;
  }
  // No arrival, so nothing selects: the new text would leave the caret at its
  // end, where a time code box takes no digits.
  box->selectAll();
}

// ---- Entry panel: commit and edit mode ------------------------------------------

void Form1::refuse(const char* text) {
  beeper_.playBeepPattern(beeps::warning);
  prompt_.error(text);
}

std::optional<ClipRecord> Form1::buildClip() {
  ValidationResult result = marnock::validateClip(panel_->input(inOffsetPlus_, outOffsetPlus_),
                                                  timeCodes_, prompt_, beeper_);
  if (!result.ok) {
    if (QWidget* target = panel_->focusTarget(result.focus)) target->setFocus(Qt::OtherFocusReason);
    return std::nullopt;
  }
  return std::move(result.record);
}

bool Form1::commitEntry() { return editing_ ? commitEditedRow() : commitNewClip(); }

bool Form1::commitNewClip() {
  const std::string name = fromQt(panel_->name1->text());
  const AddOutcome outcome = marnock::addClip(list_, name, [this] { return buildClip(); });
  switch (outcome) {
    case AddOutcome::NameExists:
      refuse(kNameExists);
      return false;
    case AddOutcome::ListFull:
      refuse(kListFull);
      return false;
    case AddOutcome::Refused:
      // The list is as it was; so are modified and the chrome.
      return false;
    case AddOutcome::Added:
      break;
  }

  auto& boxes = panel_->edbox1;
  if (flags_.autoIncrement != 0) panel_->name1->setText(toQt(nextClipName(name)));
  boxes[EntryPanel::kIn]->setTimeCode(boxes[EntryPanel::kOut]->text());
  boxes[EntryPanel::kOut]->setTimeCode(QString::fromLatin1(kEmptyMask));
  Pic1->setSelectedRow(static_cast<int16_t>(list_.clipCount() - 1));
  Pic1->refreshGrid();
  Pic1->scrollToEnd();
  setTotalCaption(toQt(totalTimeCaption(list_)));
  commands_->setModified(true);
  refreshChrome();
  return true;
}

bool Form1::commitEditedRow() {
  UpdateOutcome outcome = UpdateOutcome::NoSuchRow;
  // Only the row that still holds the loaded clip may be written: after New,
  // Open or a drop the same row number may hold a clip of another list.
  const bool found = followEditedClip();
  const int16_t row = Pic1->selectedRow();
  if (found) {
    outcome = marnock::updateClip(list_, row, fromQt(panel_->name1->text()),
                                  [this] { return buildClip(); });
  }
  switch (outcome) {
    case UpdateOutcome::NameExists:
      refuse(kNameExists);
      panel_->name1->setFocus(Qt::OtherFocusReason);
      return false;
    case UpdateOutcome::Refused:
      return false;
    case UpdateOutcome::NoSuchRow:
      // The list was replaced or shortened while the row was loaded: there is
      // nothing left to write to, so the edit ends as Esc would end it.
      refuse(kEditedRowGone);
      leaveEditMode(false);
      return false;
    case UpdateOutcome::Updated:
      leaveEditMode(true);
      return true;
  }
  return false;
}

void Form1::loadRowForEdit() {
  const int16_t row = Pic1->selectedRow();
  // A second load would overwrite the panel saved by the first.
  if (list_.empty() || editing_ || !list_.isClip(row)) return;
  beeper_.playBeepPattern(beeps::command);
  savedPanel_ = panel_->snapshot();
  Pic1->setEnabled(false);
  editing_ = true;

  const ClipRecord& clip = list_[row];
  editedClip_ = clip;
  panel_->reel1->setText(toQt(clip.reel()));
  panel_->name1->setText(toQt(clip.name()));
  panel_->Text1->setText(toQt(clip.comment()));
  panel_->Check4->setChecked(!clip.comment().empty());
  panel_->edbox1[EntryPanel::kIn]->setTimeCode(toQt(clip.inText()));
  panel_->edbox1[EntryPanel::kOut]->setTimeCode(toQt(clip.outText()));

  giveFocus(panel_->edbox1[EntryPanel::kIn]);
  refreshChrome();
}

void Form1::cancelEdit() {
  if (!editing_) return;
  leaveEditMode(false);
}

void Form1::leaveEditMode(bool updated) {
  panel_->restore(savedPanel_);
  editing_ = false;
  if (updated) setTotalCaption(toQt(totalTimeCaption(list_)));
  focusInBoxOrName();
  // Leaving the box the user was in normalized what was just put back there
  // ("**:**:**:**" became 00:00:00:00); the panel shows exactly what it did
  // before the row was loaded.
  panel_->edbox1[EntryPanel::kIn]->setTimeCode(savedPanel_.in);
  panel_->edbox1[EntryPanel::kOut]->setTimeCode(savedPanel_.out);
  Pic1->setEnabled(true);
  if (updated) {
    commands_->setModified(true);
    Pic1->redrawGrid();
  }
  refreshChrome();
}

// ---- Chrome ---------------------------------------------------------------------

void Form1::refreshChrome() {
  // Steps 1 to 4 and 7: save3's enabled state and every button's normal picture.
  toolbar_->refreshPictures(commands_->modified());
  Shape2->setFillColor(editing_ ? kEditColour : kPanelColour);
  Label4->setText(QStringLiteral("Всего: ") + QString::number(list_.clipCount()));
  panel_->showSigns(inOffsetPlus_, outOffsetPlus_);
}

void Form1::mousedown(Qt::MouseButton button) {
  refreshChrome();
  if (button != Qt::LeftButton) return;
  if (windowDrag_) {
    windowDrag_();
  } else if (windowHandle() != nullptr) {
    windowHandle()->startSystemMove();
  }
}

void Form1::mousePressEvent(QMouseEvent* event) {
  mousedown(event->button());
  event->accept();
}

void Form1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || isActiveWindow()) return;
  // Only a window of this program taking over counts, not another program, and
  // not a message box or a file dialog: those come up in the middle of a
  // command (the clip check asks while the list already holds the new slot),
  // and a refresh then would show a state the command has not settled.
  QWidget* active = QApplication::activeWindow();
  if (active != nullptr && active != this && qobject_cast<QDialog*>(active) == nullptr)
    refreshChrome();
}

}  // namespace marnock
