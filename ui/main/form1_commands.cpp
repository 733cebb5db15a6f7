// The main window's commands: the toolbar's click table, the option toggles,
// the grid's context menu, the calculator and the about box, and a batch list
// dropped onto the window. The keyboard shortcuts are on the key path
// (form1_keys.cpp).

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
#include "ui/main/keyshelp.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

namespace marnock {

namespace {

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
  connect(Pic1, &ListView::exportRequested, this, [this] { commands_.exportCopy(); });

  // A pointer move over the background or the caption strip puts the pictures
  // back; the strip passes its moves on to the window.
  setMouseTracking(true);
  Label1->setMouseTracking(true);
  setAcceptDrops(true);
}

// ---- Toolbar --------------------------------------------------------------------

void Form1::runButton(const QString& name) {
  if (name == QLatin1String("new3")) {
    commands_.newList();
  } else if (name == QLatin1String("open3")) {
    commands_.open();
  } else if (name == QLatin1String("save3")) {
    commands_.save();
  } else if (name == QLatin1String("saveas3")) {
    commands_.saveAs();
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
    commands_.handOff();
  } else if (name == QLatin1String("sound5") || name == QLatin1String("prirash5") ||
             name == QLatin1String("sortir5")) {
    toggleFlag(name);
  }
}

void Form1::pointerOverButton(PictureButton* button) {
  refreshChrome();
  toolbar_->highlight(button);
}

void Form1::sortCommand() { session_.sortir(); }

void Form1::showCalculator() {
  refreshChrome();
  const auto& boxes = panel_->edbox1;
  Form2* calculator = Form2::showCalculator(
      calculator_, timeCodes_, beeper_, prompt_,
      Form2::MainBoxes{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4]}, this);
  calculator->setRate(document_.list().rate());
  beeper_.playBeepPattern(beeps::command);
}

Form2* Form1::calculatorWindow() const { return calculator_; }

form3* Form1::aboutWindow() const { return about_; }

void Form1::showAbout() {
  beeper_.playBeepPattern(beeps::command);
  form3::showAbout(this, about_);
}

KeysHelp* Form1::keysWindow() const { return keysHelp_; }

void Form1::showKeysHelp() {
  beeper_.playBeepPattern(beeps::command);
  KeysHelp::showKeys(this, keysHelp_);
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
  surfaceDrag_.move(event->buttons(), event->globalPosition().toPoint());
  event->accept();
}

// ---- Drop -----------------------------------------------------------------------

void Form1::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void Form1::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls() &&
      commands_.acceptsDropEffects(allEffectsOffered(event->possibleActions()))) {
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
  if (paths.empty() || !commands_.acceptsDropEffects(allEffects)) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  // After the drop has been answered: the source waits for that answer, and the
  // command may ask a question first.
  QTimer::singleShot(
      0, this, [this, paths = std::move(paths), allEffects] { commands_.drop(paths, allEffects); });
}

}  // namespace marnock
