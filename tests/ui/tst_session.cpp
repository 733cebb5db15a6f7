// A whole session with the keyboard alone, as a new user works: an empty batch
// list named on the command line, three clips logged with Enter, Ctrl+S into
// that file, Ctrl+Q. The file must hold the three clips byte for byte and every
// step must have sounded its tones, in order.

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/qtext.h"
#include "form1fixture.h"
#include "ui/main/timecodebox.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

QByteArray lines(std::initializer_list<const char*> texts) {
  QByteArray out;
  for (const char* text : texts) {
    out += text;
    out += "\r\n";
  }
  return out;
}

const QByteArray kHeader =
    lines({"[HEAD]", "signature=Rand", "Version=5", "dirOffset=16", "platform=PWIN"});
const QByteArray kTrailer =
    lines({"[WSTA]", "left=33", "top=37", "width=630", "height=123", "visible=1", "filler=-103"});

QByteArray record(const char* in, const char* out, const char* reel, const QByteArray& name) {
  return lines({"[BREC]", "3", in, "0", "0", out, "0", "0", "0", reel, "0"}) + name + "\r\n";
}

}  // namespace

class TestSession : public QObject {
  Q_OBJECT

 private slots:
  void keyboardOnlySession() {
    Form1Fixture fx;
    const QString file = fx.writeFile("reel one.pbl", kHeader + kTrailer);
    QCOMPARE(QFile(file).size(), 136);

    Form1& form = fx.start(file);
    EntryPanel& panel = fx.panel();
    QCOMPARE(toQt(form.document().documentPath()), file);
    QCOMPARE(Form1Fixture::focus(), panel.edbox1[0]);

    // First clip: reel and name, then IN and OUT.
    fx.key(Qt::Key_Tab);
    QCOMPARE(Form1Fixture::focus(), panel.reel1);
    fx.type("R1");
    fx.key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel.name1);
    fx.type(QString::fromUtf8("сцена"));
    fx.key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel.edbox1[0]);
    fx.type("00001000");
    fx.key(Qt::Key_Return);
    QCOMPARE(Form1Fixture::focus(), panel.edbox1[1]);
    fx.type("00002000");
    fx.key(Qt::Key_Return);
    QCOMPARE(form.document().list().clipCount(), 1);
    // The next clip starts where this one ended, with the next name.
    QCOMPARE(Form1Fixture::focus(), panel.edbox1[0]);
    QCOMPARE(panel.edbox1[0]->text(), QString("00:00:20:00"));
    QCOMPARE(panel.name1->text(), QString::fromUtf8("сцена1"));

    // Second clip: the IN taken over, only the OUT typed.
    fx.key(Qt::Key_Return);
    fx.type("00003000");
    fx.key(Qt::Key_Return);

    // Third clip: both points typed.
    fx.type("01000000");
    fx.key(Qt::Key_Return);
    fx.type("01000500");
    fx.key(Qt::Key_Return);

    QCOMPARE(form.document().list().clipCount(), 3);
    QCOMPARE(form.findChild<QLabel*>("Label4")->text(), QString::fromUtf8("Всего: 3"));
    QCOMPARE(form.findChild<QLabel*>("Label5")->text(),
             QString::fromUtf8("Общее время: 00:00:25:00"));
    QVERIFY(form.document().modified());

    fx.key(Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!form.document().modified());
    fx.key(Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(fx.processEnds, 1);
    QVERIFY(fx.prompt.shown().empty());

    // "сцена" in Windows-1251.
    const QByteArray scene("\xF1\xF6\xE5\xED\xE0");
    const QByteArray expected = kHeader + lines({"[CMNT]", "", "[CMNT]", "", "[CMNT]", ""}) +
                                record("250", "500", "R1", scene) +
                                record("500", "750", "R1", scene + "1") +
                                record("90000", "90125", "R1", scene + "2") + kTrailer;
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), expected);

    const QStringList expectedTones{
        "2000/30",                                   // the list named on the command line is read
        "6500/30",                                   // Enter in the reel box
        "6500/30",                                   // Enter in the name box
        "6500/30",                                   // Enter in IN
        "6500/30",                                   // Enter in OUT: the first clip
        "6500/30",                                   // Enter in IN
        "6500/30",                                   // Enter in OUT: the second clip
        "6500/30",                                   // Enter in IN
        "6500/30",                                   // Enter in OUT: the third clip
        "5000/10",                                   // Ctrl+S into the list's file
        "4500/30", "2000/30", "4500/30", "2500/30",  // Ctrl+Q: closing
    };
    QCOMPARE(fx.takeTones(), expectedTones);
  }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
