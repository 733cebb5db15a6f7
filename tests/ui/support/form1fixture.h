#pragma once
// A main window for tests: Form1 built on fakes (recorded tones, scripted
// message boxes, a settings store in a temporary folder), with helpers that
// drive it through real key and mouse events.

#include <batchlist/cliplist.h>
#include <core/beep.h>
#include <core/flags.h>
#include <core/timecode.h>
#include <document/documentcommands.h>

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/settings.h"
#include "documentfakes.h"
#include "loggingfakes.h"
#include "scriptedprompt.h"
#include "ui/main/form1.h"

class QMimeData;
class QWidget;

namespace marnock::testing {

class Form1Fixture {
 public:
  Form1Fixture();
  ~Form1Fixture();

  /// A raw text in the settings store before start-up ("REELCOL", " 60").
  void store(const QString& key, const QString& value);
  /// The raw text of a key as stored now; null when it was never written.
  QString stored(const QString& key);
  QString settingsPath() const { return dir.filePath(QStringLiteral("marnock.ini")); }
  /// A file in the temporary folder with these bytes; returns its path.
  QString writeFile(const QString& name, const QByteArray& bytes);
  /// A batch list file of the list, as the writer writes it.
  QString writeList(const QString& name, const ClipList& list);

  /// Builds the window and runs its start-up with commandLine; shows and
  /// activates it unless show is false.
  Form1& start(const std::optional<QString>& commandLine = std::nullopt, bool show = true);
  void show();

  Form1& form() { return *window; }
  EntryPanel& panel() { return window->panel(); }

  /// The control that has the keyboard focus.
  static QWidget* focus();
  /// One key to the focused control, then pending events (deferred checks).
  static void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  /// Characters typed into the focused control (any script).
  static void type(const QString& text);
  /// Focus to widget as a click or Tab would give it.
  static void focusOn(QWidget* widget);
  /// A left click in the middle of widget.
  static void click(QWidget* widget);
  /// A left double click at pos (the middle of widget by default).
  static void doubleClick(QWidget* widget, std::optional<QPoint> pos = std::nullopt);
  /// Runs pending events and deferred calls.
  static void settle();
  /// A left click on the toolbar button named name ("new3" ... "premier3").
  void clickButton(const char* name);
  /// The pointer moved to pos in widget (its middle by default), no button held.
  static void pointAt(QWidget* widget, std::optional<QPoint> pos = std::nullopt);
  /// Drags data over the main window and drops it there offering effects; the
  /// data is deleted afterwards. Returns whether the window took the drop.
  bool drop(QMimeData* data,
            Qt::DropActions effects = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);

  /// Puts the focus in a time code box and types the digits; the whole box is
  /// selected first (by the arrival, or at once when it had the focus already),
  /// so the digits replace everything.
  void typeTimeCode(int index, const QString& digits);

  /// Appends clip to the document's list, bypassing the panel.
  void append(ClipRecord clip);
  /// Appends clips straight to the list ("c1", "c2", ...; 2 s each) and
  /// refreshes the grid, bypassing the panel.
  void fillList(int count, const QString& namePrefix = QStringLiteral("c"));

  /// Tones played so far as "FREQUENCY/LENGTH", then forgets them.
  QStringList takeTones();
  /// The tones of patterns, in the same form.
  static QStringList tonesOf(std::initializer_list<BeepPattern> patterns);

  /// Texts of the messages shown so far, then forgets them.
  QStringList takeMessages();

  QTemporaryDir dir;
  std::unique_ptr<Settings> settings;
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper{tones, flags};
  ObservedPrompt prompt;
  ScriptedChooser chooser;
  /// The window's file dialogs instead of chooser, when set before start (the real ones).
  FileChooser* fileDialogs = nullptr;
  RecordingDesktop desktop;
  /// How the window reads files; none: its own, on a worker thread with a progress dialog.
  LongRead* longRead = nullptr;
  std::unique_ptr<Form1> window;
  /// The crash journal's folder given to the window before start-up; none when empty.
  std::string journalFolder;
  /// How often the window ended the process.
  int processEnds = 0;
  /// Window drags the surface started (a left press on it).
  int windowDrags = 0;

 private:
  size_t messagesTaken_ = 0;
};

}  // namespace marnock::testing
