// The real Open and Save As dialogs and the one behind Export's "Обзор…": their titles, file
// types, starting folder and blank name field, and the path handed back when the user picks a
// file.

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/exportdialog.h"
#include "app/filedialog.h"
#include "app/qtext.h"

using namespace marnock;

namespace {

struct Seen {
  QString title;
  QStringList filters;
  QString folder;
  QString name;
  bool asksBeforeReplacing = true;
  QFileDialog::ViewMode view = QFileDialog::Detail;
};

/// Runs show() while a timer looks at the file dialog it shows (Export's through its window's
/// "Обзор…", the window then cancelled), then types answer into its name field and presses
/// Enter (an empty answer cancels).
template <typename Result>
Result whileLooking(const std::function<Result()>& show, const QString& answer, Seen& seen) {
  bool looked = false;
  std::function<void()> look = [&] {
    if (auto* exporting = qobject_cast<ExportDialog*>(QApplication::activeModalWidget());
        exporting != nullptr && exporting->isVisible()) {
      QTimer::singleShot(10, look);
      if (auto* browse = exporting->findChild<QPushButton*>(QStringLiteral("exportBrowse")))
        QTest::mouseClick(browse, Qt::LeftButton);
      exporting->reject();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      QTimer::singleShot(10, look);
      return;
    }
    looked = true;
    seen.title = dialog->windowTitle();
    seen.filters = dialog->nameFilters();
    seen.folder = QDir(dialog->directory()).absolutePath();
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    seen.name = name != nullptr ? name->text() : QStringLiteral("<no name field>");
    seen.asksBeforeReplacing = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    seen.view = dialog->viewMode();
    if (answer.isEmpty() || name == nullptr) {
      dialog->reject();
      return;
    }
    name->setFocus();
    name->setText(answer);
    QTest::keyClick(name, Qt::Key_Return);
  };
  QTimer::singleShot(0, look);
  Result result = show();
  if (!looked) seen.title = QStringLiteral("<no dialog>");
  return result;
}

std::optional<ChosenFile> runFileDialog(FileDialogKind kind, const QString& start,
                                        const QString& answer, Seen& seen) {
  QtFileChooser chooser(nullptr);
  return whileLooking<std::optional<ChosenFile>>(
      [&] { return chooser.chooseFile(kind, fromQt(start)); }, answer, seen);
}

}  // namespace

class TestFileDialog : public QObject {
  Q_OBJECT

 private slots:
  void dialogsAsTheCommandsNeedThem_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("startAtFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("Open in a folder")
        << int(FileDialogKind::Open) << false << "Open - Marnock v1.3";
    QTest::newRow("Save As in a folder")
        << int(FileDialogKind::SaveAs) << false << "Save As - Marnock v1.3";
    QTest::newRow("Save As of a named document")
        << int(FileDialogKind::SaveAs) << true << "Save As - Marnock v1.3";
  }
  void dialogsAsTheCommandsNeedThem() {
    QFETCH(int, kind);
    QFETCH(bool, startAtFile);
    QFETCH(QString, title);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    QFile existing(folder + "/list.pbl");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();
    const QString start = startAtFile ? existing.fileName() : folder + "/";

    Seen seen;
    QVERIFY(!runFileDialog(FileDialogKind(kind), start, QString(), seen).has_value());
    QCOMPARE(seen.title, title);
    // The batch list's type comes first (the other types: fileTypesOfEachDialog).
    QVERIFY(!seen.filters.isEmpty());
    QCOMPARE(seen.filters.constFirst(), QStringLiteral("Adobe Premiere Batchlist (*.pbl)"));
    QCOMPARE(seen.folder, folder);
    // The name field starts blank, even when the document already has a file.
    QCOMPARE(seen.name, QString());
    // The commands ask their own question before replacing a file.
    QVERIFY(!seen.asksBeforeReplacing);
    // Names only, as the classic system dialogs open.
    QCOMPARE(seen.view, QFileDialog::List);
  }

  // Open reads every format; Save As writes a batch list only; Export writes the others.
  void fileTypesOfEachDialog_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("filters");
    const QStringList formats{"Premiere Pro, через запятую (*.csv)",
                              "Premiere Pro, через табуляцию (*.txt)", "Avid ALE (*.ale)",
                              "CMX 3600 EDL (*.edl)", "Final Cut Pro 7 XML (*.xml)"};
    const QString batchList = QStringLiteral("Adobe Premiere Batchlist (*.pbl)");
    // The player's videos, either case of each extension.
    const QString videos = QStringLiteral(
        "Видео (*.mov *.MOV *.mp4 *.MP4 *.m4v *.M4V *.mxf *.MXF *.mkv *.MKV *.avi *.AVI *.mts "
        "*.MTS *.m2ts *.M2TS *.mpg *.MPG *.mpeg *.MPEG *.dv *.DV *.webm *.WEBM)");
#ifdef MARNOCK_HAVE_MEDIA
    QTest::newRow("Open: the batch list, every format and the videos")
        << int(FileDialogKind::Open) << "Open - Marnock v1.3"
        << (QStringList{batchList} + formats + QStringList{videos});
#else
    // Without the player there is nothing to open a video in.
    (void)videos;
    QTest::newRow("Open: the batch list and every format")
        << int(FileDialogKind::Open) << "Open - Marnock v1.3" << (QStringList{batchList} + formats);
#endif
    QTest::newRow("Save As: the batch list alone")
        << int(FileDialogKind::SaveAs) << "Save As - Marnock v1.3" << QStringList{batchList};
    QTest::newRow("Export's Обзор…: the formats alone, the selected one first")
        << int(FileDialogKind::Export) << "Экспорт - Marnock v1.3" << formats;
  }
  void fileTypesOfEachDialog() {
    QFETCH(int, kind);
    QFETCH(QString, title);
    QFETCH(QStringList, filters);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    Seen seen;
    QVERIFY(!runFileDialog(FileDialogKind(kind), dir.path() + "/", QString(), seen).has_value());
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.filters, filters);
  }

  void saveAsGivesABatchListWhateverNameIsTyped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    Seen seen;
    const auto chosen = runFileDialog(FileDialogKind::SaveAs, folder + "/", "day1.xml", seen);
    QVERIFY(chosen.has_value());
    QCOMPARE(chosen->format, nullptr);
  }

  void chosenNameComesBackAsTyped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = QDir(dir.path()).absolutePath();
    Seen seen;
    // No ".pbl" added: the command adds it by its own rule.
    const auto chosen = runFileDialog(FileDialogKind::SaveAs, folder + "/", "новый", seen);
    QVERIFY(chosen.has_value());
    QCOMPARE(toQt(chosen->path), QDir::toNativeSeparators(folder + "/новый"));
  }
};

QTEST_MAIN(TestFileDialog)
#include "tst_filedialog.moc"
