#pragma once
// The main window: the toolbar, the list grid Pic1 and the entry panel, with
// the one clip list and the editor state, its start-up and its closing.

#include <batchlist/cliplist.h>
#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>
#include <core/userprompt.h>
#include <file/batchlistfile.h>
#include <document/documentcommands.h>

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "ui/main/entrypanel.h"

class QKeyEvent;
class QLabel;
class QLineEdit;

namespace marnock {

class Form2;
class ListView;
class PictureButton;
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

  // ---- Document state -------------------------------------------------------
  // documentPath and modified live in the document commands; these forward.

  ClipList& list() { return list_; }
  const ClipList& list() const { return list_; }
  DocumentCommands& commands() const { return *commands_; }
  bool modified() const { return commands_->modified(); }
  /// Only the flag; callers refresh the chrome.
  void setModified(bool modified) { commands_->setModified(modified); }
  /// documentPath, shown as the caption of Label6.
  QString documentPath() const;
  void setDocumentPath(const QString& path);
  /// Applies what the reader found in path: the list, documentPath, the grid,
  /// the entry names, the total, modified, "openpach" and, for a damaged file,
  /// its message with the path as title.
  void applyRead(const QString& path, ReadResult result);
  /// Caption of Label5, the total running time.
  void setTotalCaption(const QString& caption);

  // ---- Grid -----------------------------------------------------------------

  ListView* grid() const { return Pic1; }
  int16_t selectedRow() const;
  /// layoutColumns, placeSelection and a redraw.
  void refreshGrid();

  // ---- Entry panel ----------------------------------------------------------

  EntryPanel& panel() const { return *panel_; }
  bool editing() const { return editing_; }
  bool inOffsetPlus() const { return inOffsetPlus_; }
  bool outOffsetPlus() const { return outOffsetPlus_; }
  const PanelSnapshot& savedPanel() const { return savedPanel_; }

  /// Commits the panel: a new clip is appended, an edited row replaced. True
  /// when the list took the clip.
  bool commitEntry();
  /// Loads the clip at selectedRow into the panel for editing.
  void loadRowForEdit();
  /// Leaves edit mode without writing, the panel as it was before.
  void cancelEdit();
  /// Deletes the clip at selectedRow.
  void deleteClip();

  // ---- Chrome ---------------------------------------------------------------

  /// Puts the toolbar pictures, the background frame's colour, the row count
  /// and the sign captions back in order from the state.
  void refreshChrome();
  /// Starts a window drag with the left button; any press refreshes the chrome.
  void mousedown(Qt::MouseButton button);
  Toolbar* toolbar() const { return toolbar_; }

  // ---- Commands of the toolbar, the shortcuts and the grid's menu -----------

  /// What a click on the toolbar button named name ("new3" … "premier3") does.
  void runButton(const QString& name);
  /// sor3 and "Сортировать": beeps::command, sortir, the grid redrawn.
  void sortCommand();
  /// calck3: refreshChrome, the calculator shown (loaded when closed), beeps::command.
  void showCalculator();
  /// about3, Ctrl+A and "О программе": beeps::command, then the about box.
  void showAbout();
  /// mini3: beeps::command, refreshChrome, minimized.
  void minimizeCommand();
  /// exit3 and Ctrl+Q: the close request; refreshChrome when the window stays.
  void exitCommand();
  /// sound5, prirash5, sortir5: flips the flag, beeps (heard only with sound on
  /// now), stores " 0" or " 1". The button's picture stays as it was.
  void toggleFlag(const QString& button);

  /// The calculator and the about box while they are open, else null.
  Form2* calculatorWindow() const;
  form3* aboutWindow() const;

  // ---- What the document commands are built on -----------------------------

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
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  class CommandsView;

  void buildChrome();
  void buildGrid();
  void connectPanel();
  void connectCommands();

  /// A key on its way to a control of this window, seen first here.
  /// Returns true when it must not reach the control.
  bool windowKey(QKeyEvent* key);
  /// Follows which window each press went to; a double click whose first press
  /// went to another window is delivered as a press. True when it was replaced.
  bool pairedPress(QWidget* widget, QMouseEvent* mouse);
  /// The pointer moved over a toolbar button: refreshChrome, then its highlight.
  void pointerOverButton(PictureButton* button);
  /// While a row is edited, a sort (sor3, or Save with sorting on) may move the
  /// loaded clip: the selection follows it so the commit writes the right row.
  /// False when the loaded clip is no longer in the list.
  bool followEditedClip();

  void onTimeCodeEnter(int index);
  void onReelEnter();
  void onNameEnter();
  void onCommentEnter();
  void focusInBoxOrName();
  /// Focus to box; when it has the focus already, its whole text is selected as
  /// an arrival would select it.
  void giveFocus(QLineEdit* box);

  bool commitNewClip();
  bool commitEditedRow();
  /// Back from edit mode: the saved panel, the grid enabled, the chrome; after
  /// a written row also the total and modified.
  void leaveEditMode(bool updated);
  /// The clip builder the list operations call: the check of the panel.
  std::optional<ClipRecord> buildClip();
  void refuse(const char* text);

  /// Closes the window and ends the process without asking again.
  void endProcess();

  TimeCodeState& timeCodes_;
  Flags& flags_;
  const Beeper& beeper_;
  UserPrompt& prompt_;
  Settings& settings_;
  FileChooser& fileChooser_;
  Desktop& desktop_;

  ClipList list_;
  std::unique_ptr<CommandsView> commandsView_;
  std::unique_ptr<DocumentCommands> commands_;

  // Editor state.
  bool editing_ = false;
  /// The clip as loadRowForEdit found it, to find it again after a sort.
  ClipRecord editedClip_;
  PanelSnapshot savedPanel_;
  bool inOffsetPlus_ = false;
  bool outOffsetPlus_ = false;

  // Controls.
  ShapeFrame* Shape1 = nullptr;
  ShapeFrame* Shape2 = nullptr;
  ShapeFrame* Shape3 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  ListView* Pic1 = nullptr;
  EntryPanel* panel_ = nullptr;
  Toolbar* toolbar_ = nullptr;

  // The other windows, loaded on demand and deleted when they close.
  QPointer<Form2> calculator_;
  QPointer<form3> about_;

  // The key last handled by windowKey and the control it was delivered to.
  const QKeyEvent* keyInFlight_ = nullptr;
  QPointer<QWidget> keyReceiver_;
  QPointer<QWidget> lastPressWindow_;

  // Closing.
  std::function<void()> endProcess_;
  std::function<void()> windowDrag_;
  bool ending_ = false;
};

}  // namespace marnock
