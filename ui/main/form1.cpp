#include "ui/main/form1.h"

#include <messages/failuretexts.h>
#include <messages/language.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "app/colours.h"
#include "app/fonts.h"
#include "app/longread.h"
#include "app/qtext.h"
#include "app/settings.h"
#include "app/windowshape.h"
#include "marnock/version.h"
#include "ui/about/form3.h"
#include "ui/calculator/form2.h"
#include "ui/main/deckcontrol.h"
#include "ui/main/deckdialog.h"
#include "ui/main/listview.h"
#include "ui/main/livetimecode.h"
#include "ui/main/ltcdialog.h"
#include "ui/main/pictures.h"
#include "ui/main/ratedialog.h"
#include "ui/main/shapes.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

namespace marnock {

namespace {

const QColor kWindowColour(colours::kWindow);
const QColor kPanelColour(colours::kPanel);
const QColor kEditColour(colours::kAlarm);

const char* const kCaption = "Marnock v " MARNOCK_VERSION;

// rate1's place: the right end of the row count's line, above the end of the total. The
// count's text ("Всего: 32767" at the most) ends well before it.
constexpr int kRateSignX = 474;
constexpr int kRateSignY = 502;
constexpr int kRateSignWidth = 52;
constexpr int kRateSignHeight = 20;
// The active source's time beside the counters of the bottom row, where nothing else lies:
// between the Premiere button (232, 50 wide) and the row count Label4 (368), on its line,
// a few pixels clear of both; the source's name in small letters under it, its top line of
// text against the bottom of the time's label, above the total's line. Two lines of time
// (time code at another rate) and the name take more than the height above the total held
// where it stands (528), so while a source shows the total stands five pixels lower, still
// clear of the row's outline; with none it is where it always was.
constexpr int kSourceTimeX = 284;
constexpr int kSourceTimeY = 499;
constexpr int kSourceTimeWidth = 82;
constexpr int kSourceTimeHeight = 20;
constexpr int kSourceNameY = 522;
constexpr int kSourceNameHeight = 10;
constexpr int kTotalY = 528;
constexpr int kTotalBelowSourceY = 533;
// journal1 between the toggles and the Premiere button, a few pixels clear of either.
constexpr int kJournalSignX = 187;
constexpr int kJournalSignWidth = 42;
constexpr double kJournalSignPoints = 7.0;
// The time's font, the smaller one of its two lines for time code at another rate, and the
// name's.
constexpr double kSourceTimePoints = 9.75;
constexpr double kTwoLinePoints = 6.0;
constexpr double kSourceNamePoints = 6.0;
const char* const kCaptionStrip =
    "   New     Open      Save   SaveAs    Sort     Calck    About  Minimize   Exit";

/// The document commands of this platform, with the program's words for a failed save or read.
DocumentConfig documentConfig() { return withProgramWords(platformDocumentConfig()); }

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

// What the model needs of the window beyond what it observes, and the window's
// labels that show the document: the total (Label5), the path (Label6) and the Save
// button, which follows modified.
class Form1::DocumentWatcher final : public DocumentView, public DocumentObserver {
 public:
  explicit DocumentWatcher(Form1& form) : form_(form) { form_.document_.addObserver(*this); }
  ~DocumentWatcher() override { form_.document_.removeObserver(*this); }

  void refreshChrome() override { form_.refreshChrome(); }
  void resetEntryNames() override { form_.panel_->resetNames(); }

  void listChanged(const ListChanged&) override {
    // A list read, imported or changed in rate may bring another rate.
    form_.followRate();
    form_.Label5->setText(toQt(captionText(form_.document_.totalTimeCaption())));
    // The live time code counts at the document's rate.
    form_.liveTimeCode_->setRate(form_.document_.list().rate());
    form_.deck_->setRate(form_.document_.list().rate());
    form_.showJournalState();
  }
  void documentPathChanged() override {
    form_.Label6->setText(toQt(form_.document_.documentPath()));
  }
  void modifiedChanged() override {
    form_.toolbar_->showModified(form_.document_.modified());
    form_.showJournalState();
  }
  void saveEnded(bool) override { form_.showJournalState(); }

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
      journal_(document_),
      history_(document_),
      session_(document_, timeCodes_, flags_, beeper_, prompt_, &documentWords()),
      watcher_(std::make_unique<DocumentWatcher>(*this)),
      ownLongRead_(context.longRead != nullptr ? nullptr : std::make_unique<QtLongRead>(this)),
      commands_(document_, flags_, beeper_, prompt_, settings_, fileChooser_, desktop_, *watcher_,
                documentConfig(),
                context.longRead != nullptr ? context.longRead : ownLongRead_.get()),
      surfaceDrag_([this] {
        if (windowDrag_) {
          windowDrag_();
        } else if (windowHandle() != nullptr) {
          windowHandle()->startSystemMove();
        }
      }) {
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
  playerAudio_ = context.playerAudio;
#ifdef MARNOCK_HAVE_MEDIA
  commands_.setVideoOpener([this](const std::string& path) { openVideo(toQt(path)); });
#endif
  inTooltip_ = panel_->edbox1[EntryPanel::kIn]->toolTip();
  outTooltip_ = panel_->edbox1[EntryPanel::kOut]->toolTip();
  liveTimeCode_ = new LiveTimeCode(*this, settings_);
  liveTimeCode_->setRate(document_.list().rate());
  connect(liveTimeCode_, &LiveTimeCode::applied, this, [this] {
    if (liveTimeCode_->on()) {
      activateSource(liveTimeCode_);
    } else {
      deactivateSource(liveTimeCode_);
    }
  });
  deck_ = new DeckControl(*liveTimeCode_, settings_, this);
  deck_->setRate(document_.list().rate());
  // The deck is the source of the time from when it is connected.
  connect(deck_, &DeckControl::started, this, [this] { activateSource(deck_); });
  connect(deck_, &DeckControl::stopped, this, [this] { deactivateSource(deck_); });
  connectPanel();
  connectCommands();

  // Every key of this window starts its way here (routeKey), before the control that
  // has the focus sees it.
  qApp->installEventFilter(this);
}

Form1::~Form1() {
  // The player is a window of its own; it goes with this one.
  deletePlayer();
  delete deckDialog_;
  // The calculator is a window of its own but works on this window's time code
  // slots, tones and boxes, so it cannot outlive them.
  delete calculator_;
  // The grid observes the document, which goes before the window's children do.
  delete Pic1;
  Pic1 = nullptr;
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
  Label5 = makeLabel(this, "Label5", toQt(captionText(document_.totalTimeCaption())), 304, kTotalY,
                     228, 21, msSansSerif(12, true), Qt::white);
  Label6 = makeLabel(this, "Label6", QString(), 55, 11, 444, 15, font(),
                     palette().color(QPalette::WindowText));
  Label6->setFrameStyle(QFrame::Box | QFrame::Plain);
  Label6->setLineWidth(1);
  // Between the toggles and the hand-off to Premiere: white on the alarm colour.
  journal1 = new QLabel(toQt(journalFailureSign()), this);
  journal1->setObjectName(QStringLiteral("journal1"));
  journal1->setTextFormat(Qt::PlainText);
  journal1->setGeometry(kJournalSignX, 505, kJournalSignWidth, 40);
  journal1->setFont(msSansSerif(kJournalSignPoints, true));
  journal1->setAlignment(Qt::AlignCenter);
  journal1->setWordWrap(true);
  journal1->setAutoFillBackground(true);
  QPalette alarm = journal1->palette();
  alarm.setColor(QPalette::Window, QColor(colours::kAlarm));
  alarm.setColor(QPalette::WindowText, Qt::white);
  journal1->setPalette(alarm);
  journal1->hide();
  // The rate's name in the bottom row, over the total's end.
  rate1 = makeLabel(this, "rate1", toQt(std::string(shownRate_.name())), kRateSignX, kRateSignY,
                    kRateSignWidth, kRateSignHeight, msSansSerif(9.75, true), Qt::white);
  rate1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  rate1->setToolTip(toQt(rateSignTooltip()));

  ltc1 = makeLabel(this, "ltc1", QString(), kSourceTimeX, kSourceTimeY, kSourceTimeWidth,
                   kSourceTimeHeight, msSansSerif(kSourceTimePoints, true), Qt::white);
  ltc1->setAlignment(Qt::AlignCenter);
  ltc1->hide();
  source1 = makeLabel(this, "source1", QString(), kSourceTimeX, kSourceNameY, kSourceTimeWidth,
                      kSourceNameHeight, msSansSerif(kSourceNamePoints, true), Qt::white);
  source1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  source1->hide();

  // The commands behind the buttons are connected by the document and window
  // command wiring; here the buttons only take their places and pictures.
  toolbar_ = new Toolbar(this, flags_);
}

void Form1::buildGrid() {
  Pic1 = new ListView(document_, this);
  Pic1->setObjectName(QStringLiteral("Pic1"));
  Pic1->setGeometry(16, 120, 513, 249);
  connect(Pic1, &ListView::deleteRequested, this, &Form1::deleteClip);
  connect(Pic1, &ListView::editRequested, this, &Form1::loadRowForEdit);
  connect(Pic1, &ListView::undoRequested, this, [this] { undoCommand(false); });
  connect(Pic1, &ListView::redoRequested, this, [this] { undoCommand(true); });
  // Greyed as the history stands when the menu opens.
  connect(Pic1->contextMenu(), &QMenu::aboutToShow, this,
          [this] { Pic1->setUndoRedoEnabled(history_.canUndo(), history_.canRedo()); });
  connect(Pic1, &ListView::liveTimeCodeRequested, this, &Form1::showLiveTimeCodeDialog);
  connect(Pic1, &ListView::rateRequested, this, &Form1::showRateDialog);
  connect(Pic1, &ListView::deckRequested, this, &Form1::showDeckDialog);
  connect(Pic1, &ListView::languageRequested, this, &Form1::chooseLanguage);
}

void Form1::connectPanel() {
  // Enter in the panel's controls comes along the key path (routeKey), not from them.
  connect(panel_, &EntryPanel::inSignClicked, this, [this] {
    session_.flipInSign();
    refreshChrome();
  });
  connect(panel_, &EntryPanel::outSignClicked, this, [this] {
    session_.flipOutSign();
    refreshChrome();
  });
}

// ---- Start-up and closing -----------------------------------------------------

void Form1::startUp(const std::optional<QString>& commandLineList, const QString& programPath) {
  // The document is new: an empty list, no file, nothing modified.
  applyWindowShape(*this, mainWindowRegion());

  const Flags stored = settings_.readFlags();
  flags_.soundOn = stored.soundOn;
  flags_.sortOnSave = stored.sortOnSave;
  flags_.autoIncrement = stored.autoIncrement;
  Pic1->setColumnWidths(settings_.columnWidths());
  settings_.setProgramPath(programPath);
  liveTimeCode_->applySettings();
  Pic1->setLanguageChoice(toQt(languageName(languageFromName(settings_.text(settingkeys::lang)))));
  // The list the window starts with is at the rate last chosen, as New makes one.
  if (const FrameRate rate = settings_.rate(); rate != document_.list().rate())
    document_.apply(Change::listReplaced(ClipList(rate)).withModified(false));
  // The deck named last time, at the list's rate.
  deck_->applySettings();
  Pic1->refreshGrid();

  // A crashed program's clips come before the list named on the command line.
  std::optional<LeftoverJournal> leftover;
  const bool recovered = !journalFolder_.empty() && recoverJournal(leftover);
  if (!recovered && commandLineList) {
    beeper_.playBeepPattern(beeps::command);
    // A video plays over the empty, unnamed list; a list is read.
    if (commands_.opensVideo() && isVideoPath(fromQt(*commandLineList))) {
      openVideo(*commandLineList);
    } else {
      commands_.openPath(fromQt(*commandLineList));
    }
  }
  // What start-up brought is where the history begins.
  history_.clear();
  if (!journalFolder_.empty()) {
    journal_.start(journalFolder_);
    // The recovered clips are in this program's own journal now.
    if (recovered && leftover && journal_.status() == JournalStatus::Ok) leftover->remove();
  }
  showJournalState();
  refreshChrome();
  panel_->edbox1[EntryPanel::kIn]->setFocus(Qt::OtherFocusReason);
}

bool Form1::closeMainWindow() {
  if (ending_) return true;
  // Stored at every close request, also one that is then refused.
  settings_.setColumnWidths(Pic1->columnWidths());
  settings_.sync();
  beeper_.playBeepPattern(beeps::closing);
  if (!commands_.askUnsavedData()) {
    refreshChrome();
    return false;
  }
  endProcess();
  return true;
}

void Form1::endProcess() {
  ending_ = true;
  // A normal end, also after No to the unsaved-data question: nothing to recover.
  journal_.stop();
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

void Form1::showJournalState() {
  const JournalFailure failure = journal_.failure();
  const bool unprotected = !journalFolder_.empty() && failure.status != JournalStatus::Ok;
  journal1->setVisible(unprotected);
  if (!unprotected) return;
  const std::string text = journalFailureText(failure);
  journal1->setToolTip(toQt(text));
  if (journalFailureTold_) return;
  journalFailureTold_ = true;
  // Not in the middle of the command that met it: its own questions come first.
  QTimer::singleShot(0, this, [this, text] {
    if (ending_) return;
    prompt_.ask(PromptMessage{fromQt(tr("Восстановление")), text, PromptIcon::Warning,
                              PromptButtons::Ok, Answer::Ok});
  });
}

bool Form1::recoverJournal(std::optional<LeftoverJournal>& leftover) {
  leftover = findLeftoverJournal(journalFolder_);
  if (!leftover) return false;
  Replayed replayed = leftover->replay();
  if (replayed.outcome != ReplayOutcome::Replayed) {
    // Nothing in it could be read: nothing to offer, and nothing deleted; the user hears of
    // it once, and where it went.
    const bool setAside = leftover->setAside();
    prompt_.ask(PromptMessage{
        fromQt(tr("Восстановление")), unreadableJournalText(leftover->path(), setAside),
        PromptIcon::Warning, PromptButtons::Ok, Answer::Ok, PromptLook::Program});
    return false;
  }
  // The program's own question and its notes after it come in the program's own look.
  const Answer answer = prompt_.ask(PromptMessage{
      fromQt(tr("Восстановление")),
      fromQt(tr("Программа была закрыта аварийно. Восстановить несохранённые клипы?")),
      PromptIcon::Warning, PromptButtons::YesNo, Answer::Yes, PromptLook::Program});
  if (answer != Answer::Yes) {
    leftover->setAside();
    return false;
  }
  document_.apply(
      Change::listReplaced(std::move(replayed.list), replayed.documentPath).withModified(true));
  document_.setSelectedRow(replayed.selectedRow);
  if (replayed.damaged) {
    prompt_.ask(PromptMessage{fromQt(tr("Восстановление")),
                              fromQt(tr("Журнал восстановления повреждён. Восстановлены клипы до "
                                        "места повреждения.")),
                              PromptIcon::Warning, PromptButtons::Ok, Answer::Ok,
                              PromptLook::Program});
  }
  return true;
}

// ---- Grid ---------------------------------------------------------------------

void Form1::refreshGrid() { Pic1->refreshGrid(); }

void Form1::showLiveTimeCodeDialog() {
  LtcDialog dialog(*liveTimeCode_, this);
  dialog.exec();
}

void Form1::showDeckDialog() { DeckDialog::showDeck(*deck_, this, deckDialog_); }

DeckDialog* Form1::deckWindow() const { return deckDialog_; }

void Form1::activateSource(ActiveSource* source) {
  sources_.activate(source);
  showActiveSource();
}

void Form1::deactivateSource(ActiveSource* source) {
  if (source != nullptr) source->setChanged({});
  if (source == shownSource_) shownSource_ = nullptr;
  sources_.remove(source);
  showActiveSource();
}

void Form1::showActiveSource() {
  ActiveSource* source = sources_.active();
  TimeCodeBox* in = panel_->edbox1[EntryPanel::kIn];
  TimeCodeBox* out = panel_->edbox1[EntryPanel::kOut];
  Label5->move(Label5->x(), source == nullptr ? kTotalY : kTotalBelowSourceY);
  if (source == nullptr) {
    ltc1->hide();
    source1->hide();
    in->setToolTip(inTooltip_);
    out->setToolTip(outTooltip_);
    shownSource_ = nullptr;
    return;
  }
  if (source != shownSource_) {
    // Only the active source tells the window of its changes.
    if (shownSource_ != nullptr && sources_.contains(shownSource_)) shownSource_->setChanged({});
    shownSource_ = source;
    source->setChanged([this] { showActiveSource(); });
    source1->setText(source->sourceName());
    if (source->transport()) {
      in->setToolTip(inTooltip_ + tr(" (F5, Insert: время источника; F4: к IN клипа; F7: пуск/"
                                     "пауза; F8/F9: кадр; Ctrl+F8/F9: секунда; Shift+F8/F9: "
                                     "перемотка)"));
      out->setToolTip(outTooltip_ + tr(" (F6, Insert: время источника; F7: пуск/пауза; F8/F9: "
                                       "кадр; Ctrl+F8/F9: секунда; Shift+F8/F9: перемотка)"));
    } else {
      in->setToolTip(inTooltip_ + LiveTimeCode::inKeysTooltip());
      out->setToolTip(outTooltip_ + LiveTimeCode::outKeysTooltip());
    }
  }
  const QString text = source->caption();
  // Time code at another rate takes two lines in a smaller font.
  const bool twoLines = text.contains(u'\n');
  if (twoLines != twoLineSource_) {
    twoLineSource_ = twoLines;
    ltc1->setFont(msSansSerif(twoLines ? kTwoLinePoints : kSourceTimePoints, true));
  }
  if (ltc1->text() != text) ltc1->setText(text);
  if (const QString tip = source->toolTip(); !tip.isEmpty() && ltc1->toolTip() != tip)
    ltc1->setToolTip(tip);
  ltc1->show();
  source1->show();
}

void Form1::showRateDialog() {
  RateDialog dialog(document_.list().rate(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  changeRate(dialog.chosen());
  refreshChrome();
}

void Form1::chooseLanguage(const QString& language) {
  const Language chosen = languageFromName(fromQt(language));
  settings_.setText(settingkeys::lang, languageName(chosen));
  settings_.sync();
  Pic1->setLanguageChoice(toQt(languageName(chosen)));
  // The windows are built in their language at the start; the choice says so in both.
  prompt_.ask(PromptMessage{languageTitle(), languageChangeText(), PromptIcon::Warning,
                            PromptButtons::Ok, Answer::Ok});
}

void Form1::changeRate(FrameRate rate) {
  if (rate == document_.list().rate()) return;
  // An edit in progress ends as Esc ends it: the row it names is re-made at the rate.
  cancelEdit();
  // The window follows through its observer (followRate); a refusal has told its message.
  commands_.changeRate(rate);
}

void Form1::followRate() {
  const FrameRate rate = document_.list().rate();
  if (rate == shownRate_ || panel_ == nullptr) return;
  shownRate_ = rate;
  rate1->setText(toQt(std::string(rate.name())));
  for (TimeCodeBox* box : panel_->edbox1) box->setRate(rate);
  if (calculator_ != nullptr) calculator_->setRate(rate);
}

void Form1::deleteClip() {
  session_.deleteClip();
  refreshChrome();
}

void Form1::undoCommand(bool redo) {
  if (redo ? !history_.canRedo() : !history_.canUndo()) return;
  cancelEdit();
  beeper_.playBeepPattern(beeps::undo);
  const uint64_t from = history_.state();
  const std::optional<int> row = redo ? history_.redo() : history_.undo();
  if (row) Pic1->scrollToRow(*row);
  // A commit taken back leaves the panel as it was before it: the same name logs again,
  // from the same IN; made again, the panel goes on from it as after the commit.
  const auto panels = commitPanels_.find(redo ? history_.state() : from);
  if (row && panels != commitPanels_.end())
    showEntryPoints(redo ? panels->second.after : panels->second.before);
  refreshChrome();
}

void Form1::showEntryPoints(const PanelTexts& texts) {
  panel_->name1->setText(toQt(texts.name));
  panel_->edbox1[EntryPanel::kIn]->setTimeCode(toQt(texts.in));
  panel_->edbox1[EntryPanel::kOut]->setTimeCode(toQt(texts.out));
}

// ---- Entry panel: commit and edit mode ------------------------------------------

void Form1::focusInBoxOrName() {
  giveFocus(static_cast<QLineEdit*>(panel_->focusTarget(session_.focusAfterEntry())));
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

std::optional<int32_t> Form1::selectedClipIn() const {
  const ClipList& list = document_.list();
  const int row = document_.selectedRow();
  if (!list.isClip(row)) return std::nullopt;
  return list[row].inPoint();
}

std::string Form1::committedMediaFile() const {
  const ActiveSource* source = sources_.active();
  return source != nullptr ? source->mediaFile() : std::string();
}

bool Form1::commitEntry() {
  const PanelTexts before = panel_->snapshot();
  EntryInput input = panel_->input();
  // The media file of the clip: the video of the active source, when it is one.
  input.mediaFile = committedMediaFile();
  const CommitResult result = session_.commitEntry(input);
  switch (result.outcome) {
    case CommitOutcome::Refused:
      if (QWidget* target = panel_->focusTarget(result.focus))
        target->setFocus(Qt::OtherFocusReason);
      return false;
    case CommitOutcome::Added:
      panel_->showNextClip(result.next);
      // The history keeps at most its limit of steps; so do these.
      if (commitPanels_.size() >= 2 * History::kDefaultLimit) commitPanels_.clear();
      commitPanels_[history_.state()] = CommitPanels{before, panel_->snapshot()};
      // The new last row in view.
      Pic1->scrollToEnd();
      refreshChrome();
      return true;
    case CommitOutcome::Updated:
      leaveEditMode(result.restored);
      return true;
    case CommitOutcome::RowGone:
      // Nothing left to write to: the edit ends as Esc would end it.
      leaveEditMode(result.restored);
      return false;
  }
  return false;
}

void Form1::loadRowForEdit() {
  const RowLoad load = session_.loadRowForEdit(panel_->snapshot());
  if (load.outcome != LoadOutcome::Loaded) return;
  Pic1->setEnabled(false);
  panel_->showRow(load.shown);
  giveFocus(panel_->edbox1[EntryPanel::kIn]);
  refreshChrome();
}

void Form1::cancelEdit() {
  if (const std::optional<PanelTexts> restored = session_.cancelEdit()) leaveEditMode(*restored);
}

void Form1::leaveEditMode(const PanelTexts& restored) {
  panel_->restore(restored);
  focusInBoxOrName();
  // Leaving the box the user was in normalized what was just put back there
  // ("**:**:**:**" became 00:00:00:00); the panel shows exactly what it did
  // before the row was loaded.
  panel_->edbox1[EntryPanel::kIn]->setTimeCode(toQt(restored.in));
  panel_->edbox1[EntryPanel::kOut]->setTimeCode(toQt(restored.out));
  Pic1->setEnabled(true);
  refreshChrome();
}

// ---- Chrome ---------------------------------------------------------------------

void Form1::refreshChrome() {
  // Steps 1 to 4 and 7: save3's enabled state and every button's normal picture.
  toolbar_->refreshPictures(document_.modified());
  Shape2->setFillColor(session_.editing() ? kEditColour : kPanelColour);
  Label4->setText(toQt(captionText(clipCountCaption(document_.list().clipCount()))));
  panel_->showSigns(session_.inOffsetPlus(), session_.outOffsetPlus());
}

void Form1::mousedown(Qt::MouseButton button, QPoint pos) {
  refreshChrome();
  surfaceDrag_.press(button, pos);
}

void Form1::mousePressEvent(QMouseEvent* event) {
  mousedown(event->button(), event->globalPosition().toPoint());
  event->accept();
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
  surfaceDrag_.release();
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
