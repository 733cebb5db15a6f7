// The Export window in the program's own look, through the real QtFileChooser: its look, the
// formats, the proposed path, the keys and buttons that take or cancel it, the format kept
// for the next time and "Обзор…" with the system's file dialog behind it.

#include <interchange/formats.h>
#include <messages/failuretexts.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/exportdialog.h"
#include "app/filedialog.h"
#include "app/qtext.h"
#include "loggingfakes.h"
#include "lookcheck.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

const QStringList kFormatRows{"Premiere Pro, через запятую (*.csv)",
                              "Premiere Pro, через табуляцию (*.txt)", "Avid ALE (*.ale)",
                              "CMX 3600 EDL (*.edl)", "Final Cut Pro 7 XML (*.xml)"};

/// Once a modal T is up (and, with active, active), hands it to act; a window act left open
/// is closed, so a failed check never hangs the test.
template <typename T>
void whenUp(std::function<void(T*)> act, bool active = true, int triesLeft = 300) {
  QTimer::singleShot(10, [act = std::move(act), active, triesLeft]() mutable {
    auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
    for (QWidget* top : QApplication::topLevelWidgets())
      if (window == nullptr && top->isVisible()) window = qobject_cast<T*>(top);
    if (triesLeft > 0 &&
        (window == nullptr || !window->isVisible() || (active && !window->isActiveWindow()))) {
      whenUp<T>(std::move(act), active, triesLeft - 1);
      return;
    }
    if (window == nullptr) return;
    QPointer<T> open(window);
    act(window);
    if (open && open->isVisible()) open->reject();
  });
}

/// Sends the steps to the control that takes the keys: "type:TEXT" types TEXT (%F: the
/// folder), anything else is a key sequence ("Down", "Ctrl+A", "Backtab").
void play(ExportDialog* dialog, const QStringList& steps, const QString& folder) {
  for (const QString& step : steps) {
    QWidget* target = keysTarget(*dialog);
    if (target == nullptr) target = dialog;
    if (step.startsWith(QStringLiteral("type:"))) {
      QString text = step.mid(5);
      text.replace(QStringLiteral("%F"), folder);
      for (const QChar c : text) {
        // QTest's own typing knows ASCII alone; a Cyrillic letter comes as its text.
        if (c.unicode() < 0x80)
          QTest::keyClick(target, c.toLatin1());
        else
          QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    } else {
      const QKeyCombination key = QKeySequence(step)[0];
      QTest::keyClick(target, key.key(), key.keyboardModifiers());
    }
  }
}

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

struct Run {
  QTemporaryDir dir;
  QString folder = native(QDir(dir.path()).absolutePath() + QLatin1Char('/'));
  MemorySettings store;
  std::string documentPath;

  std::optional<ChosenFile> exportFile(std::function<void(ExportDialog*)> act) {
    QtFileChooser chooser(nullptr);
    chooser.setFormatStore(&store);
    chooser.setDocumentPath(documentPath);
    whenUp<ExportDialog>(std::move(act));
    return chooser.chooseFile(FileDialogKind::Export, fromQt(folder));
  }
};

QString idOf(const std::optional<ChosenFile>& chosen) {
  return chosen && chosen->format != nullptr ? toQt(std::string(chosen->format->id())) : QString();
}

}  // namespace

class TestExportDialog : public QObject {
  Q_OBJECT

 private slots:
  // What the window shows as it opens, and Enter at once takes just that.
  void opensWithTheProposedFile_data() {
    QTest::addColumn<QString>("documentPath");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("unnamed list, nothing exported before")
        << QString() << QString() << 0 << "clips.csv"
        << "csv";
    QTest::newRow("named list: its name without .pbl")
        << "/tapes/День 1.pbl" << QString() << 0 << "День 1.csv"
        << "csv";
    QTest::newRow("the format used last is selected") << QString() << "ale" << 2 << "clips.ale"
                                                      << "ale";
    QTest::newRow("the last format XML, named list") << "/tapes/reel.b.pbl"
                                                     << "xml" << 4 << "reel.b.xml"
                                                     << "xml";
    QTest::newRow("a stored format no longer known: the first")
        << QString() << "mov" << 0 << "clips.csv"
        << "csv";
  }
  void opensWithTheProposedFile() {
    QFETCH(QString, documentPath);
    QFETCH(QString, stored);
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, id);
    Run run;
    run.documentPath = fromQt(documentPath);
    if (!stored.isEmpty()) run.store.values[QtFileChooser::kExportFormatKey] = fromQt(stored);

    QString title, field, caption;
    QStringList rows, faults, hidden;
    int current = -1;
    bool listHasKeys = false, okEnabled = false;
    const auto chosen = run.exportFile([&](ExportDialog* dialog) {
      title = dialog->windowTitle();
      caption = dialog->findChild<QLabel*>(QStringLiteral("Label2"))->text();
      QListWidget* list = dialog->formatList();
      for (int i = 0; i < list->count(); ++i) {
        rows << list->item(i)->text();
        if (!list->viewport()->rect().contains(list->visualItemRect(list->item(i))))
          hidden << list->item(i)->text();
      }
      current = list->currentRow();
      field = dialog->nameField()->text();
      listHasKeys = keysTarget(*dialog) == list;
      okEnabled = dialog->findChild<QPushButton*>(QStringLiteral("exportOk"))->isEnabled();
      faults = lookFaults(*dialog);
      QTest::keyClick(keysTarget(*dialog), Qt::Key_Return);
    });
    QCOMPARE(title, QStringLiteral("Экспорт"));
    QCOMPARE(caption, title);
    QCOMPARE(rows, kFormatRows);
    QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join('\n')));
    QCOMPARE(current, row);
    QCOMPARE(field, run.folder + name);
    QVERIFY(listHasKeys);
    QVERIFY(okEnabled);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(chosen.has_value());
    QCOMPARE(toQt(chosen->path), run.folder + name);
    QCOMPARE(idOf(chosen), id);
    QVERIFY(!chosen->video);
    // The format taken is the one selected next time.
    QCOMPARE(toQt(run.store.values[QtFileChooser::kExportFormatKey]), id);
  }

  // Keys from the window as it opens (CSV, "<folder>/clips.csv", the list has the keys).
  // name: the path taken, in the folder; empty: nothing taken.
  void keysChooseTheFormatAndTheName_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("Down twice: ALE, the extension follows")
        << QStringList{"Down", "Down", "Return"} << "clips.ale"
        << "ale";
    QTest::newRow("Down and Up again: CSV") << QStringList{"Down", "Up", "Return"} << "clips.csv"
                                            << "csv";
    QTest::newRow("End: XML, taken by the keypad's Enter")
        << QStringList{"End", "Enter"} << "clips.xml"
        << "xml";
    QTest::newRow("Enter in the field takes") << QStringList{"Down", "Tab", "Return"} << "clips.txt"
                                              << "txt";
    QTest::newRow("a name of one's own stays as the format moves")
        << QStringList{"Tab", "Ctrl+A", "type:%Fдень два", "Backtab", "Down", "Down", "Return"}
        << "день два"
        << "ale";
    QTest::newRow("a typed format extension follows, whatever its case")
        << QStringList{"Tab", "Ctrl+A", "type:%Ftake.EDL", "Backtab", "Down", "Return"}
        << "take.txt"
        << "txt";
    QTest::newRow("a bare name goes into the proposed folder")
        << QStringList{"Tab", "Ctrl+A", "type:day2.csv", "Return"} << "day2.csv"
        << "csv";
    QTest::newRow("Esc in the list") << QStringList{"Down", "Escape"} << QString() << QString();
    QTest::newRow("Esc in the field")
        << QStringList{"Tab", "type:x", "Escape"} << QString() << QString();
    QTest::newRow("Tab to Отмена, Enter")
        << QStringList{"Tab", "Tab", "Tab", "Tab", "Return"} << QString() << QString();
  }
  void keysChooseTheFormatAndTheName() {
    QFETCH(QStringList, steps);
    QFETCH(QString, name);
    QFETCH(QString, id);
    Run run;
    const auto chosen =
        run.exportFile([&](ExportDialog* dialog) { play(dialog, steps, run.folder); });
    if (name.isEmpty()) {
      QVERIFY(!chosen.has_value());
      // Nothing taken, nothing remembered.
      QVERIFY(run.store.values.empty());
      return;
    }
    QVERIFY(chosen.has_value());
    QCOMPARE(toQt(chosen->path), run.folder + name);
    QCOMPARE(idOf(chosen), id);
  }

  void buttonsTakeOrCancel_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("taken");
    QTest::newRow("ОК") << "exportOk" << true;
    QTest::newRow("Отмена") << "exportCancel" << false;
  }
  void buttonsTakeOrCancel() {
    QFETCH(QString, button);
    QFETCH(bool, taken);
    Run run;
    const auto chosen = run.exportFile([&](ExportDialog* dialog) {
      QTest::keyClick(keysTarget(*dialog), Qt::Key_Down);
      QTest::mouseClick(dialog->findChild<QPushButton*>(button), Qt::LeftButton);
    });
    QCOMPARE(chosen.has_value(), taken);
    if (taken) QCOMPARE(toQt(chosen->path), run.folder + "clips.txt");
  }

  // A path with no file name in it is no file: ОК is disabled, Enter leaves the window open.
  void noNameDoesNotTake_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("the field emptied") << QStringList{"Tab", "Ctrl+A", "Backspace"};
    QTest::newRow("blanks alone") << QStringList{"Tab", "Ctrl+A", "type:   "};
    QTest::newRow("the folder alone") << QStringList{"Tab", "Ctrl+A", "type:%F"};
  }
  void noNameDoesNotTake() {
    QFETCH(QStringList, steps);
    Run run;
    bool okEnabled = true, openAfterEnter = false, openAfterClick = false;
    const auto chosen = run.exportFile([&](ExportDialog* dialog) {
      play(dialog, steps, run.folder);
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("exportOk"));
      okEnabled = ok->isEnabled();
      QTest::keyClick(keysTarget(*dialog), Qt::Key_Return);
      openAfterEnter = dialog->isVisible();
      QTest::mouseClick(ok, Qt::LeftButton);
      openAfterClick = dialog->isVisible();
      // A name typed again takes once more.
      play(dialog, {"type:ok", "Return"}, run.folder);
    });
    QVERIFY(!okEnabled);
    QVERIFY(openAfterEnter);
    QVERIFY(openAfterClick);
    QVERIFY(chosen.has_value());
  }

  // "Обзор…" opens the system's save dialog on the selected format's type, in the field's
  // folder; its answer fills the field (with the type's extension) and selects its type.
  void browseAsksTheFileDialog_data() {
    QTest::addColumn<QString>("pick");    // the file dialog's type chosen; empty: the one offered
    QTest::addColumn<QString>("answer");  // typed in the file dialog; empty: cancelled
    QTest::addColumn<QString>("name");    // the field afterwards, in the other folder
    QTest::addColumn<QString>("id");
    QTest::newRow("a name under the type offered") << QString() << "take"
                                                   << "take.ale"
                                                   << "ale";
    QTest::newRow("a name with its extension") << QString() << "take.ALE"
                                               << "take.ALE"
                                               << "ale";
    QTest::newRow("another type chosen there") << "Final Cut Pro 7 XML (*.xml)"
                                               << "take"
                                               << "take.xml"
                                               << "xml";
    QTest::newRow("cancelled: the field as it was") << QString() << QString() << QString() << "ale";
  }
  void browseAsksTheFileDialog() {
    QFETCH(QString, pick);
    QFETCH(QString, answer);
    QFETCH(QString, name);
    QFETCH(QString, id);
    Run run;
    QTemporaryDir other;
    QVERIFY(other.isValid());
    const QString otherFolder = native(QDir(other.path()).absolutePath() + QLatin1Char('/'));
    QString title, folder, field;
    QStringList filters;
    const auto chosen = run.exportFile([&](ExportDialog* dialog) {
      play(dialog, {"Down", "Down"}, run.folder);
      whenUp<QFileDialog>(
          [&](QFileDialog* files) {
            title = files->windowTitle();
            filters = files->nameFilters();
            folder = native(QDir(files->directory()).absolutePath() + QLatin1Char('/'));
            if (answer.isEmpty()) {
              files->reject();
              return;
            }
            if (!pick.isEmpty()) files->selectNameFilter(pick);
            auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit != nullptr);
            edit->setFocus();
            edit->setText(otherFolder + answer);
            QTest::keyClick(edit, Qt::Key_Return);
          },
          false);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("exportBrowse")),
                        Qt::LeftButton);
      field = dialog->nameField()->text();
      // Taken by a click (the offscreen platform does not hand the activation back to the
      // window when the file dialog closes, as a desktop does).
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("exportOk")),
                        Qt::LeftButton);
    });
    QCOMPARE(title, QStringLiteral("Экспорт - Marnock v1.3"));
    // The selected format's type first, the others after it in their order.
    QCOMPARE(filters, (QStringList{kFormatRows[2], kFormatRows[0], kFormatRows[1], kFormatRows[3],
                                   kFormatRows[4]}));
    QCOMPARE(folder, run.folder);
    const QString expected = name.isEmpty() ? run.folder + "clips.ale" : otherFolder + name;
    QCOMPARE(field, expected);
    QVERIFY(chosen.has_value());
    QCOMPARE(toQt(chosen->path), expected);
    QCOMPARE(idOf(chosen), id);
  }
};

QTEST_MAIN(TestExportDialog)
#include "tst_exportdialog.moc"
