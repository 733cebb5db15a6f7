// The entry panel of the main window driven with real keys and clicks: its
// controls, the Enter flow, the empty-name checks, the offsets, the clip check's
// messages, the list limit and the character filter.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/qtext.h"
#include "documentstate.h"
#include "form1testcase.h"
#include "ui/main/listview.h"
#include "ui/main/picturebutton.h"
#include "ui/main/timecodebox.h"
#include "ui/main/toolbar.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

using namespace marnock;
using namespace marnock::testing;

namespace {

const QString kIn = "IN";
const QString kOut = "OUT";
const QString kName = "name1";
const QString kReel = "reel1";

}  // namespace

class TestForm1Entry : public Form1TestCase {
  Q_OBJECT

  QWidget* named(const QString& name) {
    if (name == kIn) return panel().edbox1[0];
    if (name == kOut) return panel().edbox1[1];
    return form().findChild<QWidget*>(name);
  }
  /// IN and OUT typed into their boxes (digits only), focus left in OUT.
  void typeInOut(const QString& in, const QString& out) {
    fx->typeTimeCode(0, in);
    fx->typeTimeCode(1, out);
  }

 private slots:
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  // ---- Controls ----------------------------------------------------------------

  void controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("reel") << "reel1" << QRect(16, 376, 81, 25) << "Название кассеты" << true;
    QTest::newRow("name") << "name1" << QRect(104, 376, 81, 25) << "Имя клипа" << true;
    QTest::newRow("IN") << "edbox1_0" << QRect(200, 376, 105, 28) << "Точка IN" << true;
    QTest::newRow("OUT") << "edbox1_1" << QRect(312, 376, 105, 28) << "Точка OUT" << true;
    QTest::newRow("DUR") << "edbox1_4" << QRect(424, 376, 105, 28) << "DURATION" << false;
    QTest::newRow("IN+") << "edbox1_2" << QRect(200, 432, 105, 28) << "Точка IN+" << false;
    QTest::newRow("OUT+") << "edbox1_3" << QRect(312, 432, 105, 28) << "Точка OUT+" << false;
    QTest::newRow("IN offset switch")
        << "Check3" << QRect(200, 408, 17, 17) << "Вкл/Выкл \"+\" - \"-\" IN" << true;
    QTest::newRow("IN sign") << "Label2" << QRect(224, 408, 56, 22) << "\"+\" или \"-\" точки IN"
                             << false;
    QTest::newRow("OUT offset switch")
        << "Check2" << QRect(312, 408, 17, 17) << "Вкл/Выкл \"+\" - \"-\" OUT" << true;
    QTest::newRow("OUT sign") << "Label3" << QRect(336, 408, 67, 19) << "\"+\" или \"-\" точки OUT"
                              << false;
    QTest::newRow("IN + DUR switch")
        << "Check1" << QRect(424, 408, 17, 17) << "Вкл/Выкл IN + DUR" << true;
    QTest::newRow("comment switch")
        << "Check4" << QRect(16, 440, 89, 17) << "Вкл/Выкл Коментарий" << true;
    QTest::newRow("comment") << "Text1" << QRect(16, 472, 521, 19) << "Коментарий" << false;
  }
  void controls() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, tooltip);
    QFETCH(bool, enabled);
    QWidget* control = named(name);
    QVERIFY(control != nullptr);
    QCOMPARE(control->geometry(), place);
    QCOMPARE(control->toolTip(), tooltip);
    QCOMPARE(control->isEnabled(), enabled);
  }

  void startLook() {
    QCOMPARE(panel().Label2->text(), QString("IN:-"));
    QCOMPARE(panel().Label3->text(), QString("OUT:-"));
    QCOMPARE(panel().Check4->text(), QString("Log Comment"));
    QVERIFY(panel().Check1->text().isEmpty());
    QVERIFY(!panel().Text1->placeholderText().isEmpty());
    QVERIFY(panel().Text1->text().isEmpty());  // nothing to store by accident
    const QPalette colours = panel().reel1->palette();
    QCOMPARE(colours.color(QPalette::Base), QColor(0, 128, 128));
    QCOMPARE(colours.color(QPalette::Text), QColor(255, 255, 0));
    QVERIFY(panel().reel1->font().bold());
    QCOMPARE(panel().reel1->font().pointSizeF(), 12.0);
    QCOMPARE(panel().Label2->font().pointSizeF(), 13.5);
    QCOMPARE(panel().Check4->palette().color(QPalette::Button), QColor(0, 192, 192));
  }

  void tabOrderSkipsDisabledControls() {
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    const QStringList order = {"reel1",  "name1",  "Check1",  "Check2",
                               "Check3", "Check4", "edbox1_1"};
    for (const QString& next : order) {
      fx->key(Qt::Key_Tab);
      QCOMPARE(Form1Fixture::focus()->objectName(), next);
    }
    panel().Check4->setChecked(true);
    panel().Check1->setChecked(true);
    fx->focusOn(panel().Check3);
    fx->key(Qt::Key_Tab);
    QCOMPARE(Form1Fixture::focus()->objectName(), QString("Text1"));
    fx->key(Qt::Key_Tab);
    fx->key(Qt::Key_Tab);
    QCOMPARE(Form1Fixture::focus()->objectName(), QString("edbox1_4"));
    QVERIFY(fx->prompt.shown().empty());
  }

  void checkBoxesSwitchTheirControls() {
    fx->click(panel().Check1);
    QVERIFY(panel().edbox1[4]->isEnabled());
    fx->click(panel().Check2);
    QVERIFY(panel().edbox1[3]->isEnabled());
    QVERIFY(panel().Label3->isEnabled());
    fx->click(panel().Check3);
    QVERIFY(panel().edbox1[2]->isEnabled());
    QVERIFY(panel().Label2->isEnabled());
    fx->click(panel().Check4);
    QVERIFY(panel().Text1->isEnabled());
    for (QCheckBox* box : {panel().Check1, panel().Check2, panel().Check3, panel().Check4})
      fx->click(box);
    QVERIFY(!panel().edbox1[4]->isEnabled());
    QVERIFY(!panel().edbox1[3]->isEnabled());
    QVERIFY(!panel().edbox1[2]->isEnabled());
    QVERIFY(!panel().Label2->isEnabled());
    QVERIFY(!panel().Label3->isEnabled());
    QVERIFY(!panel().Text1->isEnabled());
  }

  void signLabelsFlipOnlyWhileEnabled() {
    fx->click(panel().Label2);
    fx->click(panel().Label3);
    QCOMPARE(panel().Label2->text(), QString("IN:-"));
    QCOMPARE(panel().Label3->text(), QString("OUT:-"));
    QVERIFY(!form().session().inOffsetPlus());

    fx->click(panel().Check3);
    fx->click(panel().Label2);
    QCOMPARE(panel().Label2->text(), QString("IN:+"));
    QVERIFY(form().session().inOffsetPlus());
    QCOMPARE(panel().Label3->text(), QString("OUT:-"));
    fx->click(panel().Label2);
    QCOMPARE(panel().Label2->text(), QString("IN:-"));

    fx->click(panel().Check2);
    fx->click(panel().Label3);
    QCOMPARE(panel().Label3->text(), QString("OUT:+"));
    QVERIFY(form().session().outOffsetPlus());
    QVERIFY(fx->takeTones().isEmpty());
  }

  void doubleClickFlipsASignOnce() {
    fx->click(panel().Check3);
    fx->doubleClick(panel().Label2);
    QCOMPARE(panel().Label2->text(), QString("IN:+"));
    QVERIFY(form().session().inOffsetPlus());
  }

  void textBoxesSelectAllOnArrival() {
    fx->focusOn(panel().reel1);
    QCOMPARE(panel().reel1->selectedText(), QString("001"));
    panel().name1->setFocus(Qt::OtherFocusReason);
    Form1Fixture::settle();
    QCOMPARE(panel().name1->selectedText(), QString("v001"));
    QTest::mouseClick(panel().reel1, Qt::LeftButton, {}, QPoint(5, 5));
    Form1Fixture::settle();
    QCOMPARE(panel().reel1->selectedText(), QString("001"));
  }

  // ---- Enter flow ----------------------------------------------------------------

  void enterInReelAndName() {
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel().name1);
    fx->key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::enter}));
    QCOMPARE(form().document().list().clipCount(), 0);
  }

  void enterInOffsetAndDurationBoxesReturnsToIn_data() {
    QTest::addColumn<int>("index");
    QTest::newRow("IN+") << 2;
    QTest::newRow("OUT+") << 3;
    QTest::newRow("DUR") << 4;
  }
  void enterInOffsetAndDurationBoxesReturnsToIn() {
    QFETCH(int, index);
    for (QCheckBox* box : {panel().Check1, panel().Check2, panel().Check3}) box->setChecked(true);
    fx->focusOn(panel().edbox1[static_cast<size_t>(index)]);
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter}));
  }

  void commitWithAutoIncrement_data() {
    QTest::addColumn<bool>("autoIncrement");
    QTest::newRow("automatic increment on") << true;
    QTest::newRow("automatic increment off") << false;
  }
  void commitWithAutoIncrement() {
    QFETCH(bool, autoIncrement);
    fx->flags.autoIncrement = autoIncrement ? 1 : 0;
    fx->typeTimeCode(0, "00001000");
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), named(kOut));
    fx->type("00002000");
    fx->key(Qt::Key_Return);

    QCOMPARE(form().document().list().clipCount(), 1);
    const ClipRecord& clip = form().document().list()[0];
    QCOMPARE(clip.reel(), std::string("001"));
    QCOMPARE(clip.name(), std::string("v001"));
    QCOMPARE(clip.inText(), std::string("00:00:10:00"));
    QCOMPARE(clip.outText(), std::string("00:00:20:00"));
    QCOMPARE(clip.duration(), 250);
    QCOMPARE(panel().name1->text(), QString(autoIncrement ? "v002" : "v001"));
    QCOMPARE(panel().edbox1[0]->text(), QString("00:00:20:00"));
    QCOMPARE(panel().edbox1[1]->text(), QString("**:**:**:**"));
    QCOMPARE(Form1Fixture::focus(), autoIncrement ? named(kIn) : named(kName));
    QCOMPARE(form().document().selectedRow(), 0);
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 1"));
    QCOMPARE(label("Label5"), QString::fromUtf8("Общее время: 00:00:10:00"));
    QVERIFY(form().document().modified());
    QCOMPARE(form().toolbar()->button("save3")->picture(), QString("save1"));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::enter}));

    if (!autoIncrement) {
      // The same name again is refused.
      fx->typeTimeCode(1, "00003000");
      fx->prompt.expect(Answer::Ok);
      fx->key(Qt::Key_Return);
      QCOMPARE(fx->takeMessages(),
               QStringList{QString::fromUtf8("Такое имя клипа уже сушествует")});
      QCOMPARE(form().document().list().clipCount(), 1);
      QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::warning}));
    }
  }

  void logCommentLeadsToTheCommentBox() {
    fx->click(panel().Check4);
    QVERIFY(panel().Text1->isEnabled());
    typeInOut("00001000", "00002000");
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel().Text1);
    QCOMPARE(form().document().list().clipCount(), 0);
    fx->type(QString::fromUtf8("хороший дубль"));
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(form().document().list()[0].comment(), std::string("хороший дубль"));
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::enter}));
    // The comment and its switch stay for the next clip.
    QCOMPARE(panel().Text1->text(), QString::fromUtf8("хороший дубль"));
    QVERIFY(panel().Check4->isChecked());
  }

  void commentOnlyWhileLogCommentIsOn() {
    panel().Check4->setChecked(true);
    fx->focusOn(panel().Text1);
    fx->type("note");
    panel().Check4->setChecked(false);
    typeInOut("00001000", "00002000");
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(form().document().list()[0].comment(), std::string());
  }

  void inPlusDuration_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("out");
    QTest::newRow("sum set as OUT") << "00001000"
                                    << "00000500"
                                    << "00:00:15:00";
    QTest::newRow("an hour on") << "01000000"
                                << "00001000"
                                << "01:00:10:00";
    QTest::newRow("sum beyond the last time code keeps OUT") << "24595900"
                                                             << "00000200"
                                                             << "00:00:07:00";
  }
  void inPlusDuration() {
    QFETCH(QString, in);
    QFETCH(QString, duration);
    QFETCH(QString, out);
    fx->typeTimeCode(1, "00000700");
    fx->click(panel().Check1);
    fx->typeTimeCode(4, duration);
    fx->typeTimeCode(0, in);
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), named(kOut));
    QCOMPARE(panel().edbox1[1]->text(), out);
    // The suggested OUT can be typed over at once.
    QTest::keyClicks(panel().edbox1[1], "02");
    QCOMPARE(panel().edbox1[1]->text(), QString("02:**:**:**"));
  }

  void durationIgnoredWhileSwitchedOff() {
    fx->typeTimeCode(1, "00000700");
    panel().Check1->setChecked(true);
    fx->typeTimeCode(4, "00000500");
    panel().Check1->setChecked(false);
    fx->typeTimeCode(0, "00001000");
    fx->key(Qt::Key_Return);
    QCOMPARE(panel().edbox1[1]->text(), QString("00:00:07:00"));
  }

  // ---- Empty reel and name -------------------------------------------------------

  void emptyBoxIsRefusedWhenLeft_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::newRow("reel") << kReel << "Название кассеты отсутствует";
    QTest::newRow("name") << kName << "Имя клипа отсутствует";
  }
  void emptyBoxIsRefusedWhenLeft() {
    QFETCH(QString, box);
    QFETCH(QString, message);
    auto* edit = static_cast<QLineEdit*>(named(box));
    fx->focusOn(edit);
    fx->key(Qt::Key_Backspace);
    QCOMPARE(edit->text(), QString());
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);

    QCOMPARE(fx->takeMessages(), QStringList{message});
    QCOMPARE(toQt(fx->prompt.shown()[0].title), QString::fromUtf8("Ошибка"));
    QCOMPARE(fx->prompt.shown()[0].icon, PromptIcon::Error);
    QCOMPARE(Form1Fixture::focus(), edit);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::warning}));
  }

  void bothEmptyAskOnlyOnce() {
    panel().name1->clear();
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_Backspace);
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Tab);  // into the empty name box
    for (int i = 0; i < 5; ++i) Form1Fixture::settle();
    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8("Название кассеты отсутствует")});
    QCOMPARE(Form1Fixture::focus(), panel().reel1);
  }

  void blankIsNoEmptyText() {
    fx->focusOn(panel().reel1);
    fx->type(" ");
    fx->key(Qt::Key_Return);
    QCOMPARE(panel().reel1->text(), QString(" "));
    QCOMPARE(Form1Fixture::focus(), panel().name1);
    QVERIFY(fx->prompt.shown().empty());
  }

  void mendedBeforeTheCheckIsAccepted() {
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_Backspace);
    panel().reel1->setText("A");  // as the window's own code would before events run
    fx->key(Qt::Key_Return);
    QVERIFY(fx->prompt.shown().empty());
  }

  // ---- The clip check ------------------------------------------------------------

  void refusals_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("inPlus");   // empty: offset off
    QTest::addColumn<QString>("outPlus");  // empty: offset off
    QTest::addColumn<bool>("plus");
    QTest::addColumn<int>("answer");  // -1: a refusal with OK
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::newRow("IN offset below zero") << "00001000"
                                          << "00005000"
                                          << "00002000"
                                          << "" << false << -1 << "Не правельно введена точка IN"
                                          << "Ошибка" << kIn;
    QTest::newRow("OUT offset beyond the last frame")
        << "00001000"
        << "24000000"
        << ""
        << "01000001" << true << -1 << "Не правельно введена точка OUT"
        << "Ошибка" << kOut;
    QTest::newRow("OUT before IN") << "00000200"
                                   << "00000100"
                                   << ""
                                   << "" << false << -1 << "Неправильная длина клипа"
                                   << "Ошибка" << kIn;
    QTest::newRow("short clip answered No")
        << "00001000"
        << "00001000"
        << ""
        << "" << false << int(Answer::No) << "Длина клипа меньше 2 секунд, Продолжить?"
        << "Внимание" << kIn;
    QTest::newRow("long clip answered No")
        << "00000000"
        << "01000001"
        << ""
        << "" << false << int(Answer::No) << "Длина клипа больше 1 часа, Продолжить?"
        << "Внимание" << kOut;
  }
  void refusals() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(QString, inPlus);
    QFETCH(QString, outPlus);
    QFETCH(bool, plus);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    if (!inPlus.isEmpty()) {
      fx->click(panel().Check3);
      fx->typeTimeCode(2, inPlus);
      if (plus) fx->click(panel().Label2);
    }
    if (!outPlus.isEmpty()) {
      fx->click(panel().Check2);
      fx->typeTimeCode(3, outPlus);
      if (plus) fx->click(panel().Label3);
    }
    typeInOut(in, out);
    fx->focusOn(panel().reel1);
    fx->takeTones();
    fx->prompt.expect(answer < 0 ? Answer::Ok : Answer(answer));

    form().commitEntry();

    QCOMPARE(fx->takeMessages(), QStringList{message});
    const PromptMessage& shown = fx->prompt.shown().back();
    QCOMPARE(toQt(shown.title), title);
    QCOMPARE(shown.icon, answer < 0 ? PromptIcon::Error : PromptIcon::Warning);
    QCOMPARE(shown.buttons, answer < 0 ? PromptButtons::Ok : PromptButtons::YesNo);
    QCOMPARE(Form1Fixture::focus(), named(focus));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::warning}));
    QCOMPARE(form().document().list().clipCount(), 0);
    QCOMPARE(form().document().list().records().size(), size_t(1));
    QVERIFY(!form().document().modified());
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 0"));
    // The panel keeps what was typed.
    QCOMPARE(panel().name1->text(), QString("v001"));
    QCOMPARE(panel().edbox1[1]->text().remove(':').replace('*', '0'), out);
  }

  // A real message box takes the activation from the main window while the
  // clip check asks, when the list already holds the candidate's slot; the row
  // count must not pick that up.
  void questionBoxTakingTheActivationLeavesTheCountAlone() {
    fx->fillList(2);
    form().refreshChrome();
    typeInOut("00001000", "00001000");
    QString countWhileAsked;
    fx->prompt.observe = [&](const PromptMessage&) {
      QDialog box;
      box.show();
      QApplication::setActiveWindow(&box);
      QVERIFY(QTest::qWaitForWindowActive(&box));
      countWhileAsked = label("Label4");
      box.hide();
      QApplication::setActiveWindow(&form());
      QVERIFY(QTest::qWaitForWindowActive(&form()));
    };
    fx->prompt.expect(Answer::No);
    fx->key(Qt::Key_Return);
    fx->prompt.observe = nullptr;
    QCOMPARE(fx->takeMessages(),
             QStringList{QString::fromUtf8("Длина клипа меньше 2 секунд, Продолжить?")});
    QCOMPARE(countWhileAsked, QString::fromUtf8("Всего: 2"));
    QCOMPARE(form().document().list().clipCount(), 2);
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 2"));
  }

  void refusalThroughEnterEndsWhereEnterSendsTheFocus() {
    fx->flags.autoIncrement = 0;
    typeInOut("00000200", "00000100");
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8("Неправильная длина клипа")});
    QCOMPARE(Form1Fixture::focus(), named(kName));
  }

  // A real message box takes the window's activation; the focus comes back to the name
  // box only once the window is active again, and still arrives with its text selected.
  void refusalWithoutIncrementSelectsTheWholeName_data() {
    QTest::addColumn<QString>("listed");  // the list's one clip is named this and "1"
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("message");
    QTest::newRow("OUT before IN") << "c"
                                   << "00000100"
                                   << "Неправильная длина клипа";
    QTest::newRow("a name taken") << "v00"
                                  << "00002000"
                                  << "Такое имя клипа уже сушествует";
  }
  void refusalWithoutIncrementSelectsTheWholeName() {
    QFETCH(QString, listed);
    QFETCH(QString, out);
    QFETCH(QString, message);
    fx->flags.autoIncrement = 0;
    fx->fillList(1, listed);  // the name box says "v001"
    QWidget box;              // stands in for the message box
    box.resize(200, 100);
    fx->prompt.observe = [&](const PromptMessage&) {
      box.show();
      box.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&box));
    };
    typeInOut("00000200", out);
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(), QStringList{message});
    box.hide();
    form().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form()));
    Form1Fixture::settle();

    auto* name = qobject_cast<QLineEdit*>(named(kName));
    QCOMPARE(Form1Fixture::focus(), name);
    QCOMPARE(name->selectedText(), QStringLiteral("v001"));
    Form1Fixture::type(QStringLiteral("x"));
    QCOMPARE(name->text(), QStringLiteral("x"));
  }

  void repeatedNameKeepsTheFocus() {
    fx->fillList(1, "v00");  // a clip named "v001"
    typeInOut("00001000", "00002000");
    fx->takeTones();
    fx->prompt.expect(Answer::Ok);
    form().commitEntry();
    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8("Такое имя клипа уже сушествует")});
    QCOMPARE(toQt(fx->prompt.shown()[0].title), QString::fromUtf8("Ошибка"));
    QCOMPARE(Form1Fixture::focus(), named(kOut));
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::warning}));
    QCOMPARE(form().document().list().clipCount(), 1);
    QVERIFY(!form().document().modified());
  }

  void shortClipAnsweredYesIsStored() {
    typeInOut("00001000", "00001000");
    fx->prompt.expect(Answer::Yes);
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(form().document().list()[0].durationText(), std::string("00:00:00:00"));
  }

  void offsets_data() {
    QTest::addColumn<bool>("inPlus");
    QTest::addColumn<bool>("outPlus");
    QTest::addColumn<QString>("inText");
    QTest::addColumn<QString>("outText");
    QTest::newRow("both added") << true << true << "00:00:30:00"
                                << "00:01:05:00";
    QTest::newRow("both taken off") << false << false << "00:00:10:00"
                                    << "00:00:55:00";
  }
  void offsets() {
    QFETCH(bool, inPlus);
    QFETCH(bool, outPlus);
    QFETCH(QString, inText);
    QFETCH(QString, outText);
    fx->click(panel().Check3);
    fx->click(panel().Check2);
    fx->typeTimeCode(2, "00001000");
    fx->typeTimeCode(3, "00000500");
    if (inPlus) fx->click(panel().Label2);
    if (outPlus) fx->click(panel().Label3);
    typeInOut("00002000", "00010000");
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(toQt(form().document().list()[0].inText()), inText);
    QCOMPARE(toQt(form().document().list()[0].outText()), outText);
    // The next clip continues from the OUT as typed, not as offset.
    QCOMPARE(panel().edbox1[0]->text(), QString("00:01:00:00"));
  }

  // ---- The list's limit ----------------------------------------------------------

  void fullListRefusesOneMore() {
    fx->fillList(kMaxClips);
    QCOMPARE(form().document().list().clipCount(), kMaxClips);
    markModified(form().document(), false);
    panel().name1->setText("new");
    typeInOut("00001000", "00002000");
    fx->takeTones();
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(),
             QStringList{QString::fromUtf8("Список заполнен: в нём уже 32767 клипов")});
    const PromptMessage& shown = fx->prompt.shown()[0];
    QCOMPARE(toQt(shown.title), QString::fromUtf8("Ошибка"));
    QCOMPARE(shown.icon, PromptIcon::Error);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::warning}));
    QCOMPARE(form().document().list().clipCount(), kMaxClips);
    QVERIFY(!form().document().modified());
    QCOMPARE(panel().name1->text(), QString("new"));
  }

  // ---- Characters a batch list can hold ------------------------------------------

  void typedCharactersOutsideTheCodePageAreDropped_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("beeps");
    QTest::newRow("Cyrillic and Latin kept") << kReel << "Кассета A-1 №5"
                                             << "Кассета A-1 №5" << 0;
    QTest::newRow("Chinese dropped") << kReel << "Кас日а"
                                     << "Каса" << 1;
    QTest::newRow("Greek dropped in the name") << kName << "αv1"
                                               << "v1" << 1;
    QTest::newRow("emoji dropped in the comment") << "Text1"
                                                  << "ok😀!"
                                                  << "ok!" << 1;
    QTest::newRow("euro sign kept") << "Text1"
                                    << "5€"
                                    << "5€" << 0;
  }
  void typedCharactersOutsideTheCodePageAreDropped() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(int, beeps);
    panel().Check4->setChecked(true);
    auto* edit = static_cast<QLineEdit*>(named(box));
    fx->focusOn(edit);
    fx->key(Qt::Key_Backspace);
    // One key event per character, as a keyboard layout would send it.
    for (char32_t c : typed.toUcs4()) {
      QTest::sendKeyEvent(QTest::KeyAction::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                          Qt::NoModifier);
    }
    Form1Fixture::settle();
    QCOMPARE(edit->text(), kept);
    QCOMPARE(edit->cursorPosition(), int(kept.size()));
    QStringList expected;
    for (int i = 0; i < beeps; ++i) expected << Form1Fixture::tonesOf({beeps::refusedDigit});
    QCOMPARE(fx->takeTones(), expected);
  }

  void pastedTextKeepsWhatFits() {
    fx->focusOn(panel().reel1);
    panel().reel1->setText("AB");
    panel().reel1->setCursorPosition(1);
    QApplication::clipboard()->setText(QString::fromUtf8("x☃y\tz"));
    panel().reel1->paste();
    Form1Fixture::settle();
    QCOMPARE(panel().reel1->text(), QString("Axyz"
                                            "B"));
    QCOMPARE(panel().reel1->cursorPosition(), 4);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::refusedDigit}));
  }

  // ---- A whole session -----------------------------------------------------------

  void loggingSessionAsANewUserTypesIt() {
    // Focus starts in IN; Tab goes to the reel.
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    fx->key(Qt::Key_Tab);
    fx->type("A01");
    fx->key(Qt::Key_Return);
    fx->type("v001");
    fx->key(Qt::Key_Return);
    fx->type("00001000");
    fx->key(Qt::Key_Return);
    fx->type("00002000");
    fx->key(Qt::Key_Return);  // v001: 10 s
    fx->key(Qt::Key_Return);
    fx->type("00003500");
    fx->key(Qt::Key_Return);  // v002: 15 s
    fx->key(Qt::Key_Return);
    fx->type("00010000");
    fx->key(Qt::Key_Return);  // v003: 25 s

    const ClipList& list = form().document().list();
    QCOMPARE(list.clipCount(), 3);
    const char* names[] = {"v001", "v002", "v003"};
    const char* ins[] = {"00:00:10:00", "00:00:20:00", "00:00:35:00"};
    const char* outs[] = {"00:00:20:00", "00:00:35:00", "00:01:00:00"};
    for (int i = 0; i < 3; ++i) {
      QCOMPARE(list[i].reel(), std::string("A01"));
      QCOMPARE(list[i].name(), std::string(names[i]));
      QCOMPARE(list[i].inText(), std::string(ins[i]));
      QCOMPARE(list[i].outText(), std::string(outs[i]));
    }
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 3"));
    QCOMPARE(label("Label5"), QString::fromUtf8("Общее время: 00:00:50:00"));
    QCOMPARE(panel().name1->text(), QString("v004"));
    QCOMPARE(panel().edbox1[0]->text(), QString("00:01:00:00"));
    QCOMPARE(Form1Fixture::focus(), named(kIn));
    QCOMPARE(form().document().selectedRow(), 2);
    QVERIFY(form().document().modified());
    QVERIFY(fx->prompt.shown().empty());
    QCOMPARE(fx->takeTones().size(), 8);  // one Enter tone per Enter, nothing else
  }
};

QTEST_MAIN(TestForm1Entry)
#include "tst_form1_entry.moc"
