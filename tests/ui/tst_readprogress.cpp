// A long read of a file in the main window: the window goes on painting, after half a
// second a progress dialog shows, Esc or "Отмена" stops the read and nothing changes; a
// short read shows no dialog.

#include <QLabel>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <thread>

#include "app/longread.h"
#include "app/qtext.h"
#include "form1testcase.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

/// The program's long read, whose work first waits until the test lets it go on (or the
/// read is stopped): a read as long as the test wants, of a real file.
class GatedLongRead final : public LongRead {
 public:
  bool run(const std::string& path, const std::function<void(ReadProgress&)>& work) override {
    return real.run(path, [&](ReadProgress& progress) {
      // Let go after a while whatever happens, so a test that fails does not hang.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!open.load() && !progress.cancelled() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      work(progress);
    });
  }
  QtLongRead real;
  std::atomic<bool> open{false};
};

/// Counts the paint events of a widget.
class PaintCounter final : public QObject {
 public:
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

/// Notes every progress dialog shown anywhere in the program.
class DialogWatch final : public QObject {
 public:
  DialogWatch() { qApp->installEventFilter(this); }
  ~DialogWatch() override { qApp->removeEventFilter(this); }
  int shown = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<QProgressDialog*>(watched) != nullptr)
      ++shown;
    return false;
  }
};

ClipList clipsNamed(const char* prefix, int n) {
  ClipList list;
  for (int i = 0; i < n; ++i)
    list.append(ClipRecord("001", std::string(prefix).append(std::to_string(i + 1)), i * 100,
                           i * 100 + 50, ""));
  return list;
}

}  // namespace

class TestReadProgress : public Form1TestCase {
  Q_OBJECT

 private:
  GatedLongRead gate;
  QString oldPath;
  QString newPath;

  /// A window that opened old.pbl (two clips) at start-up, reading through the gate, with
  /// new.pbl (five clips) waiting to be chosen in the Open dialog.
  void startWithGate() {
    fx = new Form1Fixture;
    gate.open = true;
    fx->longRead = &gate;
    oldPath = fx->writeList(QStringLiteral("old.pbl"), clipsNamed("old", 2));
    newPath = fx->writeList(QStringLiteral("new.pbl"), clipsNamed("new", 5));
    fx->start(oldPath);
    gate.real.setOwner(&form());
    fx->takeTones();
    gate.open = false;
    fx->store(QStringLiteral("openpach"), QStringLiteral("/nowhere/"));
    fx->chooser.expect(fromQt(newPath));
  }

  void checkUnchanged() {
    QCOMPARE(form().document().list().clipCount(), 2);
    QCOMPARE(toQt(form().document().list()[0].name()), QStringLiteral("old1"));
    QCOMPARE(label("Label6"), oldPath);
    QCOMPARE(toQt(form().document().documentPath()), oldPath);
    QVERIFY(!form().document().modified());
    QCOMPARE(fx->stored(QStringLiteral("openpach")), QStringLiteral("/nowhere/"));
    QVERIFY(fx->prompt.shown().empty());
  }

 private slots:
  void cleanup() {
    gate.open = true;
    if (fx) endWindow();
  }

  void slowReadShowsItsProgressAndEscStopsIt() {
    startWithGate();
    PaintCounter painted(&form());
    QPointer<QProgressDialog> seen;
    QString title, text, button;
    bool visible = false, modal = false;
    int paintsBefore = 0, paintsAfter = 0;
    QTimer::singleShot(900, [&] {
      seen = gate.real.dialog();
      if (!seen) return;
      visible = seen->isVisible();
      modal = seen->isModal();
      title = seen->windowTitle();
      text = seen->findChild<QLabel*>()->text();
      button = seen->findChild<QPushButton*>()->text();
      // The window paints while the read goes on.
      paintsBefore = painted.paints;
      form().update();
      QTest::qWait(100);
      paintsAfter = painted.paints;
      QTest::keyClick(seen, Qt::Key_Escape);
    });
    Form1Fixture::key(Qt::Key_O, Qt::ControlModifier);

    QVERIFY(seen.isNull());  // gone with the read
    QVERIFY(visible);
    QVERIFY(modal);
    QCOMPARE(title, newPath);
    QCOMPARE(text, QStringLiteral("Чтение файла…"));
    QCOMPARE(button, QStringLiteral("Отмена"));
    QVERIFY2(paintsAfter > paintsBefore, "the window did not paint during the read");
    checkUnchanged();
    QVERIFY(gate.real.dialog() == nullptr);
  }

  void cancelButtonStopsTheRead() {
    startWithGate();
    bool clicked = false;
    QTimer::singleShot(900, [&] {
      if (QProgressDialog* d = gate.real.dialog()) {
        QTest::mouseClick(d->findChild<QPushButton*>(), Qt::LeftButton);
        clicked = true;
      }
    });
    Form1Fixture::key(Qt::Key_O, Qt::ControlModifier);
    QVERIFY(clicked);
    checkUnchanged();
  }

  void escBeforeTheDialogShowsStopsTheReadToo() {
    startWithGate();
    DialogWatch dialogs;
    QTimer::singleShot(150, [&] { QTest::keyClick(&form(), Qt::Key_Escape); });
    Form1Fixture::key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.shown, 0);
    checkUnchanged();
  }

  void slowReadRunToItsEndOpensTheFileAndHoldsInputBack() {
    startWithGate();
    bool dialogShown = false;
    QTimer::singleShot(900, [&] {
      QProgressDialog* d = gate.real.dialog();
      dialogShown = d != nullptr && d->isVisible();
      // What the user does to the window meanwhile waits for the read, and is dropped:
      // neither New nor a click on it runs.
      QTest::keyClick(&form(), Qt::Key_N, Qt::ControlModifier);
      QTest::mouseClick(button("new3"), Qt::LeftButton);
      gate.open = true;
    });
    Form1Fixture::key(Qt::Key_O, Qt::ControlModifier);

    QVERIFY(dialogShown);
    QCOMPARE(form().document().list().clipCount(), 5);
    QCOMPARE(toQt(form().document().list()[0].name()), QStringLiteral("new1"));
    QCOMPARE(label("Label6"), newPath);
    QVERIFY(!form().document().modified());
    QVERIFY(fx->takeTones() == Form1Fixture::tonesOf({beeps::command}));  // Open's alone
    QVERIFY(gate.real.dialog() == nullptr);
  }

  void shortReadShowsNoDialog() {
    fx = new Form1Fixture;  // the window's own long read
    const QString path = fx->writeList(QStringLiteral("short.pbl"), clipsNamed("s", 3));
    fx->start();
    fx->takeTones();
    DialogWatch dialogs;
    fx->chooser.expect(fromQt(path));
    Form1Fixture::key(Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(dialogs.shown, 0);
    QCOMPARE(form().document().list().clipCount(), 3);
    QCOMPARE(label("Label6"), path);
  }

  void droppedImportShowsProgressAndEscStopsIt() {
    startWithGate();
    fx->chooser.clear();
    const QString csv = fx->writeFile(QStringLiteral("log.csv"),
                                      QByteArrayLiteral("A001,00:00:10:00,00:00:14:24,x,\r\n"));
    bool shown = false;
    QTimer::singleShot(900, [&] {
      if (QProgressDialog* d = gate.real.dialog()) {
        shown = d->isVisible();
        QTest::keyClick(d, Qt::Key_Escape);
      }
    });
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(csv)});
    fx->drop(data);
    QVERIFY(shown);
    checkUnchanged();
  }
};

QTEST_MAIN(TestReadProgress)
#include "tst_readprogress.moc"
