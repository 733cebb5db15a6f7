#include <core/timecode.h>
#include <document/documentcommands.h>
#include <document/editsession.h>
#include <document/history.h>
#include <document/journal.h>
#include <documentfakes.h>
#include <gtest/gtest.h>
#include <loggingfakes.h>
#include <messages/failuretexts.h>
#include <scriptedlongread.h>
#include <scriptedprompt.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../file/childprocess.h"
#include "../file/testfiles.h"
#include "documentstate.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#endif

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace marnock {
namespace {

using testing::crlfLines;
using testing::EventLog;
using testing::LoggingTones;
using testing::MemorySettings;
using testing::ObservedPrompt;
using testing::readBytes;
using testing::RecordingDesktop;
using testing::ScriptedChooser;
using testing::ScriptedPrompt;
using testing::TempDir;
using testing::writeBytes;

/// Table rows print as their meaning.
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.meaning, out) {
  return out << row.meaning;
}

// ------------------------------------------------------------------ fakes

/// The main window as the commands see it: its chrome and entry names, and, as an
/// observer of the document, the grid, the selected row, the total and the path label.
class FakeView final : public DocumentView, public DocumentObserver {
 public:
  FakeView(EventLog& log, Document& document) : log_(log), document_(document) {
    // Where the window's selection stands before a command: Open must leave it there.
    document_.setSelectedRow(selectedRow);
    document_.addObserver(*this);
  }
  ~FakeView() override { document_.removeObserver(*this); }

  void refreshChrome() override {
    log_.push_back("chrome");
    ++chromeRefreshes;
  }
  void resetEntryNames() override {
    log_.push_back("names");
    reel1 = "001";
    name1 = "v001";
  }
  void listChanged(const ListChanged&) override {
    log_.push_back("grid");
    const std::string caption = document_.totalTimeCaption();
    if (caption != label5) {
      log_.push_back("total " + caption);
      label5 = caption;
    }
  }
  void selectedRowChanged() override {
    selectedRow = document_.selectedRow();
    log_.push_back("row " + std::to_string(selectedRow));
  }
  void documentPathChanged() override {
    label6 = document_.documentPath();
    log_.push_back("path " + label6);
  }
  int16_t selectedRow = 3;
  std::string reel1 = "R7";
  std::string name1 = "v042";
  std::string label5 = "Общее время: 00:01:00:00";
  std::string label6;
  int chromeRefreshes = 0;

 private:
  EventLog& log_;
  Document& document_;
};

// ------------------------------------------------------------------ helpers

std::vector<Tone> tonesOf(std::initializer_list<BeepPattern> patterns) {
  std::vector<Tone> all;
  for (BeepPattern p : patterns) {
    auto t = beepPatternTones(p);
    all.insert(all.end(), t.begin(), t.end());
  }
  return all;
}

std::string repeat(const std::string& text, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += text;
  return s;
}

ClipRecord clip(std::string reel, std::string name, int32_t in, int32_t out,
                std::string comment = "") {
  return ClipRecord(std::move(reel), std::move(name), in, out, std::move(comment));
}

// Two clips: 001 v001 250..500 "Интервью", 001 v002 1500..1637.
const std::string kTwoClips = crlfLines({"[HEAD]",
                                         "signature=Rand",
                                         "Version=5",
                                         "dirOffset=16",
                                         "platform=PWIN",
                                         "[CMNT]",
                                         "\xC8\xED\xF2\xE5\xF0\xE2\xFC\xFE",
                                         "[CMNT]",
                                         "",
                                         "[BREC]",
                                         "3",
                                         "250",
                                         "0",
                                         "0",
                                         "500",
                                         "0",
                                         "0",
                                         "0",
                                         "001",
                                         "0",
                                         "v001",
                                         "[BREC]",
                                         "3",
                                         "1500",
                                         "0",
                                         "0",
                                         "1637",
                                         "0",
                                         "0",
                                         "0",
                                         "001",
                                         "0",
                                         "v002",
                                         "[WSTA]",
                                         "left=33",
                                         "top=37",
                                         "width=630",
                                         "height=123",
                                         "visible=1",
                                         "filler=-103"});
const std::string kNoClips =
    crlfLines({"[HEAD]", "signature=Rand", "Version=5", "dirOffset=16", "platform=PWIN", "[WSTA]",
               "left=33", "top=37", "width=630", "height=123", "visible=1", "filler=-103"});
// Ends right after a "[CMNT]" line.
const std::string kDamaged =
    crlfLines({"[HEAD]", "signature=Rand", "Version=5", "dirOffset=16", "platform=PWIN", "[CMNT]"});

const char* const kUnsavedText = "Данные будут потеренны. Сохранить на диске?";
const char* const kReplaceText = "Фаил с таким именем уже существует. Заменить его?";
const char* const kDamagedText = "Указанный файл поврежден или имеет неправильный формат.";
const char* const kNoFileText = "Такого файла нет";

// ------------------------------------------------------------------ fixture

class DocumentCommandsTest : public ::testing::Test {
 protected:
  DocumentCommandsTest() {
    std::filesystem::create_directory(home());
    writeBytes(home() + "keep.txt", "x");  // a folder lists only when it holds something
    std::filesystem::create_directory(dir.file("clips"));
    writeBytes(dir.file("clips/keep.txt"), "x");
  }

  void TearDown() override {
    EXPECT_TRUE(prompt.script.unexpected.empty())
        << "unexpected message: " << prompt.script.unexpected.front().text;
    EXPECT_EQ(prompt.script.pending(), 0u) << "a scripted answer was never asked for";
    EXPECT_EQ(chooser.unexpected, 0) << "a dialog was shown that no test expected";
    EXPECT_EQ(chooser.pending(), 0u) << "a scripted dialog was never shown";
  }

  std::string home() const { return dir.file("home/"); }
  std::string clipsFolder() const { return dir.file("clips/"); }

  DocumentCommands make(bool dropNeedsAllEffects = false) {
    DocumentConfig config = wordedConfig();
    config.dropNeedsAllEffects = dropNeedsAllEffects;
    return DocumentCommands(document, flags, beeper, prompt, settings, chooser, desktop, view,
                            config);
  }

  /// The config of make(): the home folder and the program's words.
  DocumentConfig wordedConfig() const {
    DocumentConfig config;
    config.defaultFolder = home();
    config.dropNeedsAllEffects = false;
    return withProgramWords(config);
  }

  /// A modified, unnamed list of two clips, out of order for sorting.
  void fillList() {
    add(clip("002", "b", 0, 100));
    add(clip("001", "a", 10, 200));
    markModified(document, true);
  }

  const std::vector<Tone>& tones() const { return toneOutput.recorder.played; }
  const std::vector<PromptMessage>& shown() const { return prompt.script.shown; }

  /// Forgets what the set-up did, so a test sees its command alone.
  void clearRecords() {
    log.clear();
    toneOutput.recorder.played.clear();
    prompt.script.shown.clear();
    chooser.calls.clear();
  }

  /// Appends clip to the document's list as if it had come with the file, modified left as it
  /// is: set-up, which the log does not keep.
  void add(ClipRecord clip) {
    const size_t logged = log.size();
    ASSERT_TRUE(document.apply(
        Change::rowsAdded(list.clipCount(), {std::move(clip)}).withModified(document.modified())));
    log.resize(logged);
  }

  TempDir dir;
  EventLog log;
  Document document;
  const ClipList& list = document.list();
  Flags flags;
  LoggingTones toneOutput{&log};
  Beeper beeper{toneOutput, flags};
  ObservedPrompt prompt{&log};
  MemorySettings store{&log};
  Preferences settings{store};  // the typed access the commands use
  ScriptedChooser chooser{&log};
  RecordingDesktop desktop{&log};
  FakeView view{log, document};
  DocumentCommands commands = make();
};

// ------------------------------------------------------------------ FolderExists

TEST(FolderExists, TrueForAFolderThatCanBeListedEvenEmpty) {
  TempDir dir;
  std::filesystem::create_directory(dir.file("full"));
  writeBytes(dir.file("full/a.pbl"), "x");
  std::filesystem::create_directory(dir.file("empty"));
  writeBytes(dir.file("file.pbl"), "x");

  EXPECT_TRUE(FolderExists(dir.file("full/")));
  EXPECT_TRUE(FolderExists(dir.file("full")));
  EXPECT_TRUE(FolderExists(dir.file("empty/")));
  EXPECT_FALSE(FolderExists(dir.file("missing/")));
  EXPECT_FALSE(FolderExists(dir.file("file.pbl")));
  EXPECT_FALSE(FolderExists(""));
  EXPECT_FALSE(FolderExists("C:\\definitely-not-here\\"));
}

#ifndef _WIN32
TEST(PlatformDocumentConfig, StartsInTheHomeFolderWithItsSeparator) {
  const char* saved = std::getenv("HOME");
  const std::optional<std::string> restore =
      saved ? std::optional<std::string>(saved) : std::nullopt;

  ::setenv("HOME", "/home/editor", 1);
  EXPECT_EQ(platformDocumentConfig().defaultFolder, "/home/editor/");
  ::setenv("HOME", "/home/editor/", 1);
  EXPECT_EQ(platformDocumentConfig().defaultFolder, "/home/editor/");
  ::unsetenv("HOME");
  EXPECT_EQ(platformDocumentConfig().defaultFolder, "/");
  EXPECT_FALSE(platformDocumentConfig().dropNeedsAllEffects);

  if (restore) ::setenv("HOME", restore->c_str(), 1);
}
#endif

// ------------------------------------------------------------------ comdial

struct NameRule {
  const char* meaning;
  std::optional<std::string> typed;  // what the dialog hands back; nothing: cancelled
  std::optional<std::string> result;
};

class ComdialNameRules : public DocumentCommandsTest,
                         public ::testing::WithParamInterface<NameRule> {};

TEST_P(ComdialNameRules, GivesThePathTheCommandsUse) {
  chooser.expect(GetParam().typed);
  EXPECT_EQ(commands.comdial("/start/", true), GetParam().result);
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_TRUE(chooser.calls[0].openMode);
  EXPECT_EQ(chooser.calls[0].initialLocation, "/start/");
  EXPECT_TRUE(shown().empty());
  EXPECT_TRUE(tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCommands, ComdialNameRules,
    ::testing::Values(NameRule{"cancelled", std::nullopt, std::nullopt},
                      NameRule{"extensionAdded", "/t/clips", "/t/clips.pbl"},
                      NameRule{"extensionKept", "/t/clips.pbl", "/t/clips.pbl"},
                      NameRule{"upperCaseExtensionIsNotOurs", "/t/clips.PBL", "/t/clips.PBL.pbl"},
                      NameRule{"otherExtensionGetsOursToo", "/t/a.txt", "/t/a.txt.pbl"},
                      NameRule{"surroundingBlanksTrimmed", "  /t/clips  ", "/t/clips.pbl"},
                      NameRule{"threeCharactersCancel", "abc", std::nullopt},
                      NameRule{"threeAfterTrimmingCancel", "   abc   ", std::nullopt},
                      NameRule{"threeCyrillicCharactersCancel", "абв", std::nullopt},
                      NameRule{"blankCancels", "    ", std::nullopt},
                      NameRule{"fourCharactersKept", "abcd", "abcd.pbl"},
                      NameRule{"longestPathAccepted", "/" + std::string(249, 'x') + ".pbl",
                               "/" + std::string(249, 'x') + ".pbl"},
                      NameRule{"longestCyrillicPathAccepted", "/" + repeat("ж", 253),
                               "/" + repeat("ж", 253) + ".pbl"}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentCommandsTest, ComdialRefusesAPathLongerThanTheDialogsHold) {
  chooser.expect("/" + std::string(250, 'x') + ".pbl");  // 255 characters
  prompt.script.expect(Answer::Ok);
  EXPECT_EQ(commands.comdial("/start/", false), std::nullopt);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
  EXPECT_EQ(shown()[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(shown()[0].title, "Ошибка");
  EXPECT_EQ(shown()[0].text, "Слишком длинный путь к файлу: больше 254 символов.");
  EXPECT_TRUE(tones().empty());
}

// ------------------------------------------------------------------ unsaved-data question

TEST_F(DocumentCommandsTest, UnsavedQuestionIsNotAskedForAnUnchangedList) {
  fillList();
  markModified(document, false);
  EXPECT_TRUE(commands.askUnsavedData());
  EXPECT_TRUE(log.empty());
}

TEST_F(DocumentCommandsTest, UnsavedQuestionAsksWithCancelAsDefault) {
  fillList();
  prompt.script.expect(Answer::Cancel);
  EXPECT_FALSE(commands.askUnsavedData());
  ASSERT_EQ(shown().size(), 1u);
  const PromptMessage& m = shown()[0];
  EXPECT_EQ(m.text, kUnsavedText);
  EXPECT_EQ(m.title, "Предупреждение");
  EXPECT_EQ(m.icon, PromptIcon::Warning);
  EXPECT_EQ(m.buttons, PromptButtons::YesNoCancel);
  EXPECT_EQ(m.defaultButton, Answer::Cancel);
  EXPECT_TRUE(document.modified());
  EXPECT_TRUE(tones().empty());
}

TEST_F(DocumentCommandsTest, UnsavedQuestionAnsweredNoGoesOnWithoutSaving) {
  fillList();
  prompt.script.expect(Answer::No);
  EXPECT_TRUE(commands.askUnsavedData());
  EXPECT_TRUE(document.modified());
  EXPECT_TRUE(chooser.calls.empty());
}

TEST_F(DocumentCommandsTest, UnsavedQuestionAnsweredYesSavesToTheDocumentsFile) {
  fillList();
  nameDocument(document, dir.file("a.pbl"));
  prompt.script.expect(Answer::Yes);
  EXPECT_TRUE(commands.askUnsavedData());
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(tones(), tonesOf({beeps::saveCurrent}));
  EXPECT_EQ(readBytes(dir.file("a.pbl")), formatBatchList(list).value());
}

// A modified list with no clips and no path cannot be saved: Yes stops, so
// closing a window in that state is refused.
TEST_F(DocumentCommandsTest, UnsavedQuestionAnsweredYesOnAnEmptyUnnamedListStops) {
  markModified(document, true);
  prompt.script.expect(Answer::Yes);
  EXPECT_FALSE(commands.askUnsavedData());
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(tones(), tonesOf({beeps::command}));
  EXPECT_TRUE(chooser.calls.empty());
}

TEST_F(DocumentCommandsTest, UnsavedQuestionAnsweredYesStopsWhenSaveAsIsCancelled) {
  fillList();
  prompt.script.expect(Answer::Yes);
  chooser.expect(std::nullopt);
  EXPECT_FALSE(commands.askUnsavedData());
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, UnsavedQuestionAnsweredYesStopsWhenTheSaveFails) {
  fillList();
  nameDocument(document, dir.file("gone/a.pbl"));
  prompt.script.expect(Answer::Yes);
  prompt.script.expect(Answer::Ok);  // the failure's message
  EXPECT_FALSE(commands.askUnsavedData());
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.documentPath(), dir.file("gone/a.pbl"));
}

// The three commands that replace the document share the question: each goes
// on or stops as the answer says, and stopping leaves the document as it was.
enum class Replacing { New, Open, Drop };
enum class Reply { No, Cancel, YesSaved, YesSaveFails };

struct GateCase {
  const char* meaning;
  Replacing command;
  Reply reply;
  bool goesOn;
};

class UnsavedDataGate : public DocumentCommandsTest,
                        public ::testing::WithParamInterface<GateCase> {};

TEST_P(UnsavedDataGate, GoesOnOrStopsAsAnswered) {
  const GateCase& c = GetParam();
  const std::string current = dir.file("current.pbl");
  const std::string dropped = dir.file("dropped.pbl");
  writeBytes(dropped, kTwoClips);
  add(clip("009", "z", 0, 100));
  markModified(document, true);
  if (c.reply == Reply::YesSaveFails) {
    std::filesystem::create_directory(current);  // a folder where the file should be
  }
  nameDocument(document, current);
  clearRecords();

  switch (c.reply) {
    case Reply::No:
      prompt.script.expect(Answer::No);
      break;
    case Reply::Cancel:
      prompt.script.expect(Answer::Cancel);
      break;
    case Reply::YesSaved:
      prompt.script.expect(Answer::Yes);
      break;
    case Reply::YesSaveFails:
      prompt.script.expect(Answer::Yes);
      prompt.script.expect(Answer::Ok);
      break;
  }
  if (c.command == Replacing::Open && c.goesOn) chooser.expect(std::nullopt);

  switch (c.command) {
    case Replacing::New:
      commands.newList();
      break;
    case Replacing::Open:
      commands.open();
      break;
    case Replacing::Drop:
      commands.drop({dropped}, true);
      break;
  }

  ASSERT_GE(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kUnsavedText);
  if (c.reply == Reply::YesSaved) {
    EXPECT_EQ(readBytes(current).substr(0, 8), "[HEAD]\r\n");
  }
  if (c.reply == Reply::YesSaveFails) {
    ASSERT_EQ(shown().size(), 2u);
    EXPECT_EQ(shown()[1].title, current);
    EXPECT_EQ(shown()[1].icon, PromptIcon::Error);
  }

  if (!c.goesOn) {
    EXPECT_EQ(list.clipCount(), 1);
    EXPECT_EQ(list[0].name(), "z");
    EXPECT_EQ(document.documentPath(), current);
    EXPECT_EQ(view.label6, current);
    EXPECT_TRUE(document.modified());
    EXPECT_TRUE(chooser.calls.empty());
    EXPECT_EQ(view.selectedRow, 3);
    return;
  }
  switch (c.command) {
    case Replacing::New:
      EXPECT_EQ(list.clipCount(), 0);
      EXPECT_EQ(document.documentPath(), "");
      break;
    case Replacing::Open:
      EXPECT_EQ(chooser.calls.size(), 1u);
      break;
    case Replacing::Drop:
      EXPECT_EQ(list.clipCount(), 2);
      EXPECT_EQ(document.documentPath(), dropped);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCommands, UnsavedDataGate,
    ::testing::Values(GateCase{"newNo", Replacing::New, Reply::No, true},
                      GateCase{"newCancel", Replacing::New, Reply::Cancel, false},
                      GateCase{"newYesSaved", Replacing::New, Reply::YesSaved, true},
                      GateCase{"newYesSaveFails", Replacing::New, Reply::YesSaveFails, false},
                      GateCase{"openNo", Replacing::Open, Reply::No, true},
                      GateCase{"openCancel", Replacing::Open, Reply::Cancel, false},
                      GateCase{"openYesSaved", Replacing::Open, Reply::YesSaved, true},
                      GateCase{"openYesSaveFails", Replacing::Open, Reply::YesSaveFails, false},
                      GateCase{"dropNo", Replacing::Drop, Reply::No, true},
                      GateCase{"dropCancel", Replacing::Drop, Reply::Cancel, false},
                      GateCase{"dropYesSaved", Replacing::Drop, Reply::YesSaved, true},
                      GateCase{"dropYesSaveFails", Replacing::Drop, Reply::YesSaveFails, false}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ------------------------------------------------------------------ New

TEST_F(DocumentCommandsTest, NewOnAnUnchangedListEmptiesItAtOnce) {
  add(clip("001", "v001", 0, 100));
  nameDocument(document, dir.file("a.pbl"));
  clearRecords();

  commands.newList();

  EXPECT_EQ(log, (EventLog{"tone 2000/30", "grid", "total Общее время:", "row 0", "path ", "names",
                           "chrome"}));
  EXPECT_EQ(list.clipCount(), 0);
  EXPECT_EQ(list.records().size(), 1u);
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_EQ(view.label6, "");
  EXPECT_EQ(view.reel1, "001");
  EXPECT_EQ(view.name1, "v001");
  EXPECT_EQ(view.label5, "Общее время:");
  EXPECT_EQ(view.selectedRow, 0);
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, NewCancelledChangesNothingButTheChrome) {
  fillList();
  nameDocument(document, dir.file("a.pbl"));
  clearRecords();
  prompt.script.expect(Answer::Cancel);

  commands.newList();

  EXPECT_EQ(log, (EventLog{"tone 2000/30", std::string("ask ") + kUnsavedText, "chrome"}));
  EXPECT_EQ(list.clipCount(), 2);
  EXPECT_EQ(document.documentPath(), dir.file("a.pbl"));
  EXPECT_TRUE(document.modified());
}

// ------------------------------------------------------------------ Open

TEST_F(DocumentCommandsTest, OpenStartsInTheRememberedFolderAndLoadsTheFile) {
  const std::string path = clipsFolder() + "two.pbl";
  writeBytes(path, kTwoClips);
  store.values["openpach"] = clipsFolder();
  chooser.expect(clipsFolder() + "two");  // typed without its extension

  commands.open();

  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_TRUE(chooser.calls[0].openMode);
  EXPECT_EQ(chooser.calls[0].initialLocation, clipsFolder());
  EXPECT_EQ(tones(), tonesOf({beeps::command}));
  EXPECT_EQ(list.clipCount(), 2);
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_EQ(log.back(), "chrome");
}

struct StartFolder {
  const char* meaning;
  std::optional<std::string> remembered;  // relative to the scratch folder; nothing: never set
  bool startsAtRemembered;
};

class OpenStartFolder : public DocumentCommandsTest,
                        public ::testing::WithParamInterface<StartFolder> {};

TEST_P(OpenStartFolder, FallsBackToTheHomeFolder) {
  std::filesystem::create_directory(dir.file("empty"));
  std::optional<std::string> remembered;
  if (GetParam().remembered) {
    remembered = GetParam().remembered->rfind("C:", 0) == 0 ? *GetParam().remembered
                                                            : dir.file(*GetParam().remembered);
    store.values["openpach"] = *remembered;
  }
  chooser.expect(std::nullopt);

  commands.open();

  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].initialLocation, GetParam().startsAtRemembered ? *remembered : home());
  EXPECT_EQ(
      log, (EventLog{"tone 2000/30", "open dialog " + chooser.calls[0].initialLocation, "chrome"}));
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCommands, OpenStartFolder,
    ::testing::Values(StartFolder{"rememberedFolderUsed", "clips/", true},
                      StartFolder{"neverRemembered", std::nullopt, false},
                      StartFolder{"rememberedFolderRemoved", "removed/", false},
                      StartFolder{"rememberedFolderEmptiedIsStillUsed", "empty/", true},
                      StartFolder{"windowsFolderFromAnotherSystem", "C:\\clips\\", false}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentCommandsTest, OpenOfAMissingFileSaysSoAndKeepsTheDocument) {
  writeBytes(clipsFolder() + "clips.PBL", kTwoClips);
  add(clip("001", "v001", 0, 100));
  nameDocument(document, dir.file("a.pbl"));
  clearRecords();
  chooser.expect(clipsFolder() + "clips.PBL");  // becomes clips.PBL.pbl, which is not there
  prompt.script.expect(Answer::Ok);

  commands.open();

  EXPECT_EQ(tones(), tonesOf({beeps::command, beeps::command}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kNoFileText);
  EXPECT_EQ(shown()[0].title, clipsFolder() + "clips.PBL.pbl");
  EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
  EXPECT_EQ(shown()[0].buttons, PromptButtons::Ok);
  EXPECT_EQ(list.clipCount(), 1);
  EXPECT_EQ(document.documentPath(), dir.file("a.pbl"));
  EXPECT_EQ(store.values.count("openpach"), 0u);
  EXPECT_EQ(log.back(), "chrome");
}

TEST_F(DocumentCommandsTest, OpenOfAFolderNamedLikeABatchListSaysThereIsNoSuchFile) {
  std::filesystem::create_directory(clipsFolder() + "folder.pbl");
  chooser.expect(clipsFolder() + "folder.pbl");
  prompt.script.expect(Answer::Ok);
  commands.open();
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kNoFileText);
}

// ------------------------------------------------------------------ reading outcomes

TEST_F(DocumentCommandsTest, OpenPathOfAGoodFileReplacesTheList) {
  const std::string path = clipsFolder() + "two.pbl";
  writeBytes(path, kTwoClips);
  fillList();
  clearRecords();

  commands.openPath(path);

  EXPECT_EQ(log, (EventLog{"set openpach=" + clipsFolder(), "path " + path, "grid",
                           "total Общее время: 00:00:15:12", "chrome", "chrome"}));
  ASSERT_EQ(list.clipCount(), 2);
  EXPECT_EQ(list[0].name(), "v001");
  EXPECT_EQ(list[0].comment(), "Интервью");
  EXPECT_EQ(list[1].duration(), 137);
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(view.label6, path);
  EXPECT_EQ(view.reel1, "R7");  // the entry boxes stay as they were
  EXPECT_EQ(view.selectedRow, 3);
  EXPECT_EQ(store.values["openpach"], clipsFolder());
  EXPECT_TRUE(tones().empty());
}

TEST_F(DocumentCommandsTest, OpenPathOfAFileWithoutClipsNamesAnEmptyList) {
  const std::string path = clipsFolder() + "empty.pbl";
  writeBytes(path, kNoClips);
  fillList();
  clearRecords();

  commands.openPath(path);

  EXPECT_EQ(log, (EventLog{"set openpach=" + clipsFolder(), "path " + path, "grid",
                           "total Общее время:", "names", "chrome"}));
  EXPECT_EQ(list.clipCount(), 0);
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(view.reel1, "001");
  EXPECT_EQ(view.name1, "v001");
  EXPECT_EQ(view.label5, "Общее время:");
}

TEST_F(DocumentCommandsTest, OpenPathOfADamagedFileWarnsSilentlyAndEmptiesTheDocument) {
  const std::string path = clipsFolder() + "bad.pbl";
  writeBytes(path, kDamaged);
  fillList();
  nameDocument(document, dir.file("old.pbl"));
  clearRecords();
  prompt.script.expect(Answer::Ok);

  commands.openPath(path);

  // The damaged-file message, and on its second line why.
  EXPECT_EQ(log, (EventLog{"set openpach=" + clipsFolder(),
                           std::string("ask ") + kDamagedText +
                               "\nЭто не список Adobe Premiere (.pbl), или он испорчен.",
                           "path ", "grid", "total Общее время:", "names", "chrome"}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].title, path);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
  EXPECT_EQ(shown()[0].buttons, PromptButtons::Ok);
  EXPECT_TRUE(tones().empty());
  EXPECT_EQ(list.clipCount(), 0);
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, OpenPathOfAMissingFileIsDamagedButRemembersNoFolder) {
  store.values["openpach"] = home();
  prompt.script.expect(Answer::Ok);

  commands.openPath(clipsFolder() + "missing.pbl");

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, std::string(kDamagedText) + "\nФайл не найден.");
  EXPECT_EQ(shown()[0].title, clipsFolder() + "missing.pbl");
  EXPECT_EQ(store.values["openpach"], home());
  EXPECT_EQ(document.documentPath(), "");
}

// ------------------------------------------------------------------ Save

TEST_F(DocumentCommandsTest, SaveWithAPathWritesAtOnce) {
  fillList();
  flags.sortOnSave = 0;
  const std::string path = dir.file("a.pbl");
  nameDocument(document, path);
  clearRecords();

  commands.save();

  EXPECT_EQ(log, (EventLog{"tone 5000/10", "chrome"}));
  EXPECT_EQ(readBytes(path), formatBatchList(list).value());
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_EQ(list[0].reel(), "002");  // not sorted
}

TEST_F(DocumentCommandsTest, SaveSortsFirstWhenAskedAndTheGridShowsTheNewOrder) {
  fillList();
  const std::string path = dir.file("a.pbl");
  nameDocument(document, path);
  clearRecords();

  commands.save();

  EXPECT_EQ(list[0].reel(), "001");
  EXPECT_EQ(list[1].reel(), "002");
  EXPECT_EQ(log, (EventLog{"tone 5000/10", "chrome", "grid"}));
  EXPECT_EQ(readBytes(path), formatBatchList(list).value());
}

TEST_F(DocumentCommandsTest, SaveReplacesTheFileEvenWithAnEmptyList) {
  const std::string path = dir.file("a.pbl");
  writeBytes(path, kTwoClips);
  nameDocument(document, path);
  markModified(document, true);

  commands.save();

  EXPECT_EQ(readBytes(path), kNoClips);
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, SaveWithoutAPathIsSaveAs) {
  fillList();
  store.values["savepach"] = clipsFolder();
  chooser.expect(clipsFolder() + "new");

  commands.save();

  EXPECT_EQ(tones(), tonesOf({beeps::command}));
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_FALSE(chooser.calls[0].openMode);
  EXPECT_EQ(document.documentPath(), clipsFolder() + "new.pbl");
  EXPECT_TRUE(std::filesystem::exists(clipsFolder() + "new.pbl"));
}

// ------------------------------------------------------------------ Save As

TEST_F(DocumentCommandsTest, SaveAsOfAnEmptyListOnlyBeeps) {
  markModified(document, true);
  clearRecords();
  commands.saveAs();
  EXPECT_EQ(log, (EventLog{"tone 2000/30", "chrome"}));
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, SaveAsNamesTheDocumentAndRemembersTheFolder) {
  fillList();
  flags.sortOnSave = 0;
  store.values["savepach"] = clipsFolder();
  clearRecords();
  const std::string path = clipsFolder() + "day1.pbl";
  chooser.expect(path);

  commands.saveAs();

  EXPECT_EQ(log, (EventLog{"tone 2000/30", "chrome", "save dialog " + clipsFolder(),
                           "set savepach=" + clipsFolder(), "path " + path, "chrome"}));
  EXPECT_EQ(readBytes(path), formatBatchList(list).value());
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_EQ(view.label6, path);
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, SaveAsOfANamedDocumentStartsAtItsFile) {
  fillList();
  nameDocument(document, clipsFolder() + "day1.pbl");
  store.values["savepach"] = home();
  chooser.expect(std::nullopt);

  commands.saveAs();

  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].initialLocation, clipsFolder() + "day1.pbl");
  EXPECT_EQ(store.values["savepach"], home());  // a cancelled dialog remembers nothing
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, SaveAsStartsAtHomeWhenTheRememberedFolderIsGone) {
  fillList();
  store.values["savepach"] = dir.file("removed/");
  chooser.expect(std::nullopt);
  commands.saveAs();
  ASSERT_EQ(chooser.calls.size(), 1u);
  EXPECT_EQ(chooser.calls[0].initialLocation, home());
}

TEST_F(DocumentCommandsTest, SaveAsOntoAnExistingFileAnsweredNoWritesNothing) {
  const std::string existing = clipsFolder() + "day1.pbl";
  writeBytes(existing, kTwoClips);
  fillList();
  nameDocument(document, dir.file("current.pbl"));
  clearRecords();
  chooser.expect(existing);
  prompt.script.expect(Answer::No);

  commands.saveAs();

  EXPECT_EQ(tones(), tonesOf({beeps::command, beeps::command}));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kReplaceText);
  EXPECT_EQ(shown()[0].title, existing);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(shown()[0].buttons, PromptButtons::YesNo);
  EXPECT_EQ(shown()[0].defaultButton, Answer::No);
  EXPECT_EQ(readBytes(existing), kTwoClips);
  EXPECT_EQ(document.documentPath(), dir.file("current.pbl"));
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(store.values["savepach"], clipsFolder());
}

TEST_F(DocumentCommandsTest, SaveAsOntoAnExistingFileAnsweredYesReplacesIt) {
  const std::string existing = clipsFolder() + "day1.pbl";
  writeBytes(existing, kTwoClips);
  fillList();
  chooser.expect(existing);
  prompt.script.expect(Answer::Yes);

  commands.saveAs();

  EXPECT_EQ(readBytes(existing), formatBatchList(list).value());
  EXPECT_EQ(document.documentPath(), existing);
  EXPECT_FALSE(document.modified());
}

// ------------------------------------------------------------------ failed saves

struct FailedTarget {
  const char* meaning;
  const char* relative;  // the target, relative to the scratch folder
  bool makeFolder;       // a folder stands where the file would go
};

class FailedSaveAs : public DocumentCommandsTest,
                     public ::testing::WithParamInterface<FailedTarget> {};

TEST_P(FailedSaveAs, KeepsTheDocumentAsItWas) {
  const std::string target = dir.file(GetParam().relative);
  if (GetParam().makeFolder) std::filesystem::create_directory(target);
  const std::string current = dir.file("current.pbl");
  fillList();
  nameDocument(document, current);
  chooser.expect(target);
  prompt.script.expect(Answer::Ok);  // a folder is no file to replace: no overwrite question

  commands.saveAs();

  ASSERT_EQ(shown().size(), 1u);
  const PromptMessage& m = shown()[0];
  EXPECT_EQ(m.title, target);
  EXPECT_EQ(m.icon, PromptIcon::Error);
  EXPECT_EQ(m.buttons, PromptButtons::Ok);
  EXPECT_EQ(m.text, writeFailureText(writeBatchList(target, list).failure));
  EXPECT_FALSE(m.text.empty());
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.documentPath(), current);
  EXPECT_EQ(view.label6, current);
  EXPECT_EQ(log.back(), std::string("ask ") + m.text);
  EXPECT_FALSE(std::filesystem::exists(current));
}

INSTANTIATE_TEST_SUITE_P(DocumentCommands, FailedSaveAs,
                         ::testing::Values(FailedTarget{"missingFolder", "gone/day1.pbl", false},
                                           FailedTarget{"targetIsAFolder", "folder.pbl", true}),
                         [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentCommandsTest, FailedSaveOntoAFolderKeepsTheDocumentModified) {
  const std::string target = dir.file("folder.pbl");
  std::filesystem::create_directory(target);
  fillList();
  nameDocument(document, target);
  prompt.script.expect(Answer::Ok);

  commands.save();

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].title, target);
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.documentPath(), target);
  EXPECT_TRUE(std::filesystem::is_directory(target));
}

// The words come from the function the application gives; the commands pass it
// what failed, as the writer reported it.
TEST_F(DocumentCommandsTest, FailedSaveIsWordedByTheGivenFunction) {
  std::vector<WriteFailure> asked;
  DocumentConfig config{home(),
                        false,
                        [&](const WriteFailure& f) {
                          asked.push_back(f);
                          return std::string("слова приложения");
                        },
                        damagedFileText,
                        {},
                        readFaultText,
                        moreRefusalsText};
  DocumentCommands own(document, flags, beeper, prompt, settings, chooser, desktop, view, config);
  const std::string target = dir.file("gone/a.pbl");
  fillList();
  nameDocument(document, target);
  markModified(document, true);
  prompt.script.expect(Answer::Ok);

  own.save();

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].status, WriteStatus::CannotWrite);
  EXPECT_EQ(asked[0].path, target);
  EXPECT_EQ(asked[0].replace.fault, SystemFault::NotFound);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "слова приложения");
  EXPECT_EQ(shown()[0].title, target);
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, FailedSaveWithoutWordsGivenSaysItPlainly) {
  DocumentCommands own(
      document, flags, beeper, prompt, settings, chooser, desktop, view,
      DocumentConfig{
          home(), false, nullptr, damagedFileText, {}, nullptr, nullptr, &documentWords()});
  fillList();
  nameDocument(document, dir.file("gone/a.pbl"));
  prompt.script.expect(Answer::Ok);

  own.save();

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Не удалось сохранить файл.");
}

// A text Windows-1251 cannot hold: the writer refuses before touching the file.
TEST_F(DocumentCommandsTest, FailedSaveLeavesTheOldFileAsItWas) {
  const std::string path = dir.file("a.pbl");
  writeBytes(path, kTwoClips);
  add(clip("001", "v001", 0, 100, "✓ готово"));
  nameDocument(document, path);
  markModified(document, true);
  prompt.script.expect(Answer::Ok);

  commands.save();

  EXPECT_EQ(readBytes(path), kTwoClips);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, writeFailureText(writeBatchList(path, list).failure));
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_EQ(log.back(), std::string("ask ") + shown()[0].text);
  EXPECT_EQ(log[log.size() - 2], "chrome");  // the Save button is back before the message
}

// ------------------------------------------------------------------ hand-off

TEST_F(DocumentCommandsTest, HandOffOfAnUnnamedUnchangedListOnlyBeeps) {
  commands.handOff();
  EXPECT_EQ(log, (EventLog{"tone 2000/30"}));
  EXPECT_TRUE(desktop.opened.empty());
}

TEST_F(DocumentCommandsTest, HandOffOfASavedListOpensItsFile) {
  const std::string path = dir.file("a.pbl");
  writeBytes(path, kTwoClips);
  nameDocument(document, path);
  clearRecords();
  commands.handOff();
  EXPECT_EQ(log, (EventLog{"tone 2000/30", "desktop " + path, "chrome"}));
}

TEST_F(DocumentCommandsTest, HandOffOfAModifiedListAnsweredNoStartsNothing) {
  fillList();
  nameDocument(document, dir.file("a.pbl"));
  clearRecords();
  prompt.script.expect(Answer::No);

  commands.handOff();

  ASSERT_EQ(shown().size(), 1u);
  const PromptMessage& m = shown()[0];
  EXPECT_EQ(m.text, "Сохранить на диске?");
  EXPECT_EQ(m.title, "Предупреждение");
  EXPECT_EQ(m.icon, PromptIcon::Warning);
  EXPECT_EQ(m.buttons, PromptButtons::YesNo);
  EXPECT_EQ(m.defaultButton, Answer::Yes);
  EXPECT_EQ(tones(), tonesOf({beeps::command}));
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_FALSE(std::filesystem::exists(dir.file("a.pbl")));
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, HandOffAnsweredYesSavesThenOpens) {
  fillList();
  const std::string path = dir.file("a.pbl");
  nameDocument(document, path);
  clearRecords();
  prompt.script.expect(Answer::Yes);

  commands.handOff();

  EXPECT_EQ(tones(), tonesOf({beeps::command, beeps::saveCurrent}));
  ASSERT_EQ(desktop.opened, std::vector<std::string>{path});
  EXPECT_TRUE(desktop.existedWhenOpened[0]);
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(log.back(), "chrome");
}

TEST_F(DocumentCommandsTest, HandOffAnsweredYesButSaveAsCancelledStartsNothing) {
  fillList();
  prompt.script.expect(Answer::Yes);
  chooser.expect(std::nullopt);

  commands.handOff();

  EXPECT_EQ(tones(), tonesOf({beeps::command, beeps::command}));
  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, HandOffAnsweredYesButTheSaveFailsStartsNothing) {
  fillList();
  nameDocument(document, dir.file("gone/a.pbl"));
  prompt.script.expect(Answer::Yes);
  prompt.script.expect(Answer::Ok);

  commands.handOff();

  EXPECT_TRUE(desktop.opened.empty());
  EXPECT_TRUE(document.modified());
}

// ------------------------------------------------------------------ drop

struct DropCase {
  const char* meaning;
  std::vector<std::string> names;  // relative to the scratch folder
  bool allEffectsOffered;
  bool needsAllEffects;  // the Windows rule
  bool read;             // the first path was read (and the beep played)
};

class Drop : public DocumentCommandsTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, ReadsOnlyAFirstFileEndingInPbl) {
  for (const char* name : {"a.pbl", "b.pbl", "a.PBL", "notes.doc"})
    writeBytes(dir.file(name), kTwoClips);
  DocumentCommands dropTarget = make(GetParam().needsAllEffects);
  std::vector<std::string> paths;
  for (const std::string& n : GetParam().names) paths.push_back(dir.file(n));

  EXPECT_EQ(dropTarget.acceptsDropEffects(GetParam().allEffectsOffered),
            GetParam().allEffectsOffered || !GetParam().needsAllEffects);
  dropTarget.drop(paths, GetParam().allEffectsOffered);

  if (GetParam().read) {
    EXPECT_EQ(tones(), tonesOf({beeps::command}));
    EXPECT_EQ(document.documentPath(), paths.front());
    EXPECT_EQ(list.clipCount(), 2);
  } else {
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.clipCount(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCommands, Drop,
    ::testing::Values(DropCase{"batchList", {"a.pbl"}, true, false, true},
                      DropCase{"upperCaseExtensionIgnored", {"a.PBL"}, true, false, false},
                      DropCase{"otherFileIgnored", {"notes.doc"}, true, false, false},
                      DropCase{"noFileListIgnored", {}, true, false, false},
                      DropCase{"firstOfSeveralRead", {"a.pbl", "b.pbl"}, true, false, true},
                      DropCase{"onlyTheFirstCounts", {"notes.doc", "a.pbl"}, true, false, false},
                      DropCase{"fewerEffectsAcceptedHere", {"a.pbl"}, false, false, true},
                      DropCase{"windowsNeedsAllEffects", {"a.pbl"}, false, true, false},
                      DropCase{"windowsWithAllEffects", {"a.pbl"}, true, true, true}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentCommandsTest, DropOfABatchListBeepsThenReadsIt) {
  const std::string path = clipsFolder() + "two.pbl";
  writeBytes(path, kTwoClips);
  commands.drop({path}, true);
  EXPECT_EQ(log, (EventLog{"tone 2000/30", "set openpach=" + clipsFolder(), "path " + path, "grid",
                           "total Общее время: 00:00:15:12", "chrome", "chrome"}));
}

// ------------------------------------------------------------------ sound off

TEST_F(DocumentCommandsTest, WithSoundOffTheCommandsGoOnSilently) {
  flags.soundOn = 0;
  fillList();
  const std::string path = dir.file("a.pbl");
  writeBytes(path, kTwoClips);
  chooser.expect(path);
  prompt.script.expect(Answer::Yes);

  commands.saveAs();

  EXPECT_TRUE(tones().empty());
  EXPECT_EQ(document.documentPath(), path);
  EXPECT_FALSE(document.modified());
}

// ------------------------------------------------------------------ interchange formats

TEST_F(DocumentCommandsTest, SaveAsWritesABatchListEvenWhenADialogOffersAnotherType) {
  fillList();
  nameDocument(document, clipsFolder() + "day1.pbl");
  clearRecords();
  chooser.expect(clipsFolder() + "day2", clipFormatById("ale"));

  commands.saveAs();

  EXPECT_EQ(readBytes(clipsFolder() + "day2.pbl"), formatBatchList(list).value());
  EXPECT_FALSE(std::filesystem::exists(clipsFolder() + "day2.ale"));
  EXPECT_EQ(document.documentPath(), clipsFolder() + "day2.pbl");
  EXPECT_FALSE(document.modified());
  EXPECT_TRUE(shown().empty());
}

TEST_F(DocumentCommandsTest, SaveAsWithTheBatchListTypeKeepsItsNameRuleForAnyExtension) {
  fillList();
  clearRecords();
  chooser.expect(clipsFolder() + "day1.csv");

  commands.saveAs();

  EXPECT_EQ(readBytes(clipsFolder() + "day1.csv.pbl"), formatBatchList(list).value());
  EXPECT_EQ(document.documentPath(), clipsFolder() + "day1.csv.pbl");
}

TEST_F(DocumentCommandsTest, ExportTellsTheFormatsWarningsOnceInOneMessage) {
  add(clip("Кассета", "a", 0, 100));
  add(clip("Кассета", "b", 100, 200));
  clearRecords();
  const std::string path = clipsFolder() + "cut.edl";
  chooser.expect(path);
  prompt.script.expect(Answer::Ok);

  commands.exportCopy();

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].title, path);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(shown()[0].text, "Файл записан, но не всё в нём точно так, как в списке:\n" +
                                 describeExportWarning(ExportWarning::ReelShortened) +
                                 "\n«Кассета» → KASSETA");
  EXPECT_EQ(clipFormatById("edl")->importBytes(readBytes(path)).list.records(), list.records());
  EXPECT_EQ(document.documentPath(), "");
}

TEST_F(DocumentCommandsTest, ExportOntoAnExistingFileAnsweredNoWritesNothing) {
  add(clip("001", "a", 0, 100));
  const std::string path = clipsFolder() + "cut.xml";
  writeBytes(path, "old");
  clearRecords();
  chooser.expect(path);
  prompt.script.expect(Answer::No);

  commands.exportCopy();

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kReplaceText);
  EXPECT_EQ(readBytes(path), "old");
}

TEST_F(DocumentCommandsTest, OpenOfAnInterchangeFileMakesANewModifiedDocumentWithoutAPath) {
  add(clip("001", "old", 0, 100));
  nameDocument(document, clipsFolder() + "old.pbl");
  markModified(document, false);
  const std::string path = clipsFolder() + "log.csv";
  writeBytes(path, "A001,00:00:10:00,00:00:14:24,Первый,\r\nA002,00:01:00:00,00:01:00:00,x,y\r\n");
  clearRecords();
  chooser.expect(clipsFolder() + "log", clipFormatById("csv"));

  commands.open();

  EXPECT_TRUE(shown().empty());
  ASSERT_EQ(list.clipCount(), 2);
  EXPECT_EQ(list[0], clip("A001", "Первый", 250, 375));
  EXPECT_EQ(list[1], clip("A002", "x", 1500, 1501, "y"));
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(store.values["openpach"], clipsFolder());
}

TEST_F(DocumentCommandsTest, ImportListsTheRefusedLinesAndKeepsTheRest) {
  const std::string path = clipsFolder() + "log.txt";
  writeBytes(path, "A\t00:00:01:00\t00:00:01:24\ta\nB\t00:00:02:00\t00:00:01:00\tb\n");
  prompt.script.expect(Answer::Ok);

  commands.importPath(path, *clipFormatById("txt"));

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(shown()[0].text,
            "Прочитаны не все строки файла, эти клипы не взяты в список:\n"
            "Строка 2: Неправильная длина клипа «b»");
  EXPECT_EQ(list.clipCount(), 1);
}

// A list that states no rate is read at the document's: at 29.97df ";" labels are time codes,
// and a label drop-frame skips is refused naming the rate it was read at.
TEST_F(DocumentCommandsTest, ImportOfAFileWithoutARateReadsAtTheDocumentsRate) {
  ASSERT_TRUE(commands.changeRate(*frameRateByName("29.97df")));
  const std::string path = clipsFolder() + "log.txt";
  writeBytes(path, "A\t00:01:00;02\t00:01:00;09\ta\nB\t00:01:00;00\t00:01:00;05\tb\n");
  prompt.script.expect(Answer::Ok);

  commands.importPath(path, *clipFormatById("txt"));

  EXPECT_EQ(list.rate(), *frameRateByName("29.97df"));
  ASSERT_EQ(list.clipCount(), 1);
  EXPECT_EQ(list[0].inPoint(), 1800);
  EXPECT_EQ(list[0].inText(), "00:01:00;02");
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text,
            "Прочитаны не все строки файла, эти клипы не взяты в список:\n"
            "Строка 2: неверный тайм-код «00:01:00;00» (нужен ЧЧ:ММ:СС;КК при частоте 29.97df)");
}

TEST_F(DocumentCommandsTest, ImportKeepsClipsOfARepeatedNameRenamedAndSaysSoOnce) {
  const std::string path = clipsFolder() + "log.csv";
  writeBytes(path,
             "A,00:00:01:00,00:00:01:24,a\nB,00:00:02:00,00:00:01:00,b\n"
             "A,00:00:03:00,00:00:03:24,a,\"two\nlines\"\nA,00:00:05:00,00:00:05:24,a\n");
  prompt.script.expect(Answer::Ok);

  commands.importPath(path, *clipFormatById("csv"));

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Warning);
  EXPECT_EQ(shown()[0].text,
            "Прочитаны не все строки файла, эти клипы не взяты в список:\n"
            "Строка 2: Неправильная длина клипа «b»\n\n"
            "Такие имена клипов уже были в списке, эти клипы взяты под новыми именами:\n"
            "Строка 3: «a» → «a (2)»\nСтрока 5: «a» → «a (3)»\n\n"
            "Перевод строки в тексте клипа прочитан как пробел: в списке текст клипа занимает "
            "одну строку.");
  ASSERT_EQ(list.clipCount(), 3);
  EXPECT_EQ(list[1].name(), "a (2)");
  EXPECT_EQ(list[1].comment(), "two lines");
  EXPECT_EQ(list[2].name(), "a (3)");
}

TEST_F(DocumentCommandsTest, ImportKeepsACharacterWindows1251LacksWithoutAWord) {
  const std::string path = clipsFolder() + "log.csv";
  writeBytes(path, "A,00:00:01:00,00:00:01:24,Café,\xF0\x9F\x8E\xAC\n");

  commands.importPath(path, *clipFormatById("csv"));

  EXPECT_TRUE(shown().empty());
  ASSERT_EQ(list.clipCount(), 1);
  EXPECT_EQ(list[0].name(), "Café");
  EXPECT_EQ(list[0].comment(), "\xF0\x9F\x8E\xAC");
}

TEST_F(DocumentCommandsTest, ImportOfManyRefusedLinesNamesTwentyAndCountsTheRest) {
  const std::string path = clipsFolder() + "log.csv";
  std::string csv = "A,00:00:01:00,00:00:01:24,a\r\n";
  // More than an import keeps: the count still covers every refused line.
  for (int i = 0; i < 1500; ++i) csv += "x\r\n";
  writeBytes(path, csv);
  prompt.script.expect(Answer::Ok);

  commands.importPath(path, *clipFormatById("csv"));

  ASSERT_EQ(shown().size(), 1u);
  std::string want = "Прочитаны не все строки файла, эти клипы не взяты в список:";
  for (int line = 2; line <= 21; ++line)
    want += "\nСтрока " + std::to_string(line) + ": нет поля «In»";
  want += "\n… и ещё 1480 строк";
  EXPECT_EQ(shown()[0].text, want);
  EXPECT_EQ(list.clipCount(), 1);
}

TEST_F(DocumentCommandsTest, ImportOfAFileOverTheCapSaysItIsTooLargeAndChangesNothing) {
  add(clip("001", "old", 0, 100));
  markModified(document, false);
  const std::string path = clipsFolder() + "huge.csv";
  writeBytes(path, "A,00:00:01:00,00:00:01:24,a\r\n");
  std::filesystem::resize_file(path, kMaxReadBytes + 1);
  prompt.script.expect(Answer::Ok);

  commands.drop({path}, true);

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
  EXPECT_EQ(shown()[0].text,
            std::string(kDamagedText) +
                "\nФайл слишком большой: больше 256 МБ, списков такого размера не бывает.");
  EXPECT_EQ(list.clipCount(), 1);
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, ImportOfAFolderSaysItIsNoFile) {
  const std::string path = clipsFolder() + "folder.edl";
  std::filesystem::create_directories(path);
  prompt.script.expect(Answer::Ok);

  commands.drop({path}, true);

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text,
            std::string(kDamagedText) + "\nЭто не обычный файл, а папка, устройство или канал.");
}

// The words for a file refused as a whole are the application's, for an import as for an
// open: none of them is written into the commands.
TEST_F(DocumentCommandsTest, RefusedFileIsWordedByTheGivenFunctionForImportAndOpen) {
  DocumentConfig config = wordedConfig();
  config.damagedFileText = [] { return std::string("слова приложения"); };
  DocumentCommands own(document, flags, beeper, prompt, settings, chooser, desktop, view, config);
  const std::string folder = clipsFolder() + "folder.edl";
  std::filesystem::create_directories(folder);
  const std::string damaged = clipsFolder() + "damaged.pbl";
  writeBytes(damaged, kDamaged);
  prompt.script.expect(Answer::Ok);
  prompt.script.expect(Answer::Ok);

  own.drop({folder}, true);
  own.drop({damaged}, true);

  ASSERT_EQ(shown().size(), 2u);
  EXPECT_EQ(shown()[0].text,
            "слова приложения\nЭто не обычный файл, а папка, устройство или канал.");
  EXPECT_EQ(shown()[1].text,
            "слова приложения\nЭто не список Adobe Premiere (.pbl), или он испорчен.");
}

TEST_F(DocumentCommandsTest, ImportOfAFileWithoutClipsChangesNothing) {
  add(clip("001", "old", 0, 100));
  nameDocument(document, clipsFolder() + "old.pbl");
  markModified(document, false);
  const std::string path = clipsFolder() + "log.ale";
  writeBytes(path, "Heading\nFPS\t250\n");
  prompt.script.expect(Answer::Ok);

  commands.importPath(path, *clipFormatById("ale"));

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
  EXPECT_EQ(shown()[0].text,
            "В файле нет ни одного клипа, который можно прочитать.\n"
            "Строка 2: частота кадров «250» неизвестна (известны 23.976, 24, 25, 29.97, "
            "29.97df, 30, 50, 59.94, 59.94df, 60)");
  EXPECT_EQ(list.clipCount(), 1);
  EXPECT_EQ(document.documentPath(), clipsFolder() + "old.pbl");
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, DroppedInterchangeFileIsImportedAfterTheUnsavedQuestion) {
  fillList();
  const std::string path = clipsFolder() + "cut.XML";
  writeBytes(path, clipFormatById("xml")->exportList(list, "cut").bytes);
  const std::vector<ClipRecord> before(list.records().begin(), list.records().end());
  document.apply(Change::listEmptied());
  add(clip("009", "other", 0, 10));
  markModified(document, true);
  clearRecords();
  prompt.script.expect(Answer::No);

  commands.drop({path}, true);

  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, kUnsavedText);
  EXPECT_EQ(list.records(), before);
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_TRUE(document.modified());
}

// ------------------------------------------------------------------ the crash journal and a save

#ifndef _WIN32
/// The names of a list, sorted: what a new start must give back whatever order the save
/// left.
std::vector<std::string> sortedNames(const ClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.clipCount(); ++i) names.push_back(list[i].name());
  std::sort(names.begin(), names.end());
  return names;
}

/// What a new start of the program shows: a dead program's journal replayed, else the file.
std::vector<std::string> namesAfterRestart(const std::string& journals, const std::string& path) {
  if (std::optional<LeftoverJournal> leftover = findLeftoverJournal(journals)) {
    const Replayed replayed = leftover->replay();
    if (replayed.outcome == ReplayOutcome::Replayed && !replayed.damaged)
      return sortedNames(replayed.list);
    return {"(a journal that does not replay whole)"};
  }
  const ReadResult read = readBatchList(path);
  if (read.status != ReadStatus::Read) return {};
  return sortedNames(read.list);
}

struct SaveKill {
  const char* meaning;
  SaveStep step;
  bool saveAs;  // the list has no file yet: Save As names it
};

class SaveKilled : public DocumentCommandsTest, public ::testing::WithParamInterface<SaveKill> {};

TEST_P(SaveKilled, NothingShownIsLostAtTheNextStart) {
  const std::string journals = dir.file("data");
  const std::string path = dir.file("clips/list.pbl");
  writeBytes(path, kTwoClips);  // v001 and v002, saved before
  const std::vector<std::string> shown{"v001", "v002", "v003", "v004"};

  const int ended = testing::inChild([&] {
    Journal journal(document);
    if (journal.start(journals) != JournalStatus::Ok) return 2;
    DocumentConfig config = wordedConfig();
    config.onSaveStep = [&](SaveStep s) {
      if (s == GetParam().step) ::raise(SIGKILL);
    };
    DocumentCommands own(document, flags, beeper, prompt, settings, chooser, desktop, view, config);
    own.openPath(path);
    // Out of order, so the sort before the write is a change of its own.
    document.apply(Change::rowsAdded(0, {clip("000", "v004", 0, 10), clip("003", "v003", 5, 9)}));
    markModified(document, true);
    if (GetParam().saveAs) {
      nameDocument(document, "");
      chooser.expect(path);
      prompt.script.expect(Answer::Yes);  // the file is there: replaced
    }
    own.save();
    return 0;
  });
  ASSERT_EQ(ended, 128 + SIGKILL) << "the save reached its step";
  EXPECT_EQ(namesAfterRestart(journals, path), shown);
}

INSTANTIATE_TEST_SUITE_P(
    EveryStep, SaveKilled,
    ::testing::Values(SaveKill{"modifiedClearedNothingWritten", SaveStep::Begun, false},
                      SaveKill{"temporaryCreated", SaveStep::TemporaryCreated, false},
                      SaveKill{"temporaryWritten", SaveStep::TemporaryWritten, false},
                      SaveKill{"temporaryNamed", SaveStep::TemporaryNamed, false},
                      SaveKill{"fileReplacedJournalNotYetSettled", SaveStep::Replaced, false},
                      SaveKill{"saveOver", SaveStep::Settled, false},
                      SaveKill{"saveAsNothingWritten", SaveStep::Begun, true},
                      SaveKill{"saveAsTemporaryWritten", SaveStep::TemporaryWritten, true},
                      SaveKill{"saveAsOver", SaveStep::Settled, true}),
    [](const auto& info) { return std::string(info.param.meaning); });
#endif

TEST_F(DocumentCommandsTest, JournalGoesOnlyOnceTheSaveHasWritten) {
  const std::string journals = dir.file("data");
  Journal journal(document);
  ASSERT_EQ(journal.start(journals), JournalStatus::Ok);
  fillList();
  const std::string path = dir.file("a.pbl");
  nameDocument(document, path);
  std::vector<std::pair<SaveStep, bool>> seen;  // each step, and whether the journal is there
  DocumentConfig config = wordedConfig();
  config.onSaveStep = [&](SaveStep s) {
    seen.emplace_back(s, std::filesystem::exists(journal.path()));
  };
  DocumentCommands own(document, flags, beeper, prompt, settings, chooser, desktop, view, config);

  own.save();

  EXPECT_EQ(seen, (std::vector<std::pair<SaveStep, bool>>{{SaveStep::Begun, true},
                                                          {SaveStep::TemporaryCreated, true},
                                                          {SaveStep::TemporaryWritten, true},
                                                          {SaveStep::TemporaryNamed, true},
                                                          {SaveStep::Replaced, true},
                                                          {SaveStep::Settled, false}}));
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(readBytes(path), formatBatchList(list).value());
}

TEST_F(DocumentCommandsTest, FailedSaveKeepsAJournalOfTheSortedList) {
  const std::string journals = dir.file("data");
  Journal journal(document);
  ASSERT_EQ(journal.start(journals), JournalStatus::Ok);
  fillList();
  const std::string path = dir.file("missing/a.pbl");
  nameDocument(document, path);
  prompt.script.expect(Answer::Ok);

  commands.save();

  ASSERT_TRUE(document.modified());
  ASSERT_TRUE(std::filesystem::exists(journal.path()));
  const std::string copy = dir.file("copy.mjl");
  writeBytes(copy, readBytes(journal.path()));
  const Replayed replayed = replayJournal(copy);
  ASSERT_EQ(replayed.outcome, ReplayOutcome::Replayed);
  EXPECT_FALSE(replayed.damaged);
  EXPECT_EQ(replayed.list.records(), list.records()) << "the sort before the write is in it";
  EXPECT_EQ(replayed.documentPath, path);
}

#ifndef _WIN32
// A data folder where the journal cannot be written: the journal says why, a save brings
// the protection back, and the clips of a journal that stopped are never offered later.
TEST_F(DocumentCommandsTest, JournalThatCannotBeWrittenSaysWhyUntilASave) {
  const std::string journals = dir.file("data");
  const int code = testing::inChild([&] {
    Journal journal(document);
    if (journal.start(journals) != JournalStatus::Ok) return 2;
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    rlimit small = limit;
    small.rlim_cur = 64;  // the journal's first record does not fit
    ::setrlimit(RLIMIT_FSIZE, &small);
    fillList();
    const JournalFailure failure = journal.failure();
    if (failure.status != JournalStatus::CannotWrite) return 3;
    if (failure.fault != SystemFault::FileTooLarge) return 4;
    if (journalFailureText(failure) !=
        "Несохранённые клипы не будут восстановлены после сбоя программы: не удалось записать "
        "журнал восстановления в папке «" +
            journals +
            "»: превышен допустимый размер файла (код ошибки 27). Сохраняйте список на диске "
            "почаще.")
      return 5;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    nameDocument(document, dir.file("a.pbl"));
    commands.save();
    if (journal.status() != JournalStatus::Ok) return 6;
    if (!std::filesystem::is_empty(journals) && std::filesystem::exists(journal.path()))
      return 7;  // the stopped journal's old clips went with the save
    add(clip("009", "v009", 0, 25));
    markModified(document, true);
    if (!std::filesystem::exists(journal.path())) return 8;  // protected again
    return 0;
  });
  EXPECT_EQ(code, 0);
}

TEST(JournalFolder, ReadOnlyOrFullDataFolderIsTold) {
  testing::TempDir dir;
  const std::string disk = dir.file("disk");
  std::filesystem::create_directory(disk);
  const int code = testing::withOwnMounts([&] {
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) return testing::kNoMounts;
    {
      Document document;
      Journal journal(document);
      if (journal.start(disk + "/full") != JournalStatus::Ok) return 1;
      // A list that does not fit on the disk.
      std::vector<ClipRecord> clips;
      for (int i = 0; i < 2000; ++i)
        clips.push_back(ClipRecord("001", "v" + std::to_string(i), i, i + 1, repeat("к", 40)));
      ClipList big;
      if (!big.assign(std::move(clips))) return 2;
      document.apply(Change::listReplaced(std::move(big)));
      markModified(document, true);
      const JournalFailure failure = journal.failure();
      if (failure.status != JournalStatus::CannotWrite || failure.fault != SystemFault::DiskFull)
        return 3;
    }
    if (::mount(disk.c_str(), disk.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
      return testing::kNoMounts;
    Document document;
    Journal journal(document);
    if (journal.start(disk + "/full") == JournalStatus::Ok) return 4;
    const JournalFailure failure = journal.failure();
    if (failure.fault != SystemFault::ReadOnlyDisk) return 5;
    return journalFailureText(failure).find("диск только для чтения (код ошибки") !=
                   std::string::npos
               ? 0
               : 6;
  });
  if (code == testing::kNoMounts) GTEST_SKIP() << "mounting is not permitted here";
  EXPECT_EQ(code, 0);
}
#endif

TEST(JournalFolder, AFileWhereTheFolderShouldBeIsTold) {
  testing::TempDir dir;
  writeBytes(dir.file("data"), "not a folder");
  Document document;
  Journal journal(document);
  EXPECT_EQ(journal.start(dir.file("data")), JournalStatus::NoFolder);
  const JournalFailure failure = journal.failure();
  EXPECT_EQ(failure.status, JournalStatus::NoFolder);
  EXPECT_NE(failure.systemError, 0u);
  EXPECT_EQ(journalFailureText(failure).rfind(
                "Несохранённые клипы не будут восстановлены после сбоя программы: не удалось "
                "создать папку журнала восстановления «" +
                    dir.file("data") + "»: ",
                0),
            0u);
}

// ---- A read the user stopped

struct StoppedRead {
  const char* name;
  const char* file;          ///< in the clips folder
  const std::string* bytes;  ///< its content
  int cancelAt;              ///< thousandths; below 0: before the read begins
  bool throughDrop = false;  ///< dropped on the window rather than read by openPath/importPath
};

class StoppedReadTest : public DocumentCommandsTest,
                        public ::testing::WithParamInterface<StoppedRead> {};

const std::string kTwoLineCsv =
    "A001,00:00:10:00,00:00:14:24,Первый,\r\nA002,00:01:00:00,00:01:00:00,x,y\r\n";

TEST_P(StoppedReadTest, ChangesNothingAndSaysNothing) {
  testing::ScriptedLongRead longRead;
  DocumentCommands reading(
      document, flags, beeper, prompt, settings, chooser, desktop, view,
      DocumentConfig{
          home(), false, writeFailureText, damagedFileText, {}, {}, {}, &documentWords()},
      &longRead);
  const std::string path = clipsFolder() + GetParam().file;
  writeBytes(path, *GetParam().bytes);
  add(clip("001", "old", 0, 100));
  nameDocument(document, home() + "old.pbl");
  markModified(document, false);
  document.setSelectedRow(1);
  store.values["openpach"] = home();
  const std::vector<ClipRecord> before(list.records().begin(), list.records().end());
  clearRecords();
  longRead.cancelAt(GetParam().cancelAt);

  if (GetParam().throughDrop) {
    reading.drop({path}, true);
  } else if (const ClipFormat* format = clipFormatForPath(path)) {
    reading.importPath(path, *format);
  } else {
    reading.openPath(path);
  }

  EXPECT_EQ(longRead.paths, std::vector<std::string>{path});
  EXPECT_TRUE(shown().empty());
  EXPECT_EQ(list.records(), before);
  EXPECT_EQ(document.documentPath(), home() + "old.pbl");
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(document.selectedRow(), 1);
  EXPECT_EQ(store.values["openpach"], home());
  // Only the chrome put back in order, and a drop's beep.
  for (const std::string& event : log)
    EXPECT_TRUE(event == "chrome" || event.rfind("tone", 0) == 0) << event;
}

INSTANTIATE_TEST_SUITE_P(
    DocumentCommands, StoppedReadTest,
    ::testing::Values(
        StoppedRead{"batchListBeforeItIsRead", "two.pbl", &kTwoClips, -1},
        // The look at the end of the reading: a small file has no other.
        StoppedRead{"batchListAsItsClipsAreRead", "two.pbl", &kTwoClips,
                    ReadProgress::kParseFrom + 1},
        // Stopped, a damaged file is no longer told of and does not empty the document.
        StoppedRead{"damagedBatchList", "bad.pbl", &kDamaged, -1},
        StoppedRead{"importBeforeTheBytesAreRead", "log.csv", &kTwoLineCsv, -1},
        StoppedRead{"importAsItsLinesAreRead", "log.csv", &kTwoLineCsv,
                    ReadProgress::kParseFrom + 1},
        StoppedRead{"droppedBatchList", "two.pbl", &kTwoClips, -1, true},
        StoppedRead{"droppedImport", "log.csv", &kTwoLineCsv, ReadProgress::kParseFrom + 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DocumentCommandsTest, ReadsGoThroughTheLongReadAndRunToTheirEnd) {
  testing::ScriptedLongRead longRead;
  DocumentCommands reading(
      document, flags, beeper, prompt, settings, chooser, desktop, view,
      DocumentConfig{
          home(), false, writeFailureText, damagedFileText, {}, {}, {}, &documentWords()},
      &longRead);
  const std::string pbl = clipsFolder() + "two.pbl";
  const std::string csv = clipsFolder() + "log.csv";
  writeBytes(pbl, kTwoClips);
  writeBytes(csv, kTwoLineCsv);

  reading.openPath(pbl);
  EXPECT_EQ(list.clipCount(), 2);
  EXPECT_EQ(document.documentPath(), pbl);
  reading.importPath(csv, *clipFormatById("csv"));
  EXPECT_EQ(list[0].name(), "Первый");

  EXPECT_EQ(longRead.paths, (std::vector<std::string>{pbl, csv}));
  EXPECT_EQ(longRead.reached, (std::vector<int>{ReadProgress::kWhole, ReadProgress::kWhole}));
  EXPECT_TRUE(shown().empty());
}

// ------------------------------------------------------------------ undo of every command

/// What the user sees of the document.
struct Seen {
  std::vector<std::string> names;
  std::string path;
  int selected = 0;
  bool modified = false;
  friend bool operator==(const Seen&, const Seen&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Seen& s) {
    out << "{";
    for (const std::string& n : s.names) out << n << " ";
    return out << "| " << s.path << " | row " << s.selected << (s.modified ? " | modified}" : "}");
  }
};

class UndoOfCommands : public DocumentCommandsTest {
 protected:
  Seen seen() const {
    Seen s;
    for (int i = 0; i < list.clipCount(); ++i) s.names.push_back(list[i].name());
    s.path = document.documentPath();
    s.selected = document.selectedRow();
    s.modified = document.modified();
    return s;
  }
  /// A.pbl opened (v001, v002), the last row selected; where the history begins.
  void openA() {
    flags.sortOnSave = 0;
    writeBytes(clipsFolder() + "A.pbl", kTwoClips);
    commands.openPath(clipsFolder() + "A.pbl");
    document.setSelectedRow(1);
    history.clear();
  }
  /// The command, then undo and redo: each gives back the list, path and modified seen
  /// before and after it. A whole list comes back with its selection; a change of rows
  /// selects the row that changed, which undo and redo give.
  void checkUndoAndRedo(const std::function<void()>& command) {
    const Seen before = seen();
    command();
    const Seen after = seen();
    const bool wholeList = before.path != after.path || after.names.empty() || after.modified;
    auto withRow = [](Seen s, std::optional<int> row) {
      if (row) s.selected = *row;
      return s;
    };
    const std::optional<int> undone = history.undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(seen(), wholeList ? before : withRow(before, undone)) << "undone";
    EXPECT_EQ(document.selectedRow(), *undone);
    const std::optional<int> redone = history.redo();
    ASSERT_TRUE(redone);
    EXPECT_EQ(seen(), wholeList ? after : withRow(after, redone)) << "redone";
  }

  History history{document};
  TimeCodeState timeCodes;
  EditSession session{document, timeCodes, flags, beeper, prompt, &documentWords()};
};

TEST_F(UndoOfCommands, New) {
  openA();
  prompt.script.expect(Answer::No);  // the unsaved clip need not be kept
  add(clip("001", "v003", 2000, 2100));
  markModified(document, true);
  history.clear();
  checkUndoAndRedo([&] { commands.newList(); });
}

TEST_F(UndoOfCommands, OpenAndDrop) {
  openA();
  writeBytes(clipsFolder() + "B.pbl", kTwoClips);
  checkUndoAndRedo([&] { commands.openPath(clipsFolder() + "B.pbl"); });
  checkUndoAndRedo([&] { commands.drop({clipsFolder() + "A.pbl"}, true); });
}

TEST_F(UndoOfCommands, Import) {
  openA();
  writeBytes(clipsFolder() + "log.txt",
             "Tape\tIn\tOut\tName\tComment\r\n001\t00:00:10:00\t00:00:14:24\tt1\t\r\n");
  checkUndoAndRedo([&] { commands.importPath(clipsFolder() + "log.txt", *clipFormatById("txt")); });
  EXPECT_EQ(document.documentPath(), "") << "an imported list has no file";
}

TEST_F(UndoOfCommands, SaveAndSaveAsKeepTheirFileAndTellWhatIsUnsaved) {
  openA();
  add(clip("001", "v003", 2000, 2100));
  markModified(document, true);
  commands.save();
  ASSERT_FALSE(document.modified());
  ASSERT_TRUE(history.undo());  // the clip added before the save
  EXPECT_EQ(seen(), (Seen{{"v001", "v002"}, clipsFolder() + "A.pbl", 1, true}));
  ASSERT_TRUE(history.redo());  // the added clip selected
  EXPECT_EQ(seen(), (Seen{{"v001", "v002", "v003"}, clipsFolder() + "A.pbl", 2, false}));

  chooser.expect(clipsFolder() + "B.pbl");
  history.undo();
  commands.saveAs();
  EXPECT_EQ(seen(), (Seen{{"v001", "v002"}, clipsFolder() + "B.pbl", 1, false}));
  ASSERT_TRUE(history.redo());  // the save is no step: the clip undone before it comes again
  EXPECT_EQ(seen(), (Seen{{"v001", "v002", "v003"}, clipsFolder() + "B.pbl", 2, true}));
}

// Sort on save with a list in order already moves nothing: the save is no step, so the first
// undo after it brings back the deleted clip.
TEST_F(UndoOfCommands, SaveThatSortsNothingLeavesTheDeleteToUndo) {
  openA();
  add(clip("001", "v003", 3000, 3100));
  commands.save();
  history.clear();
  flags.sortOnSave = 1;
  document.setSelectedRow(0);
  ASSERT_TRUE(session.deleteClip());
  commands.save();  // v002, v003: in order already
  ASSERT_FALSE(document.modified());
  ASSERT_EQ(history.undoCount(), 1u);
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(seen(), (Seen{{"v001", "v002", "v003"}, clipsFolder() + "A.pbl", 0, true}));
}

TEST_F(UndoOfCommands, EditWrittenAsItWasChangesNothing) {
  openA();
  PanelTexts panel;
  ASSERT_EQ(session.loadRowForEdit(panel).outcome, LoadOutcome::Loaded);
  EntryInput input;
  input.reel = list[1].reel();
  input.name = list[1].name();
  input.inText = list[1].inText();
  input.outText = list[1].outText();
  EXPECT_EQ(session.commitEntry(input).outcome, CommitOutcome::Updated);
  EXPECT_FALSE(document.modified());
  EXPECT_FALSE(history.canUndo());
}

TEST_F(UndoOfCommands, SortCommitAndDelete) {
  openA();
  checkUndoAndRedo([&] {
    // v002 first, as a sort puts it: modified stays as it was.
    document.apply(Change::listReordered({1, 0}).withModified(document.modified()));
  });
  checkUndoAndRedo([&] { session.sortir(); });
  EntryInput input;
  input.reel = "001";
  input.name = "v009";
  input.inText = "00:01:00:00";
  input.outText = "00:01:10:00";
  checkUndoAndRedo([&] { ASSERT_EQ(session.commitEntry(input).outcome, CommitOutcome::Added); });
  checkUndoAndRedo([&] { ASSERT_TRUE(session.deleteClip()); });
}

// ------------------------------------------------------------------ the rate

FrameRate rateNamed(std::string_view name) {
  const std::optional<FrameRate> rate = frameRateByName(name);
  EXPECT_TRUE(rate) << name;
  return rate.value_or(kPal);
}

/// A clip at rate from its IN and OUT texts as written there.
ClipRecord clipAt(FrameRate rate, const std::string& name, std::string_view in,
                  std::string_view out) {
  const std::optional<int32_t> inPoint = readTimeCode(in, rate);
  const std::optional<int32_t> outPoint = readTimeCode(out, rate);
  EXPECT_TRUE(inPoint && outPoint) << in << " " << out << " at " << rate.name();
  return ClipRecord("001", name, inPoint.value_or(0), outPoint.value_or(0), "", rate);
}

/// text with the separator before its frames that rate writes.
std::string withSeparator(std::string text, FrameRate rate) {
  text[text.size() - 3] = frameSeparator(rate);
  return text;
}

struct RateClip {
  const char* name;
  const char* in;
  const char* out;
};

struct RateChangeRow {
  const char* meaning;
  const char* from;
  std::vector<RateClip> clips;  ///< texts at from
  const char* to;
  /// The message when the change is refused (the clips it names); empty: changed, every
  /// clip keeping its texts.
  std::string refusal;
};

class ChangeRateTable : public DocumentCommandsTest,
                        public ::testing::WithParamInterface<RateChangeRow> {};

TEST_P(ChangeRateTable, KeepsTheTextsOrRefusesNamingTheClips) {
  const RateChangeRow& row = GetParam();
  const FrameRate from = rateNamed(row.from);
  const FrameRate to = rateNamed(row.to);
  ClipList start(from);
  for (const RateClip& c : row.clips) ASSERT_TRUE(start.append(clipAt(from, c.name, c.in, c.out)));
  // An empty list at 25 is where the document starts.
  if (!(start.empty() && from == kPal)) {
    ASSERT_TRUE(document.apply(Change::listReplaced(start).withModified(false)));
  }
  settings.setRate(from);
  clearRecords();
  if (!row.refusal.empty()) prompt.script.expect(Answer::Ok);

  const bool changed = commands.changeRate(to);

  if (row.refusal.empty()) {
    EXPECT_TRUE(changed);
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(list.rate(), to);
    ASSERT_EQ(list.clipCount(), static_cast<int>(row.clips.size()));
    for (int i = 0; i < list.clipCount(); ++i) {
      EXPECT_EQ(list[i].rate(), to);
      EXPECT_EQ(list[i].inText(), withSeparator(row.clips[static_cast<size_t>(i)].in, to));
      EXPECT_EQ(list[i].outText(), withSeparator(row.clips[static_cast<size_t>(i)].out, to));
    }
    EXPECT_EQ(settings.rate(), to);
    EXPECT_EQ(store.values["rate"], std::string(row.to));
    EXPECT_EQ(document.modified(), !row.clips.empty());
  } else {
    EXPECT_FALSE(changed);
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_EQ(shown()[0].text, row.refusal);
    EXPECT_EQ(shown()[0].icon, PromptIcon::Error);
    EXPECT_EQ(list, start) << "the list stays at its rate";
    EXPECT_EQ(settings.rate(), from) << "a refused change stores no rate";
    EXPECT_FALSE(document.modified());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, ChangeRateTable,
    ::testing::Values(RateChangeRow{"From25To24KeepsTheTimeCodesAsWritten",
                                    "25",
                                    {{"v001", "00:00:10:00", "00:00:19:23"},
                                     {"v002", "00:01:00:00", "01:00:00:00"}},
                                    "24",
                                    ""},
                      RateChangeRow{"From25To2997DfKeepsALabelOfATenthMinute",
                                    "25",
                                    {{"v001", "00:10:00:00", "00:10:00:01"},
                                     {"v002", "01:00:00:00", "01:00:05:00"}},
                                    "29.97df",
                                    ""},
                      RateChangeRow{"From2997DfTo25WritesTheSameLabelsWithAColon",
                                    "29.97df",
                                    {{"v001", "00:01:00;02", "00:10:00;00"}},
                                    "25",
                                    ""},
                      RateChangeRow{
                          "From25To2997DfRefusesTheFirstFrameOfMinuteOne",
                          "25",
                          {{"v001", "00:00:10:00", "00:00:20:00"},
                           {"v002", "00:01:00:00", "00:01:10:00"}},
                          "29.97df",
                          "Частота кадров не изменена: при частоте 29.97df нет таких времён:\n"
                          "v002: 00:01:00:00 \u2013 00:01:10:00"},
                      RateChangeRow{"From30To24RefusesFramesFrom24OnNamingEachClip",
                                    "30",
                                    {{"a", "00:00:01:24", "00:00:02:00"},
                                     {"b", "00:00:01:10", "00:00:02:23"},
                                     {"c", "00:00:03:00", "00:00:04:29"}},
                                    "24",
                                    "Частота кадров не изменена: при частоте 24 нет таких времён:\n"
                                    "a: 00:00:01:24 \u2013 00:00:02:00\n"
                                    "c: 00:00:03:00 \u2013 00:00:04:29"},
                      RateChangeRow{"EmptyListChangesAtOnce", "25", {}, "59.94df", ""}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentCommandsTest, ChangeRateToTheSameRateDoesNothing) {
  add(clip("001", "v001", 250, 500));
  clearRecords();
  EXPECT_TRUE(commands.changeRate(kPal));
  EXPECT_TRUE(log.empty()) << log.front();
  EXPECT_EQ(store.values.count("rate"), 0u) << "nothing stored";
  EXPECT_FALSE(document.modified());
}

TEST_F(DocumentCommandsTest, ChangeRateIsOneChangeOfTheWholeListWithItsCaptionAtTheNewRate) {
  add(clip("001", "v001", 0, 250));  // 00:00:10:00 long
  clearRecords();
  ASSERT_TRUE(commands.changeRate(rateNamed("30")));
  // One whole list, told once; its total counted at 30 (300 frames, still ten seconds).
  EXPECT_EQ(log, (EventLog{"set rate=30", "grid", "chrome"})) << "the caption stays";
  EXPECT_EQ(document.totalTimeCaption(), "Общее время: 00:00:10:00");
  EXPECT_EQ(list[0].duration(), 300);
  EXPECT_EQ(document.totalFrames(), 300);
  EXPECT_TRUE(document.modified());
}

TEST_F(DocumentCommandsTest, ChangeRateOfAnEmptiedListKeepsItsCaptionAndItsSavedState) {
  commands.newList();
  ASSERT_EQ(view.label5, "Общее время:");
  clearRecords();
  ASSERT_TRUE(commands.changeRate(rateNamed("29.97df")));
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));
  EXPECT_EQ(document.totalTimeCaption(), "Общее время:");
  EXPECT_FALSE(document.modified()) << "no clip to lose";
}

TEST_F(DocumentCommandsTest, ChangeRateRefusalNamesTheFirstClipsAndCountsTheRest) {
  const FrameRate thirty = rateNamed("30");
  ClipList start(thirty);
  for (int i = 0; i < 25; ++i)
    ASSERT_TRUE(
        start.append(clipAt(thirty, "v" + std::to_string(i), "00:00:00:29", "00:00:01:00")));
  ASSERT_TRUE(document.apply(Change::listReplaced(start)));
  clearRecords();
  prompt.script.expect(Answer::Ok);
  EXPECT_FALSE(commands.changeRate(rateNamed("24")));
  ASSERT_EQ(shown().size(), 1u);
  const std::string& text = shown()[0].text;
  EXPECT_NE(text.find("\nv19: 00:00:00:29 \u2013 00:00:01:00\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("v20:"), std::string::npos) << text;
  EXPECT_EQ(text.substr(text.rfind('\n') + 1), "\u2026 и ещё 5 строк");
}

TEST_F(DocumentCommandsTest, NewAndOpenTakeTheRateOfTheSetting) {
  store.values["rate"] = "29.97df";
  commands.newList();
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));

  // The file's counts, read at 29.97df: 1800 is a drop-frame label, not 00:01:12:00.
  const std::string bytes = crlfLines({"[HEAD]",
                                       "signature=Rand",
                                       "Version=5",
                                       "dirOffset=16",
                                       "platform=PWIN",
                                       "[CMNT]",
                                       "",
                                       "[BREC]",
                                       "3",
                                       "1800",
                                       "0",
                                       "0",
                                       "17982",
                                       "0",
                                       "0",
                                       "0",
                                       "001",
                                       "0",
                                       "v001",
                                       "[WSTA]",
                                       "left=33",
                                       "top=37",
                                       "width=630",
                                       "height=123",
                                       "visible=1",
                                       "filler=-103"});
  writeBytes(clipsFolder() + "df.pbl", bytes);
  commands.openPath(clipsFolder() + "df.pbl");
  ASSERT_EQ(list.clipCount(), 1);
  EXPECT_EQ(list.rate(), rateNamed("29.97df"));
  EXPECT_EQ(list[0].inText(), "00:01:00;02");
  EXPECT_EQ(list[0].outText(), "00:10:00;00");
  EXPECT_EQ(list[0].durationText(), "00:08:59;28");

  // Saved again, the same counts: the same bytes.
  flags.sortOnSave = 0;
  markModified(document, true);
  commands.save();
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(readBytes(clipsFolder() + "df.pbl"), bytes);

  // A file without clips, and a drop, are at the setting's rate too.
  store.values["rate"] = "24";
  writeBytes(clipsFolder() + "none.pbl", kNoClips);
  commands.openPath(clipsFolder() + "none.pbl");
  EXPECT_EQ(list.rate(), rateNamed("24"));
  store.values["rate"] = "50";
  commands.drop({clipsFolder() + "df.pbl"}, true);
  EXPECT_EQ(list.rate(), rateNamed("50"));
  EXPECT_EQ(list[0].inText(), "00:00:36:00");
}

TEST_F(DocumentCommandsTest, ARateSettingThatNamesNoRateReadsAs25) {
  for (const char* text : {"", "29,97", "29.97 DF", "25.0", " 25", "df"}) {
    store.values["rate"] = text;
    EXPECT_EQ(settings.rate(), kPal) << text;
    commands.newList();
    EXPECT_EQ(list.rate(), kPal) << text;
  }
}

// A change of rate is one step: undo gives the list back at its old rate with the old
// counts, redo the re-made list; the selection and modified follow as for any whole list.
TEST_F(UndoOfCommands, ChangeRate) {
  openA();
  const ClipList before = list;
  checkUndoAndRedo([&] { ASSERT_TRUE(commands.changeRate(rateNamed("24"))); });
  EXPECT_EQ(list.rate(), rateNamed("24"));
  EXPECT_EQ(list[0].inText(), "00:00:10:00");
  ASSERT_TRUE(history.undo());
  EXPECT_EQ(list, before) << "the old counts at the old rate";
  EXPECT_EQ(document.selectedRow(), 1);
  EXPECT_FALSE(document.modified());
  ASSERT_TRUE(history.redo());
  EXPECT_EQ(list.rate(), rateNamed("24"));
  EXPECT_EQ(list[0].inPoint(), 240);
  EXPECT_TRUE(document.modified());
}

}  // namespace
}  // namespace marnock
