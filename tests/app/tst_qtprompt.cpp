// The message boxes: title, text, icon, Russian buttons, default and answer.

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/qtprompt.h"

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
};

QTEST_MAIN(TestQtPrompt)
#include "tst_qtprompt.moc"
