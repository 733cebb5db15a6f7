// The message boxes: title, text, icon, Russian buttons, default and answer; a message that
// asks for the program's own look comes in a PromptBox, answered by real keys.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/colours.h"
#include "app/promptbox.h"
#include "app/qtprompt.h"
#include "lookcheck.h"

using namespace marnock;

namespace {

struct Seen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
  QString defaultButton;
};

// Reads the box that is open once the event loop runs and presses the button
// reading press.
void answerWhenShown(Seen& seen, const QString& press) {
  QTimer::singleShot(0, [&seen, press] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box != nullptr);
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    seen.buttons.sort();
    if (box->defaultButton() != nullptr) seen.defaultButton = box->defaultButton()->text();
    for (QAbstractButton* b : box->buttons())
      if (b->text() == press) {
        b->click();
        return;
      }
    box->reject();
  });
}

/// What the user saw of a box in the program's look, read once it is up.
struct SeenBox {
  bool found = false;
  QString title, text, focused, defaultButton;
  QStringList buttons, faults;
};

/// Once the box in the program's look is up, reads it into seen and hands it to act.
void whenPromptBoxUp(SeenBox& seen, std::function<void(PromptBox*)> act, int triesLeft = 200) {
  QTimer::singleShot(10, [&seen, act = std::move(act), triesLeft]() mutable {
    auto* box = qobject_cast<PromptBox*>(QApplication::activeModalWidget());
    // Up, and active (the window system may activate it a moment after it shows).
    if (triesLeft > 0 && (box == nullptr || !box->isActiveWindow())) {
      whenPromptBoxUp(seen, std::move(act), triesLeft - 1);
      return;
    }
    QVERIFY(box != nullptr);
    seen.found = true;
    seen.title = box->windowTitle();
    seen.text = box->textLabel()->text();
    seen.faults = testing::lookFaults(*box);
    for (QPushButton* b : box->findChildren<QPushButton*>()) {
      seen.buttons << b->text();
      if (b->isDefault()) seen.defaultButton = b->text();
    }
    if (auto* focused = qobject_cast<QPushButton*>(testing::keysTarget(*box)))
      seen.focused = focused->text();
    QPointer<PromptBox> open(box);
    act(box);
    if (open && open->isVisible()) open->reject();  // a check that failed still ends the box
  });
}

PromptMessage programLook(const std::string& title, const std::string& text, PromptButtons buttons,
                          Answer defaultAnswer) {
  return PromptMessage{title,   text,          PromptIcon::Warning,
                       buttons, defaultAnswer, PromptLook::Program};
}

}  // namespace

class TestQtPrompt : public QObject {
  Q_OBJECT

 private slots:
  void boxes_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("answer");
    QTest::newRow("refusal with OK")
        << int(PromptButtons::Ok) << int(Answer::Ok) << int(PromptIcon::Error) << QStringList{"OK"}
        << "OK" << int(Answer::Ok);
    QTest::newRow("question answered Нет")
        << int(PromptButtons::YesNo) << int(Answer::Yes) << int(PromptIcon::Warning)
        << QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет")}
        << QString::fromUtf8("Нет") << int(Answer::No);
    QTest::newRow("three buttons answered Да")
        << int(PromptButtons::YesNoCancel) << int(Answer::Cancel) << int(PromptIcon::Warning)
        << QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет"),
                       QString::fromUtf8("Отмена")}
        << QString::fromUtf8("Да") << int(Answer::Yes);
    QTest::newRow("three buttons answered Отмена")
        << int(PromptButtons::YesNoCancel) << int(Answer::Cancel) << int(PromptIcon::Warning)
        << QStringList{QString::fromUtf8("Да"), QString::fromUtf8("Нет"),
                       QString::fromUtf8("Отмена")}
        << QString::fromUtf8("Отмена") << int(Answer::Cancel);
  }
  void boxes() {
    QFETCH(int, buttons);
    QFETCH(int, defaultAnswer);
    QFETCH(int, icon);
    QFETCH(QStringList, texts);
    QFETCH(QString, press);
    QFETCH(int, answer);

    QWidget owner;
    owner.show();
    QtPrompt prompt(&owner);
    Seen seen;
    answerWhenShown(seen, press);
    const Answer got =
        prompt.ask(PromptMessage{"Предупреждение", "Сохранить на диске?", PromptIcon(icon),
                                 PromptButtons(buttons), Answer(defaultAnswer)});
    QCOMPARE(int(got), answer);
    QCOMPARE(seen.title, QString::fromUtf8("Предупреждение"));
    QCOMPARE(seen.text, QString::fromUtf8("Сохранить на диске?"));
    QCOMPARE(seen.icon,
             PromptIcon(icon) == PromptIcon::Error ? QMessageBox::Critical : QMessageBox::Warning);
    texts.sort();
    QCOMPARE(seen.buttons, texts);
    const char* defaults[] = {"OK", "Да", "Нет", "Отмена"};
    QCOMPARE(seen.defaultButton, QString::fromUtf8(defaults[defaultAnswer]));
  }

  // A clip name or path that looks like markup is shown as it is written: every character
  // takes its room in the box, none is read as a tag.
  void markupInTheTextIsShownAsWritten() {
    const QString text = QString::fromUtf8("Клип <b>v001</b> &amp; <i>R7");
    QtPrompt prompt;
    int labelWidth = 0, textWidth = 0;
    QString shown;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
      QVERIFY(label != nullptr);
      shown = label->text();
      labelWidth = label->sizeHint().width();
      textWidth = label->fontMetrics().horizontalAdvance(text);
      box->reject();
    });
    prompt.ask(PromptMessage{"Предупреждение", text.toStdString(), PromptIcon::Warning,
                             PromptButtons::Ok, Answer::Ok});
    QCOMPARE(shown, text);
    QVERIFY2(labelWidth >= textWidth,
             qPrintable(QStringLiteral("label %1 px, text %2 px").arg(labelWidth).arg(textWidth)));
  }

  void closingWithoutAButton() {
    QtPrompt prompt;
    Seen seen;
    answerWhenShown(seen, QString());  // no such button: the box is closed
    QCOMPARE(prompt.ask(PromptMessage{"Предупреждение", "?", PromptIcon::Warning,
                                      PromptButtons::YesNoCancel, Answer::Cancel}),
             Answer::Cancel);
  }

  // ---- The program's own look --------------------------------------------------------

  void programLookAnswersByKeys_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("answer");
    const QString yes = QString::fromUtf8("Да"), no = QString::fromUtf8("Нет"),
                  cancel = QString::fromUtf8("Отмена");
    QTest::newRow("question: Enter takes the default Да")
        << int(PromptButtons::YesNo) << int(Answer::Yes) << QList<int>{Qt::Key_Return}
        << QStringList{yes, no} << int(Answer::Yes);
    QTest::newRow("question: Enter on the keypad takes it too")
        << int(PromptButtons::YesNo) << int(Answer::Yes) << QList<int>{Qt::Key_Enter}
        << QStringList{yes, no} << int(Answer::Yes);
    QTest::newRow("question: Esc answers Нет")
        << int(PromptButtons::YesNo) << int(Answer::Yes) << QList<int>{Qt::Key_Escape}
        << QStringList{yes, no} << int(Answer::No);
    QTest::newRow("question: Tab to Нет, Enter")
        << int(PromptButtons::YesNo) << int(Answer::Yes) << QList<int>{Qt::Key_Tab, Qt::Key_Return}
        << QStringList{yes, no} << int(Answer::No);
    QTest::newRow("question: the arrow to Нет and back, Enter")
        << int(PromptButtons::YesNo) << int(Answer::Yes)
        << QList<int>{Qt::Key_Right, Qt::Key_Left, Qt::Key_Return} << QStringList{yes, no}
        << int(Answer::Yes);
    QTest::newRow("question whose default is Нет: Enter")
        << int(PromptButtons::YesNo) << int(Answer::No) << QList<int>{Qt::Key_Return}
        << QStringList{yes, no} << int(Answer::No);
    QTest::newRow("three buttons: Esc answers Отмена")
        << int(PromptButtons::YesNoCancel) << int(Answer::Yes) << QList<int>{Qt::Key_Escape}
        << QStringList{yes, no, cancel} << int(Answer::Cancel);
    QTest::newRow("note: Enter takes OK")
        << int(PromptButtons::Ok) << int(Answer::Ok) << QList<int>{Qt::Key_Return}
        << QStringList{"OK"} << int(Answer::Ok);
    QTest::newRow("note: Esc answers OK")
        << int(PromptButtons::Ok) << int(Answer::Ok) << QList<int>{Qt::Key_Escape}
        << QStringList{"OK"} << int(Answer::Ok);
  }
  void programLookAnswersByKeys() {
    QFETCH(int, buttons);
    QFETCH(int, defaultAnswer);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, texts);
    QFETCH(int, answer);
    const char* names[] = {"OK", "Да", "Нет", "Отмена"};
    const QString preferred = QString::fromUtf8(names[defaultAnswer]);

    QWidget owner;
    owner.show();
    QtPrompt prompt(&owner);
    SeenBox seen;
    whenPromptBoxUp(seen, [&keys](PromptBox* box) {
      for (const int key : keys) QTest::keyClick(testing::keysTarget(*box), Qt::Key(key));
    });
    const Answer got = prompt.ask(programLook("Восстановление", "Восстановить несохранённые клипы?",
                                              PromptButtons(buttons), Answer(defaultAnswer)));
    QVERIFY(seen.found);
    QCOMPARE(int(got), answer);
    QCOMPARE(seen.title, QString::fromUtf8("Восстановление"));
    QCOMPARE(seen.text, QString::fromUtf8("Восстановить несохранённые клипы?"));
    QCOMPARE(seen.buttons, texts);
    // The default button has the focus as the box comes up.
    QCOMPARE(seen.defaultButton, preferred);
    QCOMPARE(seen.focused, preferred);
    QVERIFY2(seen.faults.isEmpty(), qPrintable(seen.faults.join('\n')));
  }

  void programLookAnswersByMouse() {
    QtPrompt prompt;
    SeenBox seen;
    whenPromptBoxUp(seen, [](PromptBox* box) {
      QTest::mouseClick(box->findChild<QPushButton*>("promptNo"), Qt::LeftButton);
    });
    QCOMPARE(prompt.ask(programLook("Восстановление", "?", PromptButtons::YesNo, Answer::Yes)),
             Answer::No);
    QVERIFY(seen.found);
  }

  // The box grows with its text: the lines of a long text below each other, a path with no
  // space in it on one line of a wider box; nothing leaves its place.
  void programLookFitsItsText_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("the recovery question")
        << QString::fromUtf8("Программа была закрыта аварийно. Восстановить несохранённые клипы?");
    QTest::newRow("a note with a long path")
        << QString::fromUtf8(
               "Найден журнал восстановления после аварийного закрытия программы, но прочитать "
               "его не удалось. Журнал отложен под именем «") +
               "/home/editor/.local/share/Marnock/Marnock/journal-12345-1798667081599784407.mjl"
               ".aside" +
               QString::fromUtf8("».");
    QTest::newRow("many lines") << QString::fromUtf8("Слово ").repeated(120).trimmed();
  }
  void programLookFitsItsText() {
    QFETCH(QString, text);
    QtPrompt prompt;
    SeenBox seen;
    int width = 0;
    whenPromptBoxUp(seen, [&width](PromptBox* box) { width = box->width(); });
    prompt.ask(programLook("Восстановление", text.toStdString(), PromptButtons::Ok, Answer::Ok));
    QVERIFY(seen.found);
    QCOMPARE(seen.text, text);
    QVERIFY(width >= PromptBox::kMinWidth);
    QVERIFY2(seen.faults.isEmpty(), qPrintable(seen.faults.join('\n')));
  }

  // A text that looks like markup is shown as written in the program's look too.
  void programLookShowsMarkupAsWritten() {
    QtPrompt prompt;
    SeenBox seen;
    QString shown;
    whenPromptBoxUp(seen, [&shown](PromptBox* box) {
      QCOMPARE(box->textLabel()->textFormat(), Qt::PlainText);
      shown = box->textLabel()->text();
    });
    prompt.ask(programLook("Восстановление", "<b>R7</b> &amp;", PromptButtons::Ok, Answer::Ok));
    QCOMPARE(shown, QString("<b>R7</b> &amp;"));
  }

  // A press on the surface moves the window once the pointer has gone the drag distance; a
  // click in place does not.
  void programLookIsDraggedByItsSurface_data() {
    QTest::addColumn<int>("distance");
    QTest::addColumn<int>("moves");
    QTest::newRow("click in place") << 0 << 0;
    QTest::newRow("drag on the text") << QApplication::startDragDistance() + 2 << 1;
  }
  void programLookIsDraggedByItsSurface() {
    QFETCH(int, distance);
    QFETCH(int, moves);
    QtPrompt prompt;
    SeenBox seen;
    int started = 0;
    whenPromptBoxUp(seen, [&](PromptBox* box) {
      box->setWindowDrag([&started] { ++started; });
      QWidget* text = box->textLabel();
      const QPoint at(20, 10);
      QTest::mousePress(text, Qt::LeftButton, {}, at);
      QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(distance, 0)),
                       QPointF(text->mapToGlobal(at + QPoint(distance, 0))), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(text, &move);
      QTest::mouseRelease(text, Qt::LeftButton, {}, at + QPoint(distance, 0));
    });
    prompt.ask(programLook("Восстановление", "Текст", PromptButtons::Ok, Answer::Ok));
    QCOMPARE(started, moves);
  }
};

QTEST_MAIN(TestQtPrompt)
#include "tst_qtprompt.moc"
