#include <document/editsession.h>
#include <gtest/gtest.h>
#include <messages/failuretexts.h>
#include <scriptedprompt.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace marnock {
namespace {

using testing::ScriptedPrompt;

/// Table rows print as their meaning.
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.meaning, out) {
  return out << row.meaning;
}

const char* const kNameExists = "Такое имя клипа уже сушествует";
const char* const kListFull = "Список заполнен: в нём уже 32767 клипов";
const char* const kRowGone = "Редактируемая строка больше не существует. Изменения не сохранены.";
const char* const kTimeOutOfRange =
    "Точка IN или OUT этого клипа не меньше 25:00:00:00 и не помещается в поле Time Code. "
    "Такой клип нельзя редактировать, только удалить.";
const char* const kBadLength = "Неправильная длина клипа";
const char* const kShort = "Длина клипа меньше 2 секунд, Продолжить?";

ClipRecord clip(const std::string& name, int32_t in, int32_t out, const std::string& reel = "001",
                const std::string& comment = "") {
  return ClipRecord(reel, name, in, out, comment);
}

std::vector<std::string> namesOf(const ClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.clipCount(); ++i) names.push_back(list[i].name());
  return names;
}

/// The panel as typed: reel 001, IN 00:00:10:00, OUT 00:00:20:00.
EntryInput typed(const std::string& name, const std::string& in = "00:00:10:00",
                 const std::string& out = "00:00:20:00") {
  EntryInput input;
  input.reel = "001";
  input.name = name;
  input.inText = in;
  input.outText = out;
  return input;
}

/// What the panel showed before a row was loaded.
const PanelTexts kPanel{"R9", "next", "00:10:00:00", "**:**:**:**", "заметка", true};

/// A document of three clips (a and c on reel 001, b on reel 000, so a sort moves them)
/// and a session on it, with recorded tones and scripted answers.
class EditSessionTest : public ::testing::Test {
 protected:
  EditSessionTest() {
    EXPECT_TRUE(document.apply(
        Change::rowsAdded(0, {clip("a", 250, 500, "001", "с комментарием"),
                              clip("b", 1000, 1500, "000"), clip("c", 100, 200, "001")})));
  }

  void TearDown() override {
    EXPECT_TRUE(prompt.unexpected.empty()) << "unexpected message: " << prompt.unexpected[0].text;
    EXPECT_EQ(prompt.pending(), 0u) << "a scripted answer was never asked for";
  }

  std::vector<std::string> messages() const {
    std::vector<std::string> texts;
    for (const PromptMessage& m : prompt.shown) texts.push_back(m.text);
    return texts;
  }
  std::vector<Tone> takeTones() {
    std::vector<Tone> played = tones.played;
    tones.played.clear();
    return played;
  }
  static std::vector<Tone> tonesOf(std::initializer_list<BeepPattern> patterns) {
    std::vector<Tone> all;
    for (BeepPattern p : patterns) {
      const std::vector<Tone> t = beepPatternTones(p);
      all.insert(all.end(), t.begin(), t.end());
    }
    return all;
  }
  /// Loads row into the panel as a double click would.
  RowLoad load(int row) {
    document.setSelectedRow(static_cast<int16_t>(row));
    return session.loadRowForEdit(kPanel);
  }

  Document document;
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper{tones, flags};
  ScriptedPrompt prompt;
  EditSession session{document, timeCodes, flags, beeper, prompt, &documentWords()};
};

// ------------------------------------------------------------------ a new clip

struct AddCase {
  const char* meaning;
  uint8_t autoIncrement;
  std::string name;
  std::string nextName;
};

class CommitNewClip : public EditSessionTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(CommitNewClip, AppendsAndReadiesThePanelForTheNext) {
  flags.autoIncrement = GetParam().autoIncrement;
  document.setSelectedRow(0);
  markModified(document, false);

  const CommitResult result = session.commitEntry(typed(GetParam().name));

  EXPECT_EQ(result.outcome, CommitOutcome::Added);
  ASSERT_EQ(document.list().clipCount(), 4);
  const ClipRecord& added = document.list()[3];
  EXPECT_EQ(added, clip(GetParam().name, 250, 500));
  EXPECT_EQ(result.next.name, GetParam().nextName);
  EXPECT_EQ(result.next.in, "00:00:20:00");  // the next clip goes on from this OUT
  EXPECT_EQ(result.next.out, "**:**:**:**");
  EXPECT_EQ(document.selectedRow(), 3);
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.totalTimeCaption(), "Общее время: 00:00:44:00");
  EXPECT_TRUE(takeTones().empty());
  EXPECT_TRUE(prompt.shown.empty());
  EXPECT_EQ(session.focusAfterEntry(),
            GetParam().autoIncrement != 0 ? FocusTarget::InBox : FocusTarget::NameBox);
}

INSTANTIATE_TEST_SUITE_P(EditSession, CommitNewClip,
                         ::testing::Values(AddCase{"nameCountsUp", 1, "v009", "v010"},
                                           AddCase{"nameKeptWithoutIncrement", 0, "v009", "v009"},
                                           AddCase{"nameGainsADigit", 1, "clip", "clip1"}),
                         [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(EditSessionTest, CommitAddsOrSubtractsTheOffsetsAsTheSessionsSignsSay) {
  EntryInput input = typed("v1", "00:00:10:00", "00:01:00:00");
  input.inOffsetOn = true;
  input.inPlusText = "00:00:20:00";
  input.outOffsetOn = true;
  input.outPlusText = "00:00:05:00";
  // What the caller puts here does not count: the signs are the session's.
  input.inOffsetPlus = false;
  input.outOffsetPlus = true;
  session.flipInSign();  // IN:+, OUT stays OUT:-
  EXPECT_TRUE(session.inOffsetPlus());
  EXPECT_FALSE(session.outOffsetPlus());

  ASSERT_EQ(session.commitEntry(input).outcome, CommitOutcome::Added);
  EXPECT_EQ(document.list()[3].inText(), "00:00:30:00");   // 10 s + 20 s
  EXPECT_EQ(document.list()[3].outText(), "00:00:55:00");  // 60 s - 5 s
}

// ------------------------------------------------------------------ refusals

struct RefusedCase {
  const char* meaning;
  EntryInput input;
  std::vector<Answer> answers;
  std::string message;
  FocusTarget focus;
};

class RefusedCommit : public EditSessionTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedCommit, ChangesNothingAndSaysWhereToGo) {
  for (Answer a : GetParam().answers) prompt.expect(a);
  document.setSelectedRow(1);
  markModified(document, false);

  const CommitResult result = session.commitEntry(GetParam().input);

  EXPECT_EQ(result.outcome, CommitOutcome::Refused);
  EXPECT_EQ(result.focus, GetParam().focus);
  EXPECT_EQ(messages(), std::vector<std::string>{GetParam().message});
  EXPECT_EQ(takeTones(), tonesOf({beeps::warning}));
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(document.selectedRow(), 1);
  EXPECT_FALSE(document.modified());
}

INSTANTIATE_TEST_SUITE_P(
    EditSession, RefusedCommit,
    ::testing::Values(
        RefusedCase{"repeatedName", typed("b"), {Answer::Ok}, kNameExists, FocusTarget::None},
        // The blank record after the last clip has an empty name.
        RefusedCase{"emptyName", typed(""), {Answer::Ok}, kNameExists, FocusTarget::None},
        RefusedCase{"outBeforeIn",
                    typed("v1", "00:00:20:00", "00:00:10:00"),
                    {Answer::Ok},
                    kBadLength,
                    FocusTarget::InBox},
        RefusedCase{"shortClipAnsweredNo",
                    typed("v1", "00:00:10:00", "00:00:10:00"),
                    {Answer::No},
                    kShort,
                    FocusTarget::InBox}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(EditSessionFullList, RefusesTheClipAfter32767) {
  Document document;
  std::vector<ClipRecord> clips;
  for (int i = 0; i < kMaxClips; ++i)
    clips.push_back(clip(std::string("c").append(std::to_string(i)), 0, 50));
  ASSERT_TRUE(document.apply(Change::rowsAdded(0, std::move(clips))));
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper(tones, flags);
  ScriptedPrompt prompt;
  prompt.expect(Answer::Ok);
  EditSession session(document, timeCodes, flags, beeper, prompt, &documentWords());

  EXPECT_EQ(session.commitEntry(typed("new")).outcome, CommitOutcome::Refused);
  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kListFull);
  EXPECT_EQ(document.list().clipCount(), kMaxClips);
}

// ------------------------------------------------------------------ edit mode

TEST_F(EditSessionTest, LoadShowsTheRowAndSavesThePanel) {
  const RowLoad loaded = load(0);
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.shown,
            (PanelTexts{"001", "a", "00:00:10:00", "00:00:20:00", "с комментарием", true}));
  EXPECT_TRUE(session.editing());
  EXPECT_EQ(session.editedRow(), 0);
  EXPECT_EQ(session.savedPanel(), kPanel);
  EXPECT_EQ(takeTones(), tonesOf({beeps::command}));

  // A row without a comment switches Log Comment off.
  ASSERT_TRUE(session.cancelEdit());
  EXPECT_FALSE(load(1).shown.logComment);
}

struct NoLoadCase {
  const char* meaning;
  int row;
  LoadOutcome outcome;
};

class LoadRefused : public EditSessionTest, public ::testing::WithParamInterface<NoLoadCase> {};

TEST_P(LoadRefused, LeavesEntryModeSilently) {
  EXPECT_EQ(load(GetParam().row).outcome, GetParam().outcome);
  EXPECT_FALSE(session.editing());
  EXPECT_EQ(session.editedRow(), -1);
  EXPECT_TRUE(takeTones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    EditSession, LoadRefused,
    ::testing::Values(NoLoadCase{"marginBelowTheRows", 3, LoadOutcome::NoClip},
                      NoLoadCase{"afterTheLastClipWasDeleted", -1, LoadOutcome::NoClip},
                      NoLoadCase{"pastAShorterList", 200, LoadOutcome::NoClip}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(EditSessionTest, SecondLoadKeepsThePanelOfTheFirst) {
  load(0);
  takeTones();
  const PanelTexts other{"X", "y", "", "", "", false};
  document.setSelectedRow(1);
  EXPECT_EQ(session.loadRowForEdit(other).outcome, LoadOutcome::AlreadyEditing);
  EXPECT_EQ(session.savedPanel(), kPanel);
  EXPECT_EQ(session.editedRow(), 0);
  EXPECT_TRUE(takeTones().empty());
}

// A row at or past 25:00:00:00 (the offsets make one, a file may hold one up to 255 hours)
// cannot be shown by the boxes: loading it would show other times, and the commit would
// write them over the row's own.
struct LateCase {
  const char* meaning;
  int32_t in;
  int32_t out;
};

class RowTimeNoBoxCanShow : public EditSessionTest,
                            public ::testing::WithParamInterface<LateCase> {};

TEST_P(RowTimeNoBoxCanShow, IsNotLoadedAndStaysAsItWas) {
  const ClipRecord late = clip("late", GetParam().in, GetParam().out);
  ASSERT_TRUE(document.apply(Change::rowsAdded(3, {late})));
  prompt.expect(Answer::Ok);

  EXPECT_EQ(load(3).outcome, LoadOutcome::TimeOutOfRange);

  ASSERT_EQ(prompt.shown.size(), 1u);
  EXPECT_EQ(prompt.shown[0].text, kTimeOutOfRange);
  EXPECT_EQ(prompt.shown[0].title, "Ошибка");
  EXPECT_EQ(prompt.shown[0].icon, PromptIcon::Error);
  EXPECT_EQ(takeTones(), tonesOf({beeps::warning}));
  EXPECT_FALSE(session.editing());
  // The next commit is a new clip; the late row keeps its times.
  EXPECT_EQ(session.commitEntry(typed("v1")).outcome, CommitOutcome::Added);
  EXPECT_EQ(document.list()[3], late);
}

INSTANTIATE_TEST_SUITE_P(EditSession, RowTimeNoBoxCanShow,
                         ::testing::Values(LateCase{"outAt25Hours", 2249000, 2250000},
                                           LateCase{"inAndOutAt25Hours", 2250000, 2250000},
                                           LateCase{"fromAFileAt30Hours", 2700000, 2700250}),
                         [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(EditSessionTest, RowJustBelow25HoursLoads) {
  ASSERT_TRUE(document.apply(Change::rowsAdded(3, {clip("edge", 2249000, 2249999)})));
  const RowLoad loaded = load(3);
  EXPECT_EQ(loaded.outcome, LoadOutcome::Loaded);
  EXPECT_EQ(loaded.shown.out, "24:59:59:24");
}

TEST_F(EditSessionTest, CommittedEditWritesTheRowAndGivesThePanelBack) {
  load(1);
  markModified(document, false);
  takeTones();

  EntryInput input = typed("b2", "00:00:40:00", "00:02:00:00");
  const CommitResult result = session.commitEntry(input);

  EXPECT_EQ(result.outcome, CommitOutcome::Updated);
  EXPECT_EQ(result.restored, kPanel);
  EXPECT_FALSE(session.editing());
  EXPECT_EQ(session.editedRow(), -1);
  EXPECT_EQ(document.list()[1], clip("b2", 1000, 3000));
  EXPECT_EQ(document.list().clipCount(), 3);  // the row keeps its place
  EXPECT_EQ(document.selectedRow(), 1);
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(document.totalTimeCaption(), "Общее время: 00:01:34:00");
  EXPECT_TRUE(takeTones().empty());
}

TEST_F(EditSessionTest, EditKeepsItsOwnNameAndLosesACommentWithLogCommentOff) {
  load(0);
  EntryInput input = typed("a", "00:00:10:00", "00:00:20:00");
  EXPECT_EQ(session.commitEntry(input).outcome, CommitOutcome::Updated);
  EXPECT_EQ(document.list()[0].comment(), "");
  EXPECT_TRUE(prompt.shown.empty());
}

TEST_F(EditSessionTest, ANewClipTakesTheMediaFileOfTheInput) {
  EntryInput input = typed("d");
  input.mediaFile = "/media/A001.mov";
  EXPECT_EQ(session.commitEntry(input).outcome, CommitOutcome::Added);
  EXPECT_EQ(document.list()[3].mediaFile(), "/media/A001.mov");
}

TEST_F(EditSessionTest, AnEditedRowKeepsItsMediaFileWhateverTheInputSays) {
  ASSERT_TRUE(document.apply(
      Change::rowReplaced(1, ClipRecord("000", "b", 1000, 1500, "", kPal, "/media/B.mov"))));
  for (const std::string& given : {std::string{}, std::string{"/media/other.mov"}}) {
    load(1);
    EntryInput input = typed("b", "00:00:40:00", "00:02:00:00");
    input.mediaFile = given;
    ASSERT_EQ(session.commitEntry(input).outcome, CommitOutcome::Updated) << given;
    EXPECT_EQ(document.list()[1].mediaFile(), "/media/B.mov") << given;
    EXPECT_EQ(document.list()[1].inPoint(), 1000) << given;
  }
}

TEST_F(EditSessionTest, RefusedEditStaysInEditMode) {
  load(1);
  markModified(document, false);
  prompt.expect(Answer::Ok);
  const CommitResult clash = session.commitEntry(typed("a"));  // another clip's name
  EXPECT_EQ(clash.outcome, CommitOutcome::Refused);
  EXPECT_EQ(clash.focus, FocusTarget::NameBox);
  EXPECT_TRUE(session.editing());

  prompt.expect(Answer::Ok);
  const CommitResult check = session.commitEntry(typed("b", "00:00:20:00", "00:00:01:00"));
  EXPECT_EQ(check.outcome, CommitOutcome::Refused);
  EXPECT_EQ(check.focus, FocusTarget::InBox);
  EXPECT_TRUE(session.editing());
  EXPECT_EQ(messages(), (std::vector<std::string>{kNameExists, kBadLength}));
  EXPECT_EQ(document.list()[1].name(), "b");
  EXPECT_FALSE(document.modified());

  // Cancelled then: the panel of before, nothing written.
  EXPECT_EQ(session.cancelEdit(), std::optional<PanelTexts>(kPanel));
  EXPECT_FALSE(session.editing());
  EXPECT_FALSE(document.modified());
}

TEST_F(EditSessionTest, CancelOutsideEditModeGivesNothing) {
  EXPECT_EQ(session.cancelEdit(), std::nullopt);
  EXPECT_TRUE(takeTones().empty());
}

// ------------------------------------------------------------------ following the clip

struct FollowCase {
  const char* meaning;
  int loaded;           // the row loaded before the change
  Change (*change)();   // what happened to the list meanwhile
  int rowAfter;         // where the clip stands then; -1: gone
  std::string written;  // the name of the row the commit writes
};

class EditedClipFollowed : public EditSessionTest,
                           public ::testing::WithParamInterface<FollowCase> {};

TEST_P(EditedClipFollowed, ThroughEveryChangeOfTheList) {
  load(GetParam().loaded);
  ASSERT_TRUE(document.apply(GetParam().change()));

  EXPECT_EQ(session.editedRow(), GetParam().rowAfter);
  if (GetParam().rowAfter < 0) {
    prompt.expect(Answer::Ok);
    const std::vector<std::string> before = namesOf(document.list());
    const CommitResult result = session.commitEntry(typed("edited"));
    EXPECT_EQ(result.outcome, CommitOutcome::RowGone);
    EXPECT_EQ(result.restored, kPanel);
    EXPECT_FALSE(session.editing());
    EXPECT_EQ(messages(), std::vector<std::string>{kRowGone});
    EXPECT_EQ(namesOf(document.list()), before);
    return;
  }
  // The selection follows: the edited row is the selected one.
  EXPECT_EQ(document.selectedRow(), GetParam().rowAfter);
  EXPECT_EQ(document.list()[GetParam().rowAfter].name(), GetParam().written);
  EXPECT_EQ(session.commitEntry(typed("edited")).outcome, CommitOutcome::Updated);
  EXPECT_EQ(document.list()[GetParam().rowAfter].name(), "edited");
}

ClipList reopened() {
  ClipList list;
  list.append(clip("x", 0, 50));
  list.append(clip("b", 1000, 1500, "000"));
  return list;
}

INSTANTIATE_TEST_SUITE_P(
    EditSession, EditedClipFollowed,
    ::testing::Values(
        FollowCase{"sortMovesIt", 1,
                   [] {
                     return Change::listReordered({1, 0, 2});
                   },
                   0, "b"},
        FollowCase{"sortMovesItDown", 2,
                   [] {
                     return Change::listReordered({1, 2, 0});
                   },
                   1, "c"},
        FollowCase{"rowsAddedBefore", 1, [] { return Change::rowsAdded(0, {clip("z", 0, 9)}); }, 2,
                   "b"},
        FollowCase{"rowsAddedAfter", 1, [] { return Change::rowsAdded(3, {clip("z", 0, 9)}); }, 1,
                   "b"},
        FollowCase{"rowRemovedBefore", 2, [] { return Change::rowsRemoved(0); }, 1, "c"},
        FollowCase{"itsRowRemoved", 1, [] { return Change::rowsRemoved(1); }, -1, ""},
        FollowCase{"sameFileOpenedAgain", 1, [] { return Change::listReplaced(reopened()); }, 1,
                   "b"},
        FollowCase{"otherFileOpened", 1, [] { return Change::listReplaced(ClipList{}); }, -1, ""},
        FollowCase{"newList", 0, [] { return Change::listEmptied(); }, -1, ""}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(EditSessionTest, SortBeepsAndFollowsTheEditedClip) {
  load(1);  // b, on reel 000, sorts first
  takeTones();
  markModified(document, false);
  session.sortir();
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(takeTones(), tonesOf({beeps::command}));
  EXPECT_EQ(document.selectedRow(), 0);
  EXPECT_EQ(session.editedRow(), 0);
  EXPECT_FALSE(document.modified());
}

TEST_F(EditSessionTest, SortOutsideEditModeKeepsTheSelectedRowNumber) {
  document.setSelectedRow(2);
  session.sortir();
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"b", "c", "a"}));
  EXPECT_EQ(document.selectedRow(), 2);
}

TEST(EditSessionShortList, SortOfFewerThanTwoClipsOnlyBeeps) {
  Document document;
  ASSERT_TRUE(document.apply(Change::rowsAdded(0, {clip("a", 0, 50)})));
  int told = 0;
  struct Counter final : DocumentObserver {
    int& told;
    explicit Counter(int& t) : told(t) {}
    void listChanged(const ListChanged&) override { ++told; }
  } counter{told};
  document.addObserver(counter);
  TimeCodeState timeCodes;
  Flags flags;
  ToneRecorder tones;
  Beeper beeper(tones, flags);
  ScriptedPrompt prompt;
  EditSession session(document, timeCodes, flags, beeper, prompt, &documentWords());
  session.sortir();
  EXPECT_EQ(told, 0);
  EXPECT_EQ(tones.played.size(), 1u);
  document.removeObserver(counter);
}

// ------------------------------------------------------------------ delete

struct DeleteCase {
  const char* meaning;
  int selected;
  std::vector<std::string> left;
  int selectedAfter;
  bool deleted;
};

class DeleteClip : public EditSessionTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteClip, RemovesTheSelectedRow) {
  document.setSelectedRow(static_cast<int16_t>(GetParam().selected));
  markModified(document, false);

  EXPECT_EQ(session.deleteClip(), GetParam().deleted);

  EXPECT_EQ(takeTones(), tonesOf({beeps::command}));
  EXPECT_EQ(namesOf(document.list()), GetParam().left);
  EXPECT_EQ(document.selectedRow(), GetParam().selectedAfter);
  EXPECT_EQ(document.modified(), GetParam().deleted);
  EXPECT_EQ(document.list().records().back(), ClipRecord{});
}

INSTANTIATE_TEST_SUITE_P(
    EditSession, DeleteClip,
    ::testing::Values(DeleteCase{"firstRowTheNextTakesItsPlace", 0, {"b", "c"}, 0, true},
                      DeleteCase{"middleRowSelectionStays", 1, {"a", "c"}, 1, true},
                      DeleteCase{"lastRowSelectionMovesUp", 2, {"a", "b"}, 1, true},
                      DeleteCase{"marginBelowTheRowsDeletesNothing", 3, {"a", "b", "c"}, 3, false},
                      DeleteCase{"noSelectionDeletesNothing", -1, {"a", "b", "c"}, -1, false}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(EditSessionTest, DeletingEveryClipLeavesNoSelection) {
  document.setSelectedRow(0);
  while (session.deleteClip()) {
  }
  EXPECT_EQ(document.list().clipCount(), 0);
  EXPECT_EQ(document.selectedRow(), -1);
  EXPECT_EQ(document.totalTimeCaption(), "Общее время: ");
  EXPECT_TRUE(document.modified());
}

// ------------------------------------------------------------------ IN + DUR

struct DurationCase {
  const char* meaning;
  std::string in;
  std::string duration;
  std::optional<std::string> out;
};

class OutFromDuration : public EditSessionTest,
                        public ::testing::WithParamInterface<DurationCase> {};

TEST_P(OutFromDuration, IsInPlusDurBelow25Hours) {
  EXPECT_EQ(session.outFromDuration(GetParam().in, GetParam().duration), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(
    EditSession, OutFromDuration,
    ::testing::Values(
        DurationCase{"tenPlusFive", "00:00:10:00", "00:00:05:00", "00:00:15:00"},
        DurationCase{"oneHourPlusTen", "01:00:00:00", "00:00:10:00", "01:00:10:00"},
        DurationCase{"starsCountAsNoughts", "01:**:**:**", "**:**:05:**", "01:00:05:00"},
        DurationCase{"lastFrameOfTheDay", "24:59:59:00", "00:00:00:24", "24:59:59:24"},
        DurationCase{"sumAt25HoursLeavesOut", "24:59:59:00", "00:00:01:00", std::nullopt},
        DurationCase{"sumPast25HoursLeavesOut", "24:59:59:00", "00:00:02:00", std::nullopt}),
    [](const auto& info) { return std::string(info.param.meaning); });

// ---- the list's rate -----------------------------------------------------------------

struct RateEntryCase {
  const char* meaning;
  const char* rate;
  const char* in;
  const char* duration;
  std::optional<std::string> out;  ///< IN + DUR at the rate; nothing past 25:00:00:00
};

class EditSessionAtARate : public EditSessionTest,
                           public ::testing::WithParamInterface<RateEntryCase> {
 protected:
  FrameRate rate() const { return frameRateByName(GetParam().rate).value_or(kPal); }
  void SetUp() override { ASSERT_TRUE(document.apply(Change::listEmptied(rate()))); }
};

TEST_P(EditSessionAtARate, InPlusDurIsCountedAtTheListsRate) {
  EXPECT_EQ(session.outFromDuration(GetParam().in, GetParam().duration), GetParam().out);
}

TEST_P(EditSessionAtARate, ACommitMakesTheClipAtTheListsRate) {
  if (!GetParam().out) return;  // IN + DUR gave no OUT: nothing to commit
  // Under two seconds at the rate the clip check asks first.
  const int32_t frames = readTimeCode(*GetParam().out, rate()).value_or(0) -
                         readTimeCode(GetParam().in, rate()).value_or(0);
  if (frames < 2 * rate().timebase()) prompt.expect(Answer::Yes);
  const CommitResult result = session.commitEntry(typed("r", GetParam().in, *GetParam().out));
  ASSERT_EQ(result.outcome, CommitOutcome::Added);
  ASSERT_EQ(document.list().clipCount(), 1);
  const ClipRecord& made = document.list()[0];
  EXPECT_EQ(made.rate(), rate());
  EXPECT_EQ(made.inText(), GetParam().in);
  EXPECT_EQ(made.outText(), *GetParam().out);
  EXPECT_EQ(result.next.in, *GetParam().out);
  EXPECT_EQ(result.next.out, emptyMask(rate()));
}

INSTANTIATE_TEST_SUITE_P(
    Rates, EditSessionAtARate,
    ::testing::Values(RateEntryCase{"At25AsAlways", "25", "00:00:10:00", "00:00:05:00",
                                    "00:00:15:00"},
                      RateEntryCase{"At24TheSecondHas24Frames", "24", "00:00:10:20", "00:00:00:04",
                                    "00:00:11:00"},
                      RateEntryCase{"At2997DfTheMinuteSkipsTwoLabels", "29.97df", "00:00:59;29",
                                    "00:00:00;01", "00:01:00;02"},
                      RateEntryCase{"At5994DfTheHourIsItsCount", "59.94df", "00:59:59;59",
                                    "00:00:00;01", "01:00:00;00"},
                      RateEntryCase{"At60The25HourLimitIsItsOwn", "60", "24:59:59:00",
                                    "00:00:00:59", "24:59:59:59"},
                      RateEntryCase{"At60Reaching25HoursLeavesOut", "60", "24:59:59:00",
                                    "00:00:01:00", std::nullopt}),
    [](const auto& info) { return std::string(info.param.meaning); });

// A clip past 25:00:00:00 at the list's rate cannot be loaded; at 60 that is 5,400,000
// frames, which at 25 would be 60 hours.
TEST_F(EditSessionTest, LoadingForEditStopsAt25HoursAtTheListsRate) {
  const FrameRate sixty = FrameRate(FrameRate::Id::Fps60);
  ClipList list(sixty);
  list.append(ClipRecord("001", "long", 2250000, 2250100, "", sixty));  // 10:25:00:00 at 60
  list.append(ClipRecord("001", "past", 5400000, 5400100, "", sixty));  // 25:00:00:00 at 60
  ASSERT_TRUE(document.apply(Change::listReplaced(list)));
  document.setSelectedRow(0);
  EXPECT_EQ(session.loadRowForEdit(kPanel).outcome, LoadOutcome::Loaded);
  session.cancelEdit();
  document.setSelectedRow(1);
  prompt.expect(Answer::Ok);
  EXPECT_EQ(session.loadRowForEdit(kPanel).outcome, LoadOutcome::TimeOutOfRange);
}

}  // namespace
}  // namespace marnock
