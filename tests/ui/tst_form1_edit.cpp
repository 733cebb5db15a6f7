// Edit mode of the main window: a row loaded into the entry panel, committed,
// refused or abandoned with Esc; and deleting a row.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/qtext.h"
#include "documentstate.h"
#include "form1testcase.h"
#include "ui/main/listview.h"
#include "ui/main/shapes.h"
#include "ui/main/timecodebox.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

using namespace marnock;
using namespace marnock::testing;

namespace {

const QColor kRed(255, 0, 0);
const QColor kNormal(0, 192, 192);
const char* const kTimeOutOfRange =
    "Точка IN или OUT этого клипа не меньше 25:00:00:00 и не помещается в поле Time Code. "
    "Такой клип нельзя редактировать, только удалить.";

}  // namespace

class TestForm1Edit : public Form1TestCase {
  Q_OBJECT

  /// The panel as the user left it before loading a row.
  void typeSomething() {
    panel().reel1->setText("R9");
    panel().name1->setText("next");
    fx->typeTimeCode(0, "00100000");
    fx->typeTimeCode(1, "00200000");
    fx->focusOn(panel().edbox1[0]);
  }
 private slots:
  void init() {
    startWindow();
    append(clip("001", "a", 250, 500, "с комментарием"));
    append(clip("002", "b", 1000, 1500, ""));
    form().refreshGrid();
    markModified(form().document(), false);
    form().refreshChrome();
    fx->takeTones();
  }
  void cleanup() { endWindow(); }

  void loadingShowsTheRow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("logComment");
    QTest::newRow("row with a comment") << 0 << true;
    QTest::newRow("row without a comment") << 1 << false;
  }
  void loadingShowsTheRow() {
    QFETCH(int, row);
    QFETCH(bool, logComment);
    panel().Check4->setChecked(!logComment);  // the opposite, so the load must switch it
    typeSomething();
    const PanelTexts before = panel().snapshot();
    load(row);

    const ClipRecord& c = form().document().list()[row];
    QVERIFY(form().session().editing());
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(fromQt(panel().reel1->text()), c.reel());
    QCOMPARE(fromQt(panel().name1->text()), c.name());
    QCOMPARE(fromQt(panel().edbox1[0]->text()), c.inText());
    QCOMPARE(fromQt(panel().edbox1[1]->text()), c.outText());
    QCOMPARE(fromQt(panel().Text1->text()), c.comment());
    QCOMPARE(panel().Check4->isChecked(), logComment);
    QCOMPARE(panel().Text1->isEnabled(), logComment);
    QVERIFY(!form().grid()->isEnabled());
    QCOMPARE(shape2(), kRed);
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    QCOMPARE(form().session().savedPanel().name, before.name);
    QCOMPARE(form().session().savedPanel().out, before.out);
    QCOMPARE(form().session().savedPanel().logComment, before.logComment);

    // Esc gives back exactly the panel of before; nothing else changes.
    fx->key(Qt::Key_Escape);
    QVERIFY(!form().session().editing());
    QCOMPARE(panel().reel1->text(), toQt(before.reel));
    QCOMPARE(panel().name1->text(), toQt(before.name));
    QCOMPARE(panel().edbox1[0]->text(), toQt(before.in));
    QCOMPARE(panel().edbox1[1]->text(), toQt(before.out));
    QCOMPARE(panel().Text1->text(), toQt(before.comment));
    QCOMPARE(panel().Check4->isChecked(), before.logComment);
    QCOMPARE(panel().Text1->isEnabled(), before.logComment);
    QVERIFY(form().grid()->isEnabled());
    QCOMPARE(shape2(), kNormal);
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    QVERIFY(!form().document().modified());
    QCOMPARE(form().document().list()[row], c);
    QVERIFY(fx->takeTones().isEmpty());
  }

  // Right after an add OUT shows the empty mask; leaving edit mode from the OUT
  // box must not bring it back as 00:00:00:00.
  void leavingFromTheOutBoxGivesBackThePanel_data() {
    QTest::addColumn<bool>("commit");
    QTest::newRow("Esc") << false;
    QTest::newRow("commit") << true;
  }
  void leavingFromTheOutBoxGivesBackThePanel() {
    QFETCH(bool, commit);
    fx->typeTimeCode(0, "00100000");
    fx->typeTimeCode(1, "00200000");
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 3);
    const PanelTexts before = panel().snapshot();
    QCOMPARE(toQt(before.out), QString(kEmptyMask));
    fx->takeTones();

    load(1);
    fx->focusOn(panel().edbox1[1]);
    fx->key(commit ? Qt::Key_Return : Qt::Key_Escape);
    QVERIFY(!form().session().editing());
    QCOMPARE(panel().edbox1[0]->text(), toQt(before.in));
    QCOMPARE(panel().edbox1[1]->text(), toQt(before.out));
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    // The focus arrived in IN: digits go in from the start.
    fx->type("01");
    QCOMPARE(panel().edbox1[0]->text(), QString("01:**:**:**"));
  }

  void escapeFromAnyControl() {
    load(0);
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_Escape);
    QVERIFY(!form().session().editing());
  }

  // The IN box keeps the focus through the load and through Esc, so no arrival
  // selects its new text; digits typed at once must still go in, from the
  // start (Esc itself reaches the box and collapses the selection there).
  void inBoxThatKeptTheFocusTakesDigits_data() {
    QTest::addColumn<bool>("cancelFirst");
    QTest::addColumn<QString>("typed");
    QTest::newRow("right after loading: the whole text replaced") << false << "01:02:**:**";
    QTest::newRow("right after Esc: overwritten from the start") << true << "01:02:00:00";
  }
  void inBoxThatKeptTheFocusTakesDigits() {
    QFETCH(bool, cancelFirst);
    QFETCH(QString, typed);
    typeSomething();
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    load(1);
    if (cancelFirst) fx->key(Qt::Key_Escape);
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    fx->type("0102");
    QCOMPARE(panel().edbox1[0]->text(), typed);
  }

  void escapeWhileNotEditingChangesNothing() {
    typeSomething();
    const PanelTexts before = panel().snapshot();
    fx->key(Qt::Key_Escape);
    QVERIFY(!form().session().editing());
    QCOMPARE(panel().name1->text(), toQt(before.name));
    QCOMPARE(panel().edbox1[1]->text(), toQt(before.out));
    QVERIFY(fx->takeTones().isEmpty());
  }

  void cancelWithoutAutoIncrementGoesToTheName() {
    fx->flags.autoIncrement = 0;
    load(0);
    fx->key(Qt::Key_Escape);
    QCOMPARE(Form1Fixture::focus(), panel().name1);
  }

  void committedEditWritesTheRowBack() {
    typeSomething();
    const PanelTexts before = panel().snapshot();
    load(1);
    fx->focusOn(panel().name1);
    fx->type("b2");
    fx->typeTimeCode(1, "00020000");  // OUT 00:02:00:00
    fx->key(Qt::Key_Return);

    QVERIFY(!form().session().editing());
    QCOMPARE(form().document().list().clipCount(), 2);
    const ClipRecord& row = form().document().list()[1];
    QCOMPARE(row.name(), std::string("b2"));
    QCOMPARE(row.inText(), std::string("00:00:40:00"));
    QCOMPARE(row.outText(), std::string("00:02:00:00"));
    QCOMPARE(row.duration(), 2000);
    QVERIFY(form().document().modified());
    QCOMPARE(label("Label5"), QString::fromUtf8("Общее время: 00:01:30:00"));
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 2"));
    // The panel is what it was before the row was loaded, the OUT box included.
    QCOMPARE(panel().name1->text(), toQt(before.name));
    QCOMPARE(panel().edbox1[0]->text(), toQt(before.in));
    QCOMPARE(panel().edbox1[1]->text(), toQt(before.out));
    QVERIFY(form().grid()->isEnabled());
    QCOMPARE(shape2(), kNormal);
    QCOMPARE(Form1Fixture::focus(), panel().edbox1[0]);
    QCOMPARE(form().document().selectedRow(), 1);
  }

  void editedRowWithLogCommentOffLosesItsComment() {
    load(0);
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel().Text1);  // a row with a comment leads there
    fx->click(panel().Check4);
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QVERIFY(!form().session().editing());
    QCOMPARE(form().document().list()[0].comment(), std::string());
  }

  void refusedEditStaysInEditMode() {
    load(1);
    fx->focusOn(panel().name1);
    fx->type("a");  // the other clip's name
    fx->prompt.expect(Answer::Ok);
    form().commitEntry();
    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8("Такое имя клипа уже сушествует")});
    QCOMPARE(Form1Fixture::focus(), panel().name1);
    QVERIFY(form().session().editing());
    QVERIFY(!form().grid()->isEnabled());
    QCOMPARE(shape2(), kRed);
    QCOMPARE(form().document().list()[1].name(), std::string("b"));
    QVERIFY(!form().document().modified());

    // The check refuses too, and then Esc still restores.
    panel().name1->setText("b");
    fx->typeTimeCode(1, "00000100");  // OUT before IN
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8("Неправильная длина клипа")});
    QVERIFY(form().session().editing());
    fx->key(Qt::Key_Escape);
    QVERIFY(!form().session().editing());
    QCOMPARE(panel().name1->text(), QString("v001"));
  }

  void editKeepsItsOwnName() {
    const std::size_t steps = form().history().undoCount();
    load(1);
    fx->key(Qt::Key_Return);  // IN -> OUT
    fx->key(Qt::Key_Return);  // commit, the name unchanged
    QVERIFY(fx->prompt.shown().empty());
    QVERIFY(!form().session().editing());
    // Written as it was: no change, nothing unsaved, nothing to undo.
    QVERIFY(!form().document().modified());
    QCOMPARE(form().history().undoCount(), steps);
  }

  void editWithAnOffsetAppliesItAgain() {
    panel().Check3->setChecked(true);
    fx->typeTimeCode(2, "00000100");
    fx->click(panel().Label2);  // IN:+
    load(1);
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list()[1].inText(), std::string("00:00:41:00"));
  }

  void rowGoneWhileEditingWritesNothing() {
    load(1);
    // New or Open replaced the list meanwhile.
    form().document().apply(Change::listReplaced(ClipList{}));
    form().refreshGrid();
    fx->takeTones();
    fx->prompt.expect(Answer::Ok);
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(),
             QStringList{QString::fromUtf8(
                 "Редактируемая строка больше не существует. Изменения не сохранены.")});
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::enter, beeps::warning}));
    QVERIFY(!form().session().editing());
    QCOMPARE(form().document().list().records().size(), size_t(1));
    QCOMPARE(form().document().list()[0], ClipRecord{});
    QVERIFY(form().grid()->isEnabled());
    QCOMPARE(shape2(), kNormal);
    QCOMPARE(panel().name1->text(), QString("v001"));
  }

  void loadingNeedsARow() {
    form().grid()->setSelectedRow(2);  // the margin below the last row
    form().loadRowForEdit();
    QVERIFY(!form().session().editing());
    form().document().apply(Change::listReplaced(ClipList{}));
    form().refreshGrid();
    load(0);
    QVERIFY(!form().session().editing());
    QVERIFY(fx->takeTones().isEmpty());
  }

  void secondLoadKeepsTheFirstSavedPanel() {
    typeSomething();
    load(0);
    form().loadRowForEdit();
    fx->key(Qt::Key_Escape);
    QCOMPARE(panel().name1->text(), QString("next"));
  }

  // A row at or past 25:00:00:00 is one no time code box can show: loading it would show
  // other times, and Enter would then quietly write those over the row's own. It is not
  // loaded; a message says why.
  void rowWithATimeNoBoxCanShowIsNotLoaded_data() {
    QTest::addColumn<bool>("byOffset");
    QTest::newRow("OUT made 25:00:00:00 by its offset") << true;
    QTest::newRow("IN of 30 hours read from a file") << false;
  }
  void rowWithATimeNoBoxCanShowIsNotLoaded() {
    QFETCH(bool, byOffset);
    if (byOffset) {
      // OUT 24:00:00:00 with OUT+ 01:00:00:00 added: 2,250,000 frames, which the check takes.
      fx->click(panel().Check2);
      fx->typeTimeCode(3, "01000000");
      fx->click(panel().Label3);  // OUT:+
      panel().name1->setText("late");
      fx->typeTimeCode(0, "24590000");
      fx->typeTimeCode(1, "24000000");
      fx->key(Qt::Key_Return);
      fx->click(panel().Check2);  // the offset off again
    } else {
      append(clip("001", "late", 2700000, 2700250));
    }
    QCOMPARE(form().document().list().clipCount(), 3);
    const ClipRecord late = form().document().list()[2];
    QVERIFY(late.inPoint() >= kFirstOutOfRange || late.outPoint() >= kFirstOutOfRange);
    typeSomething();  // a key has gone down in a box: the boxes check what they are given
    const PanelTexts before = panel().snapshot();
    fx->takeTones();
    fx->takeMessages();

    fx->prompt.expect(Answer::Ok);
    fx->doubleClick(form().grid()->surface(), QPoint(20, 2 * 17 + 8));

    QCOMPARE(fx->takeMessages(), QStringList{QString::fromUtf8(kTimeOutOfRange)});
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::warning}));
    QVERIFY(!form().session().editing());
    QVERIFY(form().grid()->isEnabled());
    QCOMPARE(shape2(), kNormal);
    QVERIFY(panel().snapshot() == before);
    // Enter in the OUT box commits the panel as a new clip; the row keeps its times.
    fx->focusOn(panel().edbox1[1]);
    fx->key(Qt::Key_Return);
    QCOMPARE(form().document().list().clipCount(), 4);
    QCOMPARE(form().document().list()[2], late);
    QCOMPARE(toQt(form().document().list()[3].name()), QString("next"));
  }

  void doubleClickLoadsTheRow() {
    QWidget* surface = form().grid()->surface();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 17 + 8));
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(20, 17 + 8));
    Form1Fixture::settle();
    QVERIFY(form().session().editing());
    QCOMPARE(panel().name1->text(), QString("b"));
  }

  // ---- Deleting ------------------------------------------------------------------

  void deleteClip_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("selectedAfter");
    QTest::addColumn<QString>("left");
    QTest::newRow("first row, the next takes its place") << 0 << 0 << "b";
    QTest::newRow("last row, the selection moves up") << 1 << 0 << "a";
  }
  void deleteClip() {
    QFETCH(int, row);
    QFETCH(int, selectedAfter);
    QFETCH(QString, left);
    form().grid()->setSelectedRow(static_cast<int16_t>(row));
    form().grid()->surface()->setFocus();
    fx->key(Qt::Key_Delete);
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(form().document().list().clipCount(), 1);
    QCOMPARE(toQt(form().document().list()[0].name()), left);
    QCOMPARE(form().document().selectedRow(), selectedAfter);
    QVERIFY(form().document().modified());
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 1"));
    QCOMPARE(label("Label5"),
             QString::fromUtf8(row == 0 ? "Общее время: 00:00:20:00" : "Общее время: 00:00:10:00"));
  }

  void deletingTheOnlyClip() {
    form().grid()->setSelectedRow(0);
    form().deleteClip();
    form().deleteClip();
    QCOMPARE(form().document().list().clipCount(), 0);
    QCOMPARE(form().document().selectedRow(), -1);
    QCOMPARE(label("Label5"), QString::fromUtf8("Общее время: "));
    QCOMPARE(label("Label4"), QString::fromUtf8("Всего: 0"));
    QVERIFY(form().document().modified());
    // A further delete beeps and changes nothing.
    fx->takeTones();
    form().deleteClip();
    QCOMPARE(fx->takeTones(), Form1Fixture::tonesOf({beeps::command}));
    QCOMPARE(form().document().list().records().size(), size_t(1));
  }
};

QTEST_MAIN(TestForm1Edit)
#include "tst_form1_edit.moc"
