#pragma once
// The main window: the toolbar, the list grid Pic1 and the entry panel, its
// start-up and its closing. It holds the open document and its editing session, which
// own every piece of document and editing state; the window and its parts show them and
// forward what the user does.

#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>
#include <core/userprompt.h>
#include <document/document.h>
#include <document/documentcommands.h>
#include <document/editsession.h>
#include <document/history.h>
#include <document/journal.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ui/main/activesource.h"
#include "ui/main/entrypanel.h"
#include "app/surfacedrag.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace marnock {

class DeckControl;
class DeckDialog;
class KeysHelp;
class Form2;
class ListView;
class LiveTimeCode;
class PictureButton;
class PlayerWindow;
class Settings;
class ShapeFrame;
class Toolbar;
class form3;

/// What the main window is given; everything must outlive it.
struct Form1Context {
  TimeCodeState& timeCodes;
  Flags& flags;
  const Beeper& beeper;
  UserPrompt& prompt;
  Settings& settings;
  FileChooser& fileChooser;  ///< the Open and Save As dialogs of the document commands
  Desktop& desktop;          ///< the hand-off of a saved list
  /// How a list or an imported file is read; none: on a thread of its own, with a progress
  /// dialog over this window after half a second (QtLongRead).
  LongRead* longRead = nullptr;
  /// The video player's sound output: "pulse" for the user, "null" for tests.
  std::string playerAudio = "pulse";
};

class Form1 : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 550;
  static constexpr int kHeight = 561;

  explicit Form1(const Form1Context& context, QWidget* parent = nullptr);
  ~Form1() override;

  // ---- Start-up and closing -------------------------------------------------

  /// Runs once before the window is first shown: the shape, the flags and header
  /// widths from the settings, "dir", the grid layout, then the batch list named
  /// on the command line (beeps::command first; a damaged file's message is
  /// shown at once, before the window), then refreshChrome. programPath is
  /// stored under "dir".
  void startUp(const std::optional<QString>& commandLineList, const QString& programPath);
  /// The per-user data folder (UTF-8) where the crash journal lives; set before startUp.
  /// Without one nothing is journaled or recovered.
  void setJournalFolder(std::string folder) { journalFolder_ = std::move(folder); }

  /// A close request (the platform's, exit3, Ctrl+Q): stores the header widths,
  /// beeps::closing, asks about unsaved data (Yes runs Save) and either ends the
  /// process (returns true) or refuses the close (false, refreshChrome).
  bool closeMainWindow();
  /// What ending the process does (tests replace it); by default every window
  /// of the program closes and the event loop ends.
  void setEndProcess(std::function<void()> end) { endProcess_ = std::move(end); }
  /// What a left press on the window's surface does (tests replace it); by
  /// default the platform moves the window with the pointer.
  void setWindowDrag(std::function<void()> drag) { windowDrag_ = std::move(drag); }
  /// True once closeMainWindow decided to end the process.
  bool ending() const { return ending_; }

  // ---- The model --------------------------------------------------------------
  // The open document (the list, documentPath, modified, selectedRow), the editing
  // session (the offset signs, edit mode, the saved panel) and the commands on the
  // document as a whole. The window keeps none of their state.

  Document& document() { return document_; }
  const Document& document() const { return document_; }
  EditSession& session() { return session_; }
  const EditSession& session() const { return session_; }
  DocumentCommands& commands() { return commands_; }
  History& history() { return history_; }
  const Journal& journal() const { return journal_; }

  // ---- Grid -----------------------------------------------------------------

  ListView* grid() const { return Pic1; }
  /// layoutColumns, placeSelection and a redraw.
  void refreshGrid();

  // ---- Entry panel ----------------------------------------------------------

  EntryPanel& panel() const { return *panel_; }

  /// Commits the panel through the session: a new clip is appended, an edited
  /// row replaced; the panel then shows what the session says. True when the
  /// list took the clip.
  bool commitEntry();
  /// The file (UTF-8 path) of the active source when it plays one, for the clip committed
  /// now; empty for the tape and the live time code.
  std::string committedMediaFile() const;
  /// Loads the clip at selectedRow into the panel for editing.
  void loadRowForEdit();
  /// Leaves edit mode without writing, the panel as it was before.
  void cancelEdit();
  /// Deletes the clip at selectedRow.
  void deleteClip();
  /// Ctrl+Z and "Отменить" (redo false), Ctrl+Y, Ctrl+Shift+Z and "Повторить" (redo
  /// true): with a step to take, edit mode ends as Esc ends it, beeps::undo, the step,
  /// and the row that changed selected and in view. Nothing at all without a step.
  void undoCommand(bool redo);

  // ---- Chrome ---------------------------------------------------------------

  /// Puts the toolbar pictures, the background frame's colour, the row count
  /// and the sign captions back in order from the state.
  void refreshChrome();
  /// A press on the surface at pos (global): the chrome refreshed; a left press arms the
  /// window drag, which starts once the pointer moves with the button held.
  void mousedown(Qt::MouseButton button, QPoint pos);
  Toolbar* toolbar() const { return toolbar_; }

  // ---- Commands of the toolbar, the shortcuts and the grid's menu -----------

  /// What a click on the toolbar button named name ("new3" … "premier3") does.
  void runButton(const QString& name);
  /// sor3 and "Сортировать": beeps::command, sortir (the grid follows the document).
  void sortCommand();
  /// calck3: refreshChrome, the calculator shown (loaded when closed), beeps::command.
  void showCalculator();
  /// about3, Ctrl+A and "О программе": beeps::command, then the about box.
  void showAbout();
  /// F1, wherever the focus is in the window: beeps::command, then the window of every key.
  void showKeysHelp();
  /// mini3: beeps::command, refreshChrome, minimized.
  void minimizeCommand();
  /// exit3 and Ctrl+Q: the close request; refreshChrome when the window stays.
  void exitCommand();
  /// sound5, prirash5, sortir5: flips the flag, beeps (heard only with sound on
  /// now), stores " 0" or " 1". The button's picture stays as it was.
  void toggleFlag(const QString& button);

  /// The live time code input, its display and its keys (off unless "ltc" is on).
  LiveTimeCode& liveTimeCode() const { return *liveTimeCode_; }
  /// "Время с ленты…": the dialog that turns the input on or off and names its device.
  void showLiveTimeCodeDialog();

  /// The tape deck on its remote line, its display and its keys (off unless "deck" names
  /// a line).
  DeckControl& deck() const { return *deck_; }
  /// "Магнитофон…": the window that connects the deck and shows what it says.
  void showDeckDialog();
  /// That window while it is open, else null.
  DeckDialog* deckWindow() const;
  // ---- The active time source -------------------------------------------------
  // F5, F6, Insert, F7, F8, F9 (with Ctrl and Shift) and F4 go to the source opened or
  // turned on last; ltc1 shows its time and its name.

  /// source was opened or turned on: it becomes the active one. It must stay alive until
  /// deactivateSource.
  void activateSource(ActiveSource* source);
  /// source was closed or turned off: the one before it becomes active again.
  void deactivateSource(ActiveSource* source);
  /// The active source; null when none is on.
  ActiveSource* activeSource() const { return sources_.active(); }

  /// A video file (Open, a drop, the command line) in the player window beside this one,
  /// the active source from then on; the list stays. An empty list takes the video's rate;
  /// a list with clips at another rate refuses the video (a message naming both). reel1
  /// takes the video's reel. A file that cannot be played is told. True when it plays.
  bool openVideo(const QString& path);
  /// The player window while one is open; null before the first video and after it closed.
  PlayerWindow* playerWindow() const;

  /// "Частота кадров…": the ten rates, the document's selected; a rate taken goes to
  /// changeRate. Esc leaves everything as it was.
  void showRateDialog();
  /// "Язык / Language": stores the language chosen ("ru", "en") as "lang" and says, in
  /// both languages, that it takes effect at the next start.
  void chooseLanguage(const QString& language);
  /// The document's list at another rate, through the document commands (one undo step;
  /// refused with a message when clips would not exist at it). Nothing for the same rate.
  void changeRate(FrameRate rate);
  /// The rate the window shows (rate1, the time code boxes, the calculator): the
  /// document's, followed on every change of the list.
  FrameRate shownRate() const { return shownRate_; }

  /// The calculator and the about box while they are open, else null.
  Form2* calculatorWindow() const;
  form3* aboutWindow() const;
  /// The keys window while it is open over this window, else null.
  KeysHelp* keysWindow() const;

  // ---- What the model is built on -------------------------------------------

  TimeCodeState& timeCodes() const { return timeCodes_; }
  Flags& flags() const { return flags_; }
  const Beeper& beeper() const { return beeper_; }
  UserPrompt& prompt() const { return prompt_; }
  Settings& settings() const { return settings_; }
  FileChooser& fileChooser() const { return fileChooser_; }
  Desktop& desktop() const { return desktop_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class DocumentWatcher;

  void buildChrome();
  void buildGrid();
  void connectPanel();
  void connectCommands();

  // The key path (form1_keys.cpp).
  /// A key press for this window at its first arrival: the shortcuts, the Enter
  /// flow, the control's own editing. True when the event is done with.
  bool routeKey(QWidget* receiver, QKeyEvent* key);
  enum class Shortcut {
    None,  ///< not a shortcut of the window
    Ran,   ///< its command ran; the key goes on to the control
    Stop,  ///< its command ran; the key must not reach the control
  };
  /// The window's shortcuts.
  Shortcut windowShortcut(const QKeyEvent& key);
  /// With a time source on: F5, F6, and Insert in a time code box take its time; F4, F7,
  /// F8 and F9 (with Ctrl or Shift) move it. True when the key was one of them (it then
  /// goes no further).
  bool sourceKey(QWidget* receiver, const QKeyEvent& key);
  void deletePlayer();
  /// F4, F5 and F6 in the player window: as in this window.
  bool playerKey(QWidget* receiver, QKeyEvent* key);
  bool transportKey(ActiveSource& source, int key, bool plain, bool ctrl, bool shift);
  /// The IN of the clip at selectedRow, frames at the document's rate; nothing without one.
  std::optional<int32_t> selectedClipIn() const;
  /// Hands the key to the control; what the control leaves goes up its parents.
  void deliverKey(QWidget* receiver, QKeyEvent* key);
  /// Enter in an entry control: the focus moves on, or the panel is committed.
  void enterIn(QWidget* control);
  void enterInTimeCode(int index);

  /// Follows which window each press went to; a double click whose first press
  /// went to another window is delivered as a press. True when it was replaced.
  bool pairedPress(QWidget* widget, QMouseEvent* mouse);
  /// The pointer moved over a toolbar button: refreshChrome, then its highlight.
  void pointerOverButton(PictureButton* button);

  /// The focus where an entry or an edit ends: the IN box or the name box.
  void focusInBoxOrName();
  /// Focus to box; when it has the focus already, its whole text is selected as
  /// an arrival would select it.
  void giveFocus(QLineEdit* box);
  /// Back from edit mode: the panel as restored, the grid enabled, the chrome.
  void leaveEditMode(const PanelTexts& restored);

  /// Closes the window and ends the process without asking again.
  void endProcess();
  /// A journal left by a crashed program, offered for recovery; true when its clips were
  /// restored. The journal is held in leftover until this program journals on its own.
  bool recoverJournal(std::optional<LeftoverJournal>& leftover);
  /// journal1 shown while the crash journal does not protect the unsaved clips; the reason
  /// told once, after the command that met it.
  void showJournalState();
  /// rate1, the time code boxes and the calculator follow the document's rate when it
  /// differs from the one shown; the boxes keep what they say.
  void followRate();
  /// ltc1 shows the active source's time and name (hidden with none).
  void showActiveSource();
  /// The name, IN and OUT of texts in the entry panel.
  void showEntryPoints(const PanelTexts& texts);

  TimeCodeState& timeCodes_;
  Flags& flags_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  Settings& settings_;
  FileChooser& fileChooser_;
  Desktop& desktop_;

  // The model, before everything that observes it. The journal is told of a change first,
  // so the change is on disk before anything shows it.
  Document document_;
  Journal journal_;
  History history_;
  std::string journalFolder_;
  EditSession session_;
  std::unique_ptr<DocumentWatcher> watcher_;
  std::unique_ptr<LongRead> ownLongRead_;
  DocumentCommands commands_;

  // Controls.
  ShapeFrame* Shape1 = nullptr;
  ShapeFrame* Shape2 = nullptr;
  ShapeFrame* Shape3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  /// The sign that unsaved clips are not protected by the crash journal; hidden while they are.
  QLabel* journal1 = nullptr;
  /// The name of the document's rate ("25", "29.97df") beside the total.
  QLabel* rate1 = nullptr;
  FrameRate shownRate_{};
  ListView* Pic1 = nullptr;
  EntryPanel* panel_ = nullptr;
  Toolbar* toolbar_ = nullptr;
  LiveTimeCode* liveTimeCode_ = nullptr;
  DeckControl* deck_ = nullptr;
  ActiveSources sources_;
  /// The source whose name, time and keys are shown (the active one after
  /// showActiveSource).
  ActiveSource* shownSource_ = nullptr;
  /// The player window of the last video opened (a window of its own, deleted on close).
  QPointer<PlayerWindow> player_;
  std::string playerAudio_;
  /// The active source's time code ("нет ТС" when it gives none) and its name under it.
  QLabel* ltc1 = nullptr;
  QLabel* source1 = nullptr;
  bool twoLineSource_ = false;
  /// The IN and OUT boxes' own tooltips, before the keys of a source are named.
  QString inTooltip_;
  QString outTooltip_;

  // The other windows, loaded on demand and deleted when they close.
  QPointer<Form2> calculator_;
  QPointer<form3> about_;
  QPointer<KeysHelp> keysHelp_;
  QPointer<DeckDialog> deckDialog_;

  // The control a key is being handed to by deliverKey, while it travels up from it.
  QPointer<QWidget> deliveringTo_;
  QPointer<QWidget> lastPressWindow_;

  // Closing.
  std::function<void()> endProcess_;
  std::function<void()> windowDrag_;
  SurfaceDrag surfaceDrag_;
  bool ending_ = false;
  bool journalFailureTold_ = false;
  /// The entry panel before and after each commit that added a clip, by the history state
  /// the commit led to: an undo of the commit puts the panel back, a redo forward again.
  struct CommitPanels {
    PanelTexts before;
    PanelTexts after;
  };
  std::map<uint64_t, CommitPanels> commitPanels_;
};

}  // namespace marnock
