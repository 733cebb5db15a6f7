/*
 * Runs a real main window for the UI tests, handing it the fixture's own collaborators, and drives
 * it with synthetic keys, clicks and drops. Settings exist from construction, but the window only
 * after start(), so values meant for start-up must be stored before it, and helpers that reach
 * into the window need it first. Most input helpers end in settle(), so a test can check results
 * straight after the call. Tones and messages pile up until they are taken, and each take returns
 * just what came since the last.
 */
#include "form1fixture.h"

#include <file/batchlistfile.h>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QTest>

#include "app/qtext.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

namespace marnock::testing {

Form1Fixture::Form1Fixture() { settings = std::make_unique<Settings>(settingsPath()); }

// The window goes first because start() gave it *settings to work with.
Form1Fixture::~Form1Fixture() {
  window.reset();
  settings.reset();
}

void Form1Fixture::store(const QString& key, const QString& value) {
  settings->store().setValue(QStringLiteral("propertis/") + key, value);
  settings->sync();
}

// An absent key reads as an empty string, just like a key stored empty.
QString Form1Fixture::stored(const QString& key) {
  settings->sync();
  QSettings raw(settingsPath(), QSettings::IniFormat);
  return raw.value(QStringLiteral("propertis/") + key).toString();
}

QString Form1Fixture::writeFile(const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  return path;
}

// A list that formatBatchList() turns down still produces a file, an empty one.
QString Form1Fixture::writeList(const QString& name, const ClipList& list) {
  const std::optional<std::string> bytes = formatBatchList(list);
  return writeFile(name, bytes ? QByteArray::fromStdString(*bytes) : QByteArray());
}

// On a second call the new window is built before the assignment destroys the old one; reset
// window first where the two must not overlap.
Form1& Form1Fixture::start(const std::optional<QString>& commandLine, bool showIt) {
  Form1Context context{timeCodes, flags,     beeper,
                       prompt,    *settings, fileDialogs != nullptr ? *fileDialogs : chooser,
                       desktop,   longRead};
  // The player's sound goes nowhere in tests.
  context.playerAudio = "null";
  window = std::make_unique<Form1>(context);
  window->setEndProcess([this] { ++processEnds; });
  window->setWindowDrag([this] { ++windowDrags; });
  // Must precede startUp() for the folder to be in place during start-up; an empty one leaves the
  // window's own setting alone.
  if (!journalFolder.empty()) window->setJournalFolder(journalFolder);
  window->startUp(commandLine, QStringLiteral("/opt/marnock/bin/marnock"));
  if (showIt) show();
  return *window;
}

// Key helpers rely on QApplication's focus widget, which needs an active window; failing to get
// one only warns.
void Form1Fixture::show() {
  window->show();
  window->activateWindow();
  QApplication::setActiveWindow(window.get());
  if (!QTest::qWaitForWindowActive(window.get())) qWarning("main window did not become active");
  settle();
}

QWidget* Form1Fixture::focus() { return QApplication::focusWidget(); }

void Form1Fixture::key(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QWidget* target = focus();
  if (target == nullptr) target = QApplication::activeWindow();
  QTest::keyClick(target, key, modifiers);
  settle();
}

void Form1Fixture::type(const QString& text) {
  for (char32_t c : text.toUcs4()) {
    // Looked up for every character, so when one moves the focus, the next goes to the newly
    // focused widget.
    QWidget* target = focus();
    if (c < 0x80) {
      QTest::keyClick(target, static_cast<char>(c));
    } else {
      // No key code for it on a Latin keyboard: the character alone, as an
      // input method or another layout delivers it.
      QTest::sendKeyEvent(QTest::KeyAction::Click, target, Qt::Key_unknown,
                          QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
  }
  settle();
}

void Form1Fixture::focusOn(QWidget* widget) {
  widget->setFocus(Qt::TabFocusReason);
  settle();
}

void Form1Fixture::click(QWidget* widget) {
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
  settle();
}

void Form1Fixture::doubleClick(QWidget* widget, std::optional<QPoint> pos) {
  const QPoint at = pos.value_or(widget->rect().center());
  // As the platform delivers it: press, release, the second press as a double
  // click, release.
  QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
  settle();
}

// Handling an event may post others, so one pass is not enough; three passes follow such chains
// without waiting for timers not yet due.
void Form1Fixture::settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

void Form1Fixture::clickButton(const char* name) {
  PictureButton* button = window->toolbar()->button(QString::fromLatin1(name));
  if (button == nullptr) qFatal("no toolbar button %s", name);
  click(button);
}

void Form1Fixture::pointAt(QWidget* widget, std::optional<QPoint> pos) {
  QTest::mouseMove(widget, pos.value_or(widget->rect().center()));
  settle();
}

// Takes ownership of data and deletes it on return, even if refused. As in a real drag, the drop
// is sent only once the enter event is accepted.
bool Form1Fixture::drop(QMimeData* data, Qt::DropActions effects) {
  const std::unique_ptr<QMimeData> owned(data);
  const QPoint at(275, 300);
  QDragEnterEvent enter(at, effects, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window.get(), &enter);
  bool taken = false;
  if (enter.isAccepted()) {
    QDropEvent drop(QPointF(at), effects, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window.get(), &drop);
    taken = drop.isAccepted();
    // A taken drop must not make the source delete its file.
    if (taken && drop.dropAction() != Qt::CopyAction) qWarning("drop taken as a move or link");
  }
  settle();
  return taken;
}

void Form1Fixture::typeTimeCode(int index, const QString& digits) {
  TimeCodeBox* box = panel().edbox1[static_cast<size_t>(index)];
  // A box that already has the focus gets no arrival; select it as one would.
  if (box->hasFocus()) {
    // With the old text selected, the typed digits replace it instead of adding to it.
    box->selectAll();
  } else {
    focusOn(box);
  }
  type(digits);
}

void Form1Fixture::append(ClipRecord clip) {
  Document& document = window->document();
  // Set-up, as if the clip had come with the list: modified stays as it is.
  if (!document.apply(Change::rowsAdded(document.list().clipCount(), {std::move(clip)})
                          .withModified(document.modified())))
    qFatal("the list took no more clips");
}

// Numbering continues from the clips already there: with two in the list, a count of 3 and prefix
// "A" give A3, A4 and A5. The grid is refreshed once, after the last.
void Form1Fixture::fillList(int count, const QString& namePrefix) {
  const ClipList& list = window->document().list();
  for (int i = 0; i < count; ++i) {
    append(
        ClipRecord("001", fromQt(namePrefix + QString::number(list.clipCount() + 1)), 0, 50, ""));
  }
  window->refreshGrid();
}

QStringList Form1Fixture::takeTones() {
  QStringList out;
  for (const Tone& tone : tones.played)
    out << QStringLiteral("%1/%2").arg(tone.frequency).arg(tone.lengthMs);
  tones.played.clear();
  return out;
}

// Uses the same "frequency/length" form as takeTones(), so the two lists compare directly.
QStringList Form1Fixture::tonesOf(std::initializer_list<BeepPattern> patterns) {
  QStringList out;
  for (const BeepPattern& pattern : patterns)
    for (const Tone& tone : beepPatternTones(pattern))
      out << QStringLiteral("%1/%2").arg(tone.frequency).arg(tone.lengthMs);
  return out;
}

// The prompt keeps its whole history; messagesTaken_ marks how far it was read. With three shown
// and one taken, this returns the second and third and moves the mark to 3.
QStringList Form1Fixture::takeMessages() {
  QStringList out;
  const auto& shown = prompt.shown();
  for (size_t i = messagesTaken_; i < shown.size(); ++i) out << toQt(shown[i].text);
  messagesTaken_ = shown.size();
  return out;
}

}  // namespace marnock::testing
