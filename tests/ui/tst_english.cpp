// The windows at "en": the program's English catalogue installed as at start-up, the main
// window, its menu, the calculator, the about box and a few messages speak English, and
// each English text fits its place as the Russian ones do.

#include <messages/failuretexts.h>
#include <messages/language.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/exportdialog.h"
#include "app/fonts.h"
#include "app/language.h"
#include "app/promptbox.h"
#include "app/qtext.h"
#include "app/qtprompt.h"
#include "bottomrow.h"
#include "form1testcase.h"
#include "keyshelpfit.h"
#include "lookcheck.h"
#include "marnock/version.h"
#include "ui/about/form3.h"
#include "ui/calculator/form2.h"
#include "ui/main/entrypanel.h"
#include "ui/main/keyshelp.h"
#include "ui/main/livetimecode.h"
#include "ui/main/ltcdialog.h"
#include "ui/main/ratedialog.h"

using namespace marnock;
using namespace marnock::testing;

namespace {

/// The texts of a menu's items, separators left out, in their order.
QStringList itemTexts(const QMenu* menu) {
  QStringList texts;
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text();
  return texts;
}

/// Whether every line of text fits width pixels in label's font (a word-wrapped label: every
/// word).
bool fitsWidth(const QLabel* label, const QString& text, int width) {
  // Word-wrapped text breaks at spaces, so its widest single word decides whether it fits; without
  // wrapping the whole text is one piece. A piece exactly as wide as the place still fits, and an
  // empty text measures 0 and passes. Height is not looked at, so a wrapped text that needs too
  // many lines is not noticed here.
  const QFontMetrics metrics(label->font());
  const QStringList pieces = label->wordWrap() ? text.split(QLatin1Char(' ')) : QStringList{text};
  for (const QString& piece : pieces)
    if (metrics.horizontalAdvance(piece) > width) return false;
  return true;
}

}  // namespace

// Checks the English texts on real windows. QtTest calls init() and cleanup() around each test and
// each data row, so a test starts with a new main window and may leave it in whatever state it
// likes. The catalogue is different: it is installed once and stays for the whole run, and the
// tests rely on it being there before the first window is built.
class TestEnglish : public Form1TestCase {
  Q_OBJECT

 private slots:
  // QtTest runs this before the first init() and before the _data functions, so windows and data
  // rows both find the catalogue in place. Were it to fail, the tests after it would be skipped
  // instead of failing one by one on Russian texts.
  void initTestCase() {
    installFontSubstitutes();
    QVERIFY(installLanguage(*QCoreApplication::instance(), Language::English));
    // The message texts have a language of their own to ask for, apart from the Qt translations of
    // the windows; installing English has to switch both.
    QCOMPARE(messageLanguage(), Language::English);
  }
  void init() { startWindow(); }
  void cleanup() { endWindow(); }

  // The first column is the widget's object name, by which the test finds it in the window; the
  // second is compared character for character, so odd spellings in a tooltip have to be changed
  // here and in the catalogue together.
  void mainWindowTooltips_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("tooltip");
    QTest::newRow("new") << "new3"
                         << "Delete all rows Cntrl + N";
    QTest::newRow("open") << "open3"
                          << "Open Batch list Cntrl + O";
    QTest::newRow("calculator") << "calck3"
                                << "Time Code calculator";
    // The doubled backslash is the C++ escape; the tooltip itself holds one.
    QTest::newRow("sound toggle") << "sound5"
                                  << "Sound On\\Off";
    QTest::newRow("hand-off") << "premier3"
                              << "Load into Adobe Premiere";
    QTest::newRow("reel box") << "reel1"
                              << "Reel name";
    QTest::newRow("name box") << "name1"
                              << "Clip name";
    QTest::newRow("IN box") << "edbox1_0"
                            << "IN point";
    QTest::newRow("comment switch") << "Check4"
                                    << "On/Off Comment";
    QTest::newRow("IN sign") << "Label2"
                             << "\"+\" or \"-\" of the IN point";
    QTest::newRow("rate sign") << "rate1"
                               << "Frame rate of the list";
    QTest::newRow("column header") << "zagolovok1"
                                   << "Clip name";
  }
  void mainWindowTooltips() {
    QFETCH(QString, name);
    QFETCH(QString, tooltip);
    auto* widget = form().findChild<QWidget*>(name);
    // findChild gives null for a name that no child carries. The check ends the row with that name
    // in the report, before the pointer is used.
    QVERIFY2(widget != nullptr, qPrintable(name));
    QCOMPARE(widget->toolTip(), tooltip);
  }

  void mainWindowCaptions() {
    QCOMPARE(label("Label4"), QString("Clips: 0"));
    QCOMPARE(label("Label5"), QString("Total time: "));
    QCOMPARE(panel().Text1->placeholderText(), QString("Comment on the clip"));
    // 250 frames make 00:00:10:00, which is ten seconds at 25 frames a second. With no clips the
    // total's caption stops after its colon, as the comparison above shows, so the clip is needed
    // to see the time itself.
    append(clip("001", "a", 0, 250));
    form().refreshChrome();
    QCOMPARE(label("Label4"), QString("Clips: 1"));
    QCOMPARE(label("Label5"), QString("Total time: 00:00:10:00"));
  }

  void captionsFitTheirPlaces() {
    // The widest count and total there can be, in the window's own labels and fonts.
    auto* count = form().findChild<QLabel*>("Label4");
    auto* rate = form().findChild<QLabel*>("rate1");
    // The count is measured from its own left edge to the end of its text, since what limits it is
    // the frame rate sign to its right and not the width of its label.
    const int countEnd = count->x() + count->fontMetrics().horizontalAdvance(
                                          toQt(captionText(clipCountCaption(32767))));
    // Strictly less, so at least one pixel column stays free: a text that ends at 90 needs the
    // sign to begin at 91 or later.
    QVERIFY(countEnd < rate->x());
    auto* total = form().findChild<QLabel*>("Label5");
    // An hour has 90000 frames at 25 frames a second, so 24 * 90000 - 1 is the last frame of a
    // day, 23:59:59:24. This total has to fit the label's own width.
    QVERIFY(
        fitsWidth(total, toQt(captionText(totalTimeCaption(1, 24 * 90000 - 1))), total->width()));
    auto* journal = form().findChild<QLabel*>("journal1");
    QCOMPARE(journal->text(), QString("No journal"));
    QVERIFY(fitsWidth(journal, journal->text(), journal->width()));
    // The comment switch keeps its caption, which is English already.
    QCOMPARE(panel().Check4->text(), QString("Log Comment"));
  }

  // The rows come from a helper shared with the test of the Russian window, so both languages are
  // measured against the same sources and captions. A new case added there is run in both.
  void bottomRowReadsCleanly_data() { bottomRowCases(); }
  void bottomRowReadsCleanly() {
    QFETCH(QString, source);
    QFETCH(QString, caption);
    ShownSource shown(source, caption);
    // The helper answers with a description of what crowds what, and with an empty string when
    // nothing does; the description becomes the failure message.
    const QString crowding = crowdingWithJournalSign(*fx, shown);
    QVERIFY2(crowding.isEmpty(), qPrintable(crowding));
  }

  void keysWindowInEnglishFitsTheScreen() {
    fx->focusOn(panel().reel1);
    fx->key(Qt::Key_F1);
    // A QPointer turns null when the window is destroyed, which lets the test tell a deleted
    // window from one that is merely hidden.
    QPointer<KeysHelp> help = form().keysWindow();
    QVERIFY(help != nullptr);
    QCOMPARE(help->findChild<QLabel*>("Label1")->text(), QString("Marnock keys"));
    QCOMPARE(help->findChild<QLabel*>("keysEntryTitle")->text(), QString("Entering a clip"));
    QCOMPARE(help->findChild<QLabel*>("keysSourceTitle")->text(),
             QString("Time source: LTC, video, deck"));
    const QString crowding = keysHelpCrowding(*help);
    QVERIFY2(crowding.isEmpty(), qPrintable(crowding));
    // Return closes this window, but in the entry boxes it enters a clip. The clip count below
    // must still be 0, or the key has gone on to the main window as well.
    QTest::keyClick(help, Qt::Key_Return);
    Form1Fixture::settle();
    QVERIFY(help == nullptr);
    QCOMPARE(form().document().list().clipCount(), 0);
  }

  void gridMenuInEnglish() {
    QMenu* menu = form().findChild<QMenu*>("menred1");
    QVERIFY(menu != nullptr);
    // The whole list is compared, so a missing, extra or moved item fails the test. Separators do
    // not count, as itemTexts() leaves them out.
    QCOMPARE(itemTexts(menu),
             (QStringList{"About", "Sort", "Edit", "Delete", "Undo", "Redo", "Export…",
                          "Time from tape…", "Frame rate…", "Deck…", "Язык / Language"}));
    // The language's item is the last one.
    QCOMPARE(menu->actions().constLast()->objectName(), QString("lang5"));
    // In the submenu each language is named in itself, so these two texts stay the same in the
    // Russian and the English window.
    QMenu* languages = menu->actions().constLast()->menu();
    QVERIFY(languages != nullptr);
    QCOMPARE(itemTexts(languages), (QStringList{"Русский", "English"}));
  }

  void languageChoiceStoresAndTellsInBothLanguages_data() {
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("stored");
    QTest::newRow("English") << "langen"
                             << "en";
    QTest::newRow("Russian") << "langru"
                             << "ru";
  }
  void languageChoiceStoresAndTellsInBothLanguages() {
    QFETCH(QString, choice);
    QFETCH(QString, stored);
    auto* action = form().findChild<QAction*>(choice);
    QVERIFY(action != nullptr);
    // The answer has to be waiting before the action is triggered, because the message is asked
    // and answered inside trigger().
    fx->prompt.expect(Answer::Ok);
    action->trigger();
    // The choice is stored at once, while the running window keeps its language until the next
    // start. That is why the message is expected in both languages whichever of them was chosen.
    QCOMPARE(fx->stored("lang"), stored);
    QCOMPARE(fx->takeMessages(),
             QStringList{"Язык будет изменён при следующем запуске программы. / The language "
                         "will change at the next start."});
    // back() needs at least one prompt on record; the comparison of the messages above ends the
    // test when none was shown.
    QCOMPARE(toQt(fx->prompt.shown().back().title), QString("Язык / Language"));
    // The tick is on the language the setting names now, and on it alone.
    QVERIFY(action->isChecked());
    // The other language's action is checked too, since a tick left on it would show two languages
    // as chosen.
    const QString other = choice == "langen" ? "langru" : "langen";
    QVERIFY(!form().findChild<QAction*>(other)->isChecked());
  }

  void emptyReelIsRefusedInEnglish() {
    fx->focusOn(panel().reel1);
    // Three presses are enough for the reel name that a new window starts with. The comparison
    // after them makes sure the box is really empty, so that Return is refused for the missing
    // name and for nothing else.
    fx->key(Qt::Key_Backspace);
    fx->key(Qt::Key_Backspace);
    fx->key(Qt::Key_Backspace);
    QCOMPARE(panel().reel1->text(), QString());
    fx->prompt.expect(Answer::Ok);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(), QStringList{"The reel name is missing"});
    QCOMPARE(toQt(fx->prompt.shown().back().title), QString("Error"));
  }

  void clipCheckAsksInEnglish() {
    // A clip under two seconds: the clip check's question, from the message table.
    fx->typeTimeCode(0, "00000000");
    // The digits are typed without colons. IN 00:00:00:00 and OUT 00:00:00:10 give a clip of ten
    // frames, well under the 50 that make two seconds at 25 frames a second.
    fx->typeTimeCode(1, "00000010");
    fx->prompt.expect(Answer::No);
    fx->key(Qt::Key_Return);
    QCOMPARE(fx->takeMessages(), QStringList{"The clip is shorter than 2 seconds. Continue?"});
    QCOMPARE(toQt(fx->prompt.shown().back().title), QString("Attention"));
  }

  void calculatorInEnglish() {
    fx->clickButton("calck3");
    Form2* calculator = form().calculatorWindow();
    QVERIFY(calculator != nullptr);
    auto* caption = calculator->findChild<QLabel*>("Label2");
    QCOMPARE(caption->text(), QString("TC Calculator"));
    QCOMPARE(calculator->windowTitle(), QString("TC Calculator"));
    // The caption is measured with the label's own font and width, so the title has to fit even
    // where the installed fonts differ from those the window was drawn for.
    QVERIFY(fitsWidth(caption, caption->text(), caption->width()));
    QCOMPARE(calculator->findChild<QLabel*>("Label3")->toolTip(), QString("Add \"+\""));
    QCOMPARE(calculator->findChild<QWidget*>("exit3")->toolTip(),
             QString("Close the calculator \"Ctrl+Q\""));
    auto* send = calculator->findChild<QMenu*>("menucalck");
    QVERIFY(send != nullptr);
    QCOMPARE(itemTexts(send),
             (QStringList{"To the calculator's first number", "To the calculator's second number",
                          "To the editor's IN point", "To the editor's OUT point",
                          "To the editor's IN \"+\" point", "To the editor's OUT \"+\" point",
                          "To the editor's DUR point"}));
    calculator->close();
  }

  void aboutBoxInEnglish_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Adjacent string literals are joined when compiled, so the expected title follows the version
    // macro and needs no change at a new release.
    QTest::newRow("title") << "Label1"
                           << "Marnock V " MARNOCK_VERSION;
    QTest::newRow("description 1") << "Label2"
                                   << "is made for the quick typing";
    QTest::newRow("description 2") << "Label3"
                                   << "of Time Code points for later";
    QTest::newRow("description 3") << "Label4"
                                   << "use in Adobe Premiere 5-6";
    QTest::newRow("author") << "Label5"
                            << "Development: the Marnock project";
    QTest::newRow("credit") << "Label6"
                            << "Sound, pictures and code — the project's people";
    QTest::newRow("year and maker") << "Label7"
                                    << "2026 · the Marnock project";
    QTest::newRow("contact") << "Label8"
                             << "Feedback and questions — the project's tracker";
  }
  void aboutBoxInEnglish() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Ctrl+A is the main window's shortcut for the about box, so a row here also depends on that
    // shortcut working.
    fx->key(Qt::Key_A, Qt::ControlModifier);
    QPointer<form3> about = form().aboutWindow();
    QVERIFY(about != nullptr);
    auto* line = about->findChild<QLabel*>(name);
    QVERIFY2(line != nullptr, qPrintable(name));
    QCOMPARE(line->text(), text);
    // Each line fits its strip in the box's bold font, as the Russian ones do.
    QVERIFY(fitsWidth(line, text, line->width()));
    // Where to change the language, named in both.
    QVERIFY(about->toolTip().startsWith("Язык / Language: "));
    // The tooltip opens with the heading in both languages, which a Russian window shows as well.
    // This phrase is what proves that the rest of it is English.
    QVERIFY(about->toolTip().contains("next start"));
    about->close();
  }

  // The windows in the program's own look speak English and every text keeps its place.
  void lookDialogsInEnglish_data() {
    // The first column picks the window to build in the test, the second lists texts that must
    // appear in it. Their order does not matter, and a window may show more than is listed.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("time from tape")
        << "ltc"
        << QStringList{"Time from tape", "Take the time from the tape (LTC on the sound input)",
                       "Sound input:",   "Signal level:",
                       "Time:",          "OK",
                       "Cancel"};
    QTest::newRow("frame rate") << "rate"
                                << QStringList{"Frame rate", "Frame rate of the list:", "OK",
                                               "Cancel"};
    QTest::newRow("export") << "export"
                            << QStringList{"Export",
                                           "Format:",
                                           "File:",
                                           "Browse…",
                                           "OK",
                                           "Cancel",
                                           "Premiere Pro, comma-separated (*.csv)",
                                           "Premiere Pro, tab-delimited (*.txt)"};
  }
  void lookDialogsInEnglish() {
    QFETCH(QString, window);
    QFETCH(QStringList, texts);
    // The dialog is a child of the main window and is also held here. Going out of scope it is
    // deleted before cleanup() ends the window and takes itself off the parent's list, so it is
    // not deleted twice.
    std::unique_ptr<QDialog> dialog;
    if (window == "ltc")
      dialog = std::make_unique<LtcDialog>(form().liveTimeCode(), &form());
    else if (window == "export")
      dialog = std::make_unique<ExportDialog>("/tapes/", "day 1", "csv", nullptr, &form());
    else
      dialog = std::make_unique<RateDialog>(kPal, &form());
    // Shown with show() and not exec(), which would wait for the user. Events are settled before
    // the texts and positions are read, so that the layout has been applied.
    dialog->show();
    Form1Fixture::settle();
    QStringList shown;
    // findChildren looks at all depths, so texts inside nested panels are found too. The rows of a
    // list are not widgets and have to be read from the list, which is how the export formats are
    // collected.
    for (const QWidget* child : dialog->findChildren<QWidget*>()) {
      if (const auto* label = qobject_cast<const QLabel*>(child)) shown << label->text();
      if (const auto* button = qobject_cast<const QAbstractButton*>(child)) shown << button->text();
      if (const auto* list = qobject_cast<const QListWidget*>(child))
        for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
    }
    for (const QString& text : texts) QVERIFY2(shown.contains(text), qPrintable(text));
    const QStringList faults = lookFaults(*dialog);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }

  // The recovery question and its notes, through the program's own prompt, in English.
  void recoveryQuestionInEnglish_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QStringList>("captions");
    // The Russian text is the key into the catalogue, within this context. translate() gives the
    // key back unchanged when it finds no entry, so a source text reworded in one place only comes
    // out in Russian and is caught in the test.
    const auto form1 = [](const char* text) {
      return QCoreApplication::translate("marnock::Form1", text);
    };
    QTest::newRow("the question")
        << form1("Программа была закрыта аварийно. Восстановить несохранённые клипы?")
        << int(PromptButtons::YesNo) << QStringList{"Yes", "No"};
    QTest::newRow("the damaged journal")
        << form1("Журнал восстановления повреждён. Восстановлены клипы до места повреждения.")
        << int(PromptButtons::Ok) << QStringList{"OK"};
    // The long path has no spaces to break at, which makes this the hardest of the three texts for
    // the box to hold.
    QTest::newRow("the unreadable journal")
        << toQt(unreadableJournalText(
               "/home/editor/.local/share/Marnock/Marnock/journal-12345-1798667081599784407.mjl",
               true))
        << int(PromptButtons::Ok) << QStringList{"OK"};
  }
  void recoveryQuestionInEnglish() {
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(QStringList, captions);
    QVERIFY(!text.contains(QChar(0x0430)));  // no Russian "а": the English came
    QtPrompt prompt(&form());
    QStringList seen, faults;
    QString title;
    // ask() returns only after the box is closed, so the timer is started first and fires inside
    // the box's own event loop. There it copies what the test needs and rejects the box, which
    // lets ask() return; the results are compared after that.
    QTimer::singleShot(20, [&] {
      auto* box = qobject_cast<PromptBox*>(QApplication::activeModalWidget());
      QVERIFY(box != nullptr);
      title = box->windowTitle();
      for (const QPushButton* button : box->findChildren<QPushButton*>()) seen << button->text();
      faults = lookFaults(*box);
      box->reject();
    });
    // The answer handed over has to belong to a button that is there: Ok where it is the sole
    // button, Yes where the box asks Yes or No.
    prompt.ask(PromptMessage{
        fromQt(QCoreApplication::translate("marnock::Form1", "Восстановление")), fromQt(text),
        PromptIcon::Warning, PromptButtons(buttons),
        buttons == int(PromptButtons::Ok) ? Answer::Ok : Answer::Yes, PromptLook::Program});
    QCOMPARE(title, QString("Recovery"));
    QCOMPARE(seen, captions);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
  }
};

// The class is declared in this source file and not in a header, so the moc output for its slots
// is included after it; without that the test does not link.
QTEST_MAIN(TestEnglish)
#include "tst_english.moc"
