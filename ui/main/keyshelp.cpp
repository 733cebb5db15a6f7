/*
 * Shows the program's keys in a frameless window built from one static table: columns hold groups,
 * and a group becomes a title over a framed two-column grid of labels. showKeys creates the window
 * when the caller's slot is empty and otherwise brings the existing one forward. A key press or a
 * mouse press ends in closeBack, which gives activation back to the owner's window, while losing
 * activation closes the window without that step. Closing also deletes the object, so the guarded
 * pointer in the slot becomes null and the next call builds a new window.
 */
#include "ui/main/keyshelp.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "app/colours.h"
#include "app/fonts.h"
#include "app/look.h"
#include "app/windowshape.h"

namespace marnock {

namespace {

// Must stay equal to the context written out in the table's QT_TRANSLATE_NOOP marks. With a
// different one the lookup finds no entry and the source text is shown.
constexpr const char* kContext = "marnock::KeysHelp";
// The outline region takes this number whole and the painted edge takes half of it, 25.0. Both
// read it from here so that the edge keeps following the cut corners.
constexpr int kRound = 50;

// One line of a group: the keys and what they do. Key names without words ("Ctrl+Z") are
// the same in every language and are not in the catalogue.
struct KeyLine {
  // Passed through translated() even when it is not in the catalogue: translate() returns the
  // source text when it finds no entry, so "Ctrl+Z" comes out unchanged.
  const char* keys;
  const char* what;
};

struct Group {
  // Read as Latin-1 and used for object names, not shown: "keysFile" names the frame and
  // "keysFileTitle" its title label. Keep it plain ASCII and unique among the groups.
  const char* name;
  const char* title;
  // An initializer_list points at its elements without owning them. These live as long as kColumns
  // because the whole table is one braced initializer at namespace scope; a Group filled from a
  // list local to a function would be left dangling.
  std::initializer_list<KeyLine> lines;
};

// The groups column by column, each column's groups from the top. Gathered from the key
// path (form1_keys.cpp), the entry panel, the time code boxes, the grid, the calculator,
// the player, the deck window and the rate dialog.
// clang-format off
const std::initializer_list<std::initializer_list<Group>> kColumns = {
    {
        {"keysEntry", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Ввод клипа"), {
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Enter в кассете, имени"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "к следующему полю")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Enter в IN"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "к OUT (IN + DUR: OUT из DUR)")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Enter в OUT"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "записать клип (Log Comment: к комментарию)")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Enter в комментарии"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "записать клип")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Enter в IN+, OUT+, DUR"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "к точке IN")},
            {"Tab, Shift+Tab", QT_TRANSLATE_NOOP("marnock::KeysHelp", "следующее, предыдущее поле")},
            {"Esc", QT_TRANSLATE_NOOP("marnock::KeysHelp", "конец правки строки без записи")},
        }},
        {"keysBoxes", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Поля тайм-кода"), {
            {"0 … 9", QT_TRANSLATE_NOOP("marnock::KeysHelp", "цифра на место курсора")},
            {"Backspace, Delete", QT_TRANSLATE_NOOP("marnock::KeysHelp", "стереть цифру")},
            {"←, →, Home, End", QT_TRANSLATE_NOOP("marnock::KeysHelp", "курсор по полю")},
        }},
        {"keysList", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Список"), {
            {"↑, ←", QT_TRANSLATE_NOOP("marnock::KeysHelp", "строка выше")},
            {"↓, →", QT_TRANSLATE_NOOP("marnock::KeysHelp", "строка ниже")},
            {"Delete", QT_TRANSLATE_NOOP("marnock::KeysHelp", "удалить клип")},
        }},
    },
    {
        {"keysFile", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Файл и окно"), {
            {"Ctrl+N", QT_TRANSLATE_NOOP("marnock::KeysHelp", "новый список")},
            {"Ctrl+O", QT_TRANSLATE_NOOP("marnock::KeysHelp", "открыть список или видео")},
            {"Ctrl+S", QT_TRANSLATE_NOOP("marnock::KeysHelp", "сохранить (с сортировкой, если включена)")},
            {"Ctrl+D", QT_TRANSLATE_NOOP("marnock::KeysHelp", "сохранить как")},
            {"Ctrl+Z", QT_TRANSLATE_NOOP("marnock::KeysHelp", "отменить")},
            {"Ctrl+Y, Ctrl+Shift+Z", QT_TRANSLATE_NOOP("marnock::KeysHelp", "повторить")},
            {"Ctrl+A", QT_TRANSLATE_NOOP("marnock::KeysHelp", "о программе")},
            {"Ctrl+Enter", QT_TRANSLATE_NOOP("marnock::KeysHelp", "свернуть окно")},
            {"Ctrl+Q", QT_TRANSLATE_NOOP("marnock::KeysHelp", "выход из программы")},
            {"F1", QT_TRANSLATE_NOOP("marnock::KeysHelp", "это окно")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Esc при чтении"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "прервать чтение файла")},
        }},
        {"keysCalculator", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Калькулятор"), {
            {"+", QT_TRANSLATE_NOOP("marnock::KeysHelp", "прибавить")},
            {"-", QT_TRANSLATE_NOOP("marnock::KeysHelp", "вычесть")},
            {"Enter", QT_TRANSLATE_NOOP("marnock::KeysHelp", "к другому числу")},
            {"Ctrl+Enter", QT_TRANSLATE_NOOP("marnock::KeysHelp", "свернуть калькулятор")},
            {"Ctrl+Q", QT_TRANSLATE_NOOP("marnock::KeysHelp", "закрыть калькулятор")},
        }},
    },
    {
        {"keysSource", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Источник времени: LTC, видео, дека"), {
            {"F5", QT_TRANSLATE_NOOP("marnock::KeysHelp", "время в IN, к OUT")},
            {"F6", QT_TRANSLATE_NOOP("marnock::KeysHelp", "время в OUT")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Insert в поле"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "время в поле тайм-кода")},
            {"F7", QT_TRANSLATE_NOOP("marnock::KeysHelp", "пуск / пауза")},
            {"F8, F9", QT_TRANSLATE_NOOP("marnock::KeysHelp", "кадр назад, вперёд")},
            {"Ctrl+F8, Ctrl+F9", QT_TRANSLATE_NOOP("marnock::KeysHelp", "секунда назад, вперёд")},
            {"Shift+F8, Shift+F9", QT_TRANSLATE_NOOP("marnock::KeysHelp", "перемотка 2×, 4×, 8×")},
            {"F4", QT_TRANSLATE_NOOP("marnock::KeysHelp", "к IN выбранного клипа")},
        }},
        {"keysWindows", QT_TRANSLATE_NOOP("marnock::KeysHelp", "Другие окна"), {
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Видео: F4 … F9"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "как в главном окне")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Видео: Esc"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "закрыть видео")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Магнитофон: Enter"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "подключить")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Частота: ↑, ↓, Enter"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "выбрать частоту кадров")},
            {QT_TRANSLATE_NOOP("marnock::KeysHelp", "Esc в окнах"), QT_TRANSLATE_NOOP("marnock::KeysHelp", "закрыть, ничего не меняя")},
        }},
    },
};
// clang-format on

QString translated(const char* text) { return QCoreApplication::translate(kContext, text); }

QLabel* addLabel(QWidget* parent, const QString& text, const QFont& font, QColor colour) {
  auto* label = new QLabel(text, parent);
  // Left to itself, QLabel guesses whether a text is rich text; fixed as plain, a translation
  // containing markup characters is shown as written.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  // A click on a line is a click on the window.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// Title and frame are children of the window, the line labels children of the frame. The column
// layout only arranges them, so it can be filled before it joins the window's layout.
QFrame* addGroup(QWidget* window, QVBoxLayout* column, const Group& group) {
  QLabel* title = addLabel(window, translated(group.title), msSansSerif(9.75, true), Qt::white);
  title->setObjectName(QString::fromLatin1(group.name) + QStringLiteral("Title"));
  column->addWidget(title);

  auto* field = new QFrame(window);
  field->setObjectName(QString::fromLatin1(group.name));
  field->setFrameStyle(QFrame::Box | QFrame::Plain);
  // A child widget does not fill its own background by default; without this the window's colour
  // would show instead of the field's.
  field->setAutoFillBackground(true);
  // Covers the gaps between the labels as well, so a press anywhere in the frame reaches the
  // window's mousePressEvent.
  field->setAttribute(Qt::WA_TransparentForMouseEvents);
  QPalette teal = field->palette();
  teal.setColor(QPalette::Window, QColor(colours::kField));
  // A plain box frame is drawn in the WindowText colour, so this is the outline. The labels inside
  // would inherit the black, which is why addLabel gives each its own colour.
  teal.setColor(QPalette::WindowText, Qt::black);
  field->setPalette(teal);
  auto* grid = new QGridLayout(field);
  grid->setContentsMargins(8, 5, 8, 6);
  grid->setHorizontalSpacing(14);
  grid->setVerticalSpacing(2);
  const QColor yellow(colours::kFieldText);
  const QFont keyFont = msSansSerif(9, true);
  const QFont whatFont = msSansSerif(9, false);
  int row = 0;
  for (const KeyLine& line : group.lines) {
    QLabel* keys = addLabel(field, translated(line.keys), keyFont, yellow);
    keys->setObjectName(QStringLiteral("keys"));
    QLabel* what = addLabel(field, translated(line.what), whatFont, yellow);
    what->setObjectName(QStringLiteral("what"));
    grid->addWidget(keys, row, 0);
    grid->addWidget(what, row, 1);
    ++row;
  }
  // Spare width goes to the descriptions, so the keys stay in a tight column when a wider group
  // below or above stretches this frame.
  grid->setColumnStretch(1, 1);
  column->addWidget(field);
  column->addSpacing(6);
  return field;
}

}  // namespace

KeysHelp::KeysHelp(QWidget* owner) : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("keysHelp"));
  setWindowTitle(tr("Клавиши"));
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(true);
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(colours::kWindow));
  setPalette(colours);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 12, 24, 14);
  layout->setSpacing(6);
  QLabel* caption = addLabel(this, tr("Клавиши Marnock"), msSansSerif(12, true), Qt::white);
  caption->setObjectName(QStringLiteral("Label1"));
  caption->setAlignment(Qt::AlignCenter);
  layout->addWidget(caption);

  auto* columns = new QHBoxLayout;
  columns->setSpacing(14);
  for (const auto& groups : kColumns) {
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (const Group& group : groups) addGroup(this, column, group);
    // Columns differ in height; the slack collects at the foot instead of spreading the groups
    // apart.
    column->addStretch(1);
    columns->addLayout(column);
  }
  layout->addLayout(columns);

  QLabel* footer = addLabel(this, tr("Любая клавиша или щелчок мыши закрывает это окно"),
                            msSansSerif(8.25, true), Qt::white);
  footer->setObjectName(QStringLiteral("Label2"));
  footer->setAlignment(Qt::AlignCenter);
  layout->addWidget(footer);

  // The size its texts need, fixed, and the rounded outline cut to it.
  layout->activate();
  // Must come before the outline is cut, which reads width() and height(). The region is made
  // once, so a later change of size would leave it wrong.
  setFixedSize(sizeHint());
  applyWindowShape(*this, roundRectRegion(0, 0, width(), height(), kRound, kRound));
}

// The owner counts only when the window is created: while the slot holds one, a call with another
// owner brings the same window forward, still belonging to the first.
KeysHelp* KeysHelp::showKeys(QWidget* owner, QPointer<KeysHelp>& slot) {
  if (slot == nullptr) {
    slot = new KeysHelp(owner);
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    // Centres the window on the free part of the screen. With 1920 by 1040 free from 0,0 and a
    // window of 800 by 600, the centres are 959,519 and 399,299, so it moves to 560,220.
    if (screen != nullptr) slot->move(screen->availableGeometry().center() - slot->rect().center());
  }
  KeysHelp* window = slot;
  // Shown without a nested event loop, so the call returns at once. Raising and activating matter
  // when the window was already open behind another.
  window->show();
  window->raise();
  window->activateWindow();
  window->setFocus(Qt::ActiveWindowFocusReason);
  return window;
}

// Only Ctrl, Alt and Shift rule the key out; other modifier flags, such as the keypad's, are
// ignored.
bool KeysHelp::isHelpKey(int key, Qt::KeyboardModifiers modifiers) {
  return key == Qt::Key_F1 &&
         (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) == 0;
}

// Handled here and not in keyPressEvent because QWidget::event would first turn Tab into a focus
// move. One stroke can arrive twice: accepting the ShortcutOverride makes Qt deliver it as an
// ordinary KeyPress instead of firing a shortcut.
bool KeysHelp::event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::ShortcutOverride || type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Every key is the window's, Tab and Esc too: none goes on to a shortcut or a dialog's
    // own handling.
    key->accept();
    switch (key->key()) {
      // A modifier alone is no key yet: Ctrl, then Z, must not close the window with the
      // Ctrl and undo with the Z.
      case Qt::Key_Shift:
      case Qt::Key_Control:
      case Qt::Key_Alt:
      case Qt::Key_AltGr:
      case Qt::Key_Meta:
      case Qt::Key_CapsLock:
      case Qt::Key_NumLock:
        return true;
      default:
        break;
    }
    // The override only claims the key. Closing waits for the press, so that the window is still
    // there to receive it.
    if (type == QEvent::KeyPress) closeBack();
    return true;
  }
  return QDialog::event(event);
}

void KeysHelp::paintEvent(QPaintEvent*) { look::paintEdge(*this, kRound / 2.0); }

void KeysHelp::mousePressEvent(QMouseEvent* event) {
  event->accept();
  closeBack();
}

void KeysHelp::closeBack() {
  // The window it stood over takes the keys again, its focus where it was.
  QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
  // The owner is fetched before this, since closing also schedules this object's deletion.
  close();
  // Activation goes to the owner's top-level window, and only if that is still on screen.
  if (owner != nullptr && owner->isVisible()) owner->activateWindow();
}

// The window may already be active when shown; otherwise changeEvent records it when activation
// arrives.
void KeysHelp::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (isActiveWindow()) wasActive_ = true;
}

// An activation change can come before the window has ever been active; without wasActive_ it
// would then close while opening. Once it has been active, the next loss closes it with plain
// close(), because closeBack would pull activation away from the window the user just chose.
void KeysHelp::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) {
    wasActive_ = true;
  } else if (wasActive_) {
    // Another window took over: the window goes, as the about box does.
    close();
  }
}

}  // namespace marnock
