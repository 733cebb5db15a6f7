// The main window's commands: the toolbar's click table, the option toggles,
// the keyboard shortcuts, the grid's context menu, the calculator and the about
// box, and a batch list dropped onto the window.

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>

#include "app/qtext.h"
#include "app/settings.h"
#include "ui/about/form3.h"
#include "ui/calculator/form2.h"
#include "ui/main/form1.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

namespace marnock {

namespace {

// The character codes of the shortcuts, as the keyboard types them.
constexpr int kCtrlA = 1;
constexpr int kCtrlD = 4;
constexpr int kCtrlEnter = 10;
constexpr int kCtrlN = 14;
constexpr int kCtrlO = 15;
constexpr int kCtrlQ = 17;
constexpr int kCtrlS = 19;
constexpr int kEscape = 27;

// The control character a key types, or -1 for none. Platforms differ in what
// they put into the event's text for Ctrl+letter (Qt's tests put the letter
// itself), so the key and its modifiers decide first.
int typedCharacter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers modifiers = key.modifiers();
  const bool ctrl = modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier);
  const int code = key.key();
  if (ctrl) {
    if (code == Qt::Key_Return || code == Qt::Key_Enter) return kCtrlEnter;
    if (code >= Qt::Key_A && code <= Qt::Key_Z) return code - Qt::Key_A + 1;
    if (code == Qt::Key_BracketLeft) return kEscape;
  }
  if (code == Qt::Key_Escape) return kEscape;
  const QString text = key.text();
  if (text.size() == 1 && text[0].unicode() < 0x20) return text[0].unicode();
  return -1;
}

constexpr Qt::DropActions kAllEffects = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

bool allEffectsOffered(Qt::DropActions offered) { return (offered & kAllEffects) == kAllEffects; }

// The dropped local files in order; empty when any item is not a local file,
// since then the drop carries no file list at all.
std::vector<std::string> droppedFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (data == nullptr || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) return {};
    paths.push_back(fromQt(QDir::toNativeSeparators(url.toLocalFile())));
  }
  return paths;
}

}  // namespace

// ---- Wiring -------------------------------------------------------------------

void Form1::connectCommands() {
  connect(toolbar_, &Toolbar::buttonClicked, this, &Form1::runButton);
  connect(toolbar_, &Toolbar::pointerOverButton, this, &Form1::pointerOverButton);
  connect(Pic1, &ListView::sortRequested, this, &Form1::sortCommand);
  connect(Pic1, &ListView::aboutRequested, this, &Form1::showAbout);

  // A pointer move over the background or the caption strip puts the pictures
  // back; the strip passes its moves on to the window.
  setMouseTracking(true);
  Label1->setMouseTracking(true);
  setAcceptDrops(true);
}

// ---- Toolbar --------------------------------------------------------------------

void Form1::runButton(const QString& name) {
  if (name == QLatin1String("new3")) {
    commands_->newList();
  } else if (name == QLatin1String("open3")) {
    commands_->open();
  } else if (name == QLatin1String("save3")) {
    commands_->save();
  } else if (name == QLatin1String("saveas3")) {
    commands_->saveAs();
  } else if (name == QLatin1String("sor3")) {
    sortCommand();
  } else if (name == QLatin1String("calck3")) {
    showCalculator();
  } else if (name == QLatin1String("about3")) {
    showAbout();
  } else if (name == QLatin1String("mini3")) {
    minimizeCommand();
  } else if (name == QLatin1String("exit3")) {
    exitCommand();
  } else if (name == QLatin1String("premier3")) {
    commands_->handOff();
  } else if (name == QLatin1String("sound5") || name == QLatin1String("prirash5") ||
             name == QLatin1String("sortir5")) {
    toggleFlag(name);
  }
}

void Form1::pointerOverButton(PictureButton* button) {
  refreshChrome();
  toolbar_->highlight(button);
}

void Form1::sortCommand() {
  beeper_.playBeepPattern(beeps::command);
  // Nothing to put in order: the grid stays as it is, offsets included.
  if (list_.clipCount() < 2) return;
  sortir(list_);
  if (editing_) followEditedClip();
  Pic1->redrawGrid();
  Pic1->placeSelection();
}

void Form1::showCalculator() {
  refreshChrome();
  const auto& boxes = panel_->edbox1;
  Form2::showCalculator(calculator_, timeCodes_, beeper_, prompt_,
                        Form2::MainBoxes{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, this);
  beeper_.playBeepPattern(beeps::command);
}

Form2* Form1::calculatorWindow() const { return calculator_; }

form3* Form1::aboutWindow() const { return about_; }

void Form1::showAbout() {
  beeper_.playBeepPattern(beeps::command);
  form3::showAbout(this, about_);
}

void Form1::minimizeCommand() {
  beeper_.playBeepPattern(beeps::command);
  refreshChrome();
  showMinimized();
}

void Form1::exitCommand() {
  closeMainWindow();
  if (!ending_) refreshChrome();
}

void Form1::toggleFlag(const QString& button) {
  uint8_t* flag = nullptr;
  const SettingKey* key = nullptr;
  if (button == QLatin1String("sound5")) {
    flag = &flags_.soundOn;
    key = &settingkeys::sound;
  } else if (button == QLatin1String("prirash5")) {
    flag = &flags_.autoIncrement;
    key = &settingkeys::incr;
  } else if (button == QLatin1String("sortir5")) {
    flag = &flags_.sortOnSave;
    key = &settingkeys::sort;
  } else {
    return;
  }
  *flag = static_cast<uint8_t>(*flag ^ 1U);
  // Played with the new state: switching the sound off is silent.
  beeper_.playBeepPattern(beeps::command);
  settings_.setFlag(*key, *flag);
  settings_.sync();
}

// ---- Pointer ----------------------------------------------------------------------

void Form1::mouseMoveEvent(QMouseEvent* event) {
  // Shapes let the pointer through; a disabled control does too, as the
  // background lies under it for the platform.
  QWidget* under = childAt(event->position().toPoint());
  if (under == nullptr || under == Label1 || !under->isEnabled()) refreshChrome();
  event->accept();
}

// ---- Keys -----------------------------------------------------------------------

bool Form1::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
    return pairedPress(static_cast<QWidget*>(watched), static_cast<QMouseEvent*>(event));
  if (event->type() != QEvent::KeyPress) return false;
  auto* widget = static_cast<QWidget*>(watched);
  // Keys of the calculator, the about box and any dialog are theirs alone.
  if (widget->window() != this) return false;
  // A key travels from the focused control up to the window; it is seen here once,
  // on its first delivery.
  QWidget* focus = QApplication::focusWidget();
  const bool first =
      widget == focus || (widget == this && (focus == nullptr || focus->window() != this));
  if (!first) return false;
  // A command may move the focus (Esc, a dialog); the same key travelling on
  // through the parents of its receiver must not run it again.
  auto* key = static_cast<QKeyEvent*>(event);
  if (key == keyInFlight_ && keyReceiver_ != nullptr && keyReceiver_ != widget &&
      widget->isAncestorOf(keyReceiver_)) {
    return false;
  }
  keyInFlight_ = key;
  keyReceiver_ = widget;
  return windowKey(key);
}

bool Form1::pairedPress(QWidget* widget, QMouseEvent* mouse) {
  if (mouse->type() == QEvent::MouseButtonPress) {
    lastPressWindow_ = widget->window();
    return false;
  }
  if (widget->window() == lastPressWindow_) return false;
  // The first press of the pair went to another window, the about box that
  // closed on it for one: here this is a first press, not a double click
  // (which on the grid would open a row for editing).
  QMouseEvent press(QEvent::MouseButtonPress, mouse->position(), mouse->scenePosition(),
                    mouse->globalPosition(), mouse->button(), mouse->buttons(), mouse->modifiers(),
                    mouse->pointingDevice());
  QApplication::sendEvent(widget, &press);
  return true;
}

bool Form1::windowKey(QKeyEvent* key) {
  // Every key still goes on to the control, except Ctrl+D: a text box would
  // take it as "delete the next character" on X11 desktops.
  switch (typedCharacter(*key)) {
    case kCtrlA:
      showAbout();
      return false;
    case kCtrlD:
      commands_->saveAs();
      return true;
    case kCtrlEnter:
      showMinimized();
      return false;
    case kCtrlN:
      commands_->newList();
      return false;
    case kCtrlO:
      commands_->open();
      return false;
    case kCtrlQ:
      exitCommand();
      return ending_;
    case kCtrlS:
      // Also while save3 is disabled.
      commands_->save();
      return false;
    case kEscape:
      cancelEdit();
      return false;
    default:
      return false;
  }
}

// ---- Drop -----------------------------------------------------------------------

void Form1::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls() &&
      commands_->acceptsDropEffects(allEffectsOffered(event->possibleActions()))) {
    // A copy, never a move: the file manager must keep its file.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

void Form1::dropEvent(QDropEvent* event) {
  const bool allEffects = allEffectsOffered(event->possibleActions());
  std::vector<std::string> paths = droppedFiles(event->mimeData());
  if (paths.empty() || !commands_->acceptsDropEffects(allEffects)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // After the drop has been answered: the source waits for that answer, and the
  // command may ask a question first.
  QTimer::singleShot(0, this, [this, paths = std::move(paths), allEffects] {
    commands_->drop(paths, allEffects);
  });
}

}  // namespace marnock
