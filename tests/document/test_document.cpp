#include <document/document.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace marnock {
namespace {

/// Table rows print as their meaning.
template <typename Row>
auto operator<<(std::ostream& out, const Row& row) -> decltype(row.meaning, out) {
  return out << row.meaning;
}

/// A clip named name on reel, IN at in and 2 seconds long unless given.
ClipRecord clip(const std::string& name, int32_t in = 0, int32_t duration = 50,
                const std::string& reel = "001") {
  return ClipRecord(reel, name, in, in + duration, "");
}

std::vector<std::string> namesOf(const ClipList& list) {
  std::vector<std::string> names;
  for (int i = 0; i < list.clipCount(); ++i) names.push_back(list[i].name());
  return names;
}

ClipList listOf(const std::vector<std::string>& names) {
  ClipList list;
  for (const std::string& name : names) list.append(clip(name));
  return list;
}

/// What an observer was told, in order, as text: "list RowsAdded 2+1", "path", ...
class Recorder final : public DocumentObserver {
 public:
  explicit Recorder(Document& document) : document_(document) { document_.addObserver(*this); }
  ~Recorder() override { document_.removeObserver(*this); }

  void listChanged(const ListChanged& changed) override {
    static const char* const kKinds[] = {"RowsAdded", "RowReplaced", "RowsRemoved", "ListReplaced",
                                         "ListReordered"};
    std::string line = std::string("list ") + kKinds[static_cast<int>(changed.kind)] + " " +
                       std::to_string(changed.row) + "+" + std::to_string(changed.count);
    if (changed.emptied) line += " emptied";
    told.push_back(line);
    order.assign(changed.order.begin(), changed.order.end());
    // What the observer sees of the document at that moment.
    namesWhenTold = namesOf(document_.list());
    undoKind = changed.undo.kind();
  }
  void documentPathChanged() override { told.push_back("path " + document_.documentPath()); }
  void modifiedChanged() override {
    told.push_back(document_.modified() ? "modified" : "unmodified");
  }
  void selectedRowChanged() override {
    told.push_back("row " + std::to_string(document_.selectedRow()));
  }

  std::vector<std::string> told;
  std::vector<int> order;
  std::vector<std::string> namesWhenTold;
  ChangeKind undoKind = ChangeKind::ListReplaced;

 private:
  Document& document_;
};

/// A document holding a, b, c, d (durations 50, 60, 70, 80 frames) and a recorder that
/// has heard nothing yet.
class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    EXPECT_TRUE(document.apply(Change::rowsAdded(0, {clip("a", 0, 50), clip("b", 100, 60, "002"),
                                                     clip("c", 200, 70), clip("d", 50, 80, "000")})
                                   .withModified(false)));
    recorder.told.clear();
  }

  Document document;
  Recorder recorder{document};
};

// ------------------------------------------------------------------ each kind of change

struct ChangeCase {
  const char* meaning;
  Change (*make)();
  std::vector<std::string> names;  // the list after the change
  std::string told;                // what the observer heard
  ChangeKind undoKind;
};

class EachChange : public DocumentTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(EachChange, IsAppliedToldOnceAndUndoneByItsUndo) {
  const std::vector<std::string> before = namesOf(document.list());
  const int64_t totalBefore = document.totalFrames();
  std::vector<Change> undos;
  struct UndoKeeper final : DocumentObserver {
    std::vector<Change>& kept;
    explicit UndoKeeper(std::vector<Change>& k) : kept(k) {}
    void listChanged(const ListChanged& changed) override { kept.push_back(changed.undo); }
  } keeper{undos};
  document.addObserver(keeper);

  ASSERT_TRUE(document.apply(GetParam().make()));

  EXPECT_EQ(namesOf(document.list()), GetParam().names);
  // A change of the list leaves the document unsaved, told after the list.
  EXPECT_EQ(recorder.told, (std::vector<std::string>{GetParam().told, "modified"}));
  // Observers are told once the document holds the new list.
  EXPECT_EQ(recorder.namesWhenTold, GetParam().names);
  EXPECT_EQ(recorder.undoKind, GetParam().undoKind);
  EXPECT_EQ(document.list().records().back(), ClipRecord{});  // the trailing blank record stays
  int64_t sum = 0;
  for (int i = 0; i < document.list().clipCount(); ++i) sum += document.list()[i].duration();
  EXPECT_EQ(document.totalFrames(), sum);

  ASSERT_EQ(undos.size(), 1u);
  ASSERT_TRUE(document.apply(std::move(undos[0])));
  EXPECT_EQ(namesOf(document.list()), before);
  EXPECT_EQ(document.totalFrames(), totalBefore);
  document.removeObserver(keeper);
}

INSTANTIATE_TEST_SUITE_P(
    Document, EachChange,
    ::testing::Values(ChangeCase{"clipAppended",
                                 [] { return Change::rowsAdded(4, {clip("e", 0, 90)}); },
                                 {"a", "b", "c", "d", "e"},
                                 "list RowsAdded 4+1",
                                 ChangeKind::RowsRemoved},
                      ChangeCase{"clipsPutInFirst",
                                 [] {
                                   return Change::rowsAdded(0, {clip("x"), clip("y")});
                                 },
                                 {"x", "y", "a", "b", "c", "d"},
                                 "list RowsAdded 0+2",
                                 ChangeKind::RowsRemoved},
                      ChangeCase{"rowReplaced",
                                 [] { return Change::rowReplaced(1, clip("B", 0, 500)); },
                                 {"a", "B", "c", "d"},
                                 "list RowReplaced 1+1",
                                 ChangeKind::RowReplaced},
                      ChangeCase{"middleRowRemoved",
                                 [] { return Change::rowsRemoved(1); },
                                 {"a", "c", "d"},
                                 "list RowsRemoved 1+1",
                                 ChangeKind::RowsAdded},
                      ChangeCase{"lastTwoRemoved",
                                 [] { return Change::rowsRemoved(2, 2); },
                                 {"a", "b"},
                                 "list RowsRemoved 2+2",
                                 ChangeKind::RowsAdded},
                      ChangeCase{"listReplaced",
                                 [] {
                                   return Change::listReplaced(listOf({"p", "q"}));
                                 },
                                 {"p", "q"},
                                 "list ListReplaced 0+0",
                                 ChangeKind::ListReplaced},
                      ChangeCase{"listEmptied",
                                 [] { return Change::listEmptied(); },
                                 {},
                                 "list ListReplaced 0+0 emptied",
                                 ChangeKind::ListReplaced},
                      ChangeCase{"listReordered",
                                 [] {
                                   return Change::listReordered({3, 0, 2, 1});
                                 },
                                 {"d", "a", "c", "b"},
                                 "list ListReordered 0+0",
                                 ChangeKind::ListReordered}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentTest, ReorderedIsToldItsPermutation) {
  ASSERT_TRUE(document.apply(Change::listReordered(sortirOrder(document.list()))));
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"d", "a", "c", "b"}));
  EXPECT_EQ(recorder.order, (std::vector<int>{3, 0, 2, 1}));
}

// ------------------------------------------------------------------ refused changes

struct RefusedCase {
  const char* meaning;
  Change (*make)();
};

class RefusedChange : public DocumentTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedChange, ChangesNothingAndTellsNobody) {
  EXPECT_FALSE(document.apply(GetParam().make()));
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(document.totalFrames(), 260);
  EXPECT_TRUE(recorder.told.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Document, RefusedChange,
    ::testing::Values(
        RefusedCase{"addedPastTheEnd", [] { return Change::rowsAdded(5, {clip("e")}); }},
        RefusedCase{"addedBeforeTheStart", [] { return Change::rowsAdded(-1, {clip("e")}); }},
        RefusedCase{"nothingAdded", [] { return Change::rowsAdded(0, {}); }},
        RefusedCase{"replacedBlankRecord", [] { return Change::rowReplaced(4, clip("e")); }},
        RefusedCase{"replacedBeforeTheStart", [] { return Change::rowReplaced(-1, clip("e")); }},
        RefusedCase{"removedBlankRecord", [] { return Change::rowsRemoved(4); }},
        RefusedCase{"removedPastTheEnd", [] { return Change::rowsRemoved(3, 2); }},
        RefusedCase{"nothingRemoved", [] { return Change::rowsRemoved(1, 0); }},
        RefusedCase{"orderTooShort",
                    [] {
                      return Change::listReordered({0, 1, 2});
                    }},
        RefusedCase{"orderRepeatsARow",
                    [] {
                      return Change::listReordered({0, 1, 1, 2});
                    }},
        RefusedCase{"orderOutsideTheList",
                    [] {
                      return Change::listReordered({0, 1, 2, 4});
                    }},
        // Changes that change nothing are no changes: nothing to undo, journal or save.
        RefusedCase{"orderThatMovesNoClip",
                    [] {
                      return Change::listReordered({0, 1, 2, 3});
                    }},
        RefusedCase{"rowReplacedByAnEqualClip",
                    [] { return Change::rowReplaced(1, clip("b", 100, 60, "002")); }},
        RefusedCase{"listReplacedByAnEqualOne",
                    [] {
                      ClipList same;
                      for (const ClipRecord& c : {clip("a", 0, 50), clip("b", 100, 60, "002"),
                                                  clip("c", 200, 70), clip("d", 50, 80, "000")})
                        same.append(c);
                      return Change::listReplaced(std::move(same));
                    }}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST(DocumentTotal, ReplacingAClipOfTheLongestDurationByTheShortestKeepsTheSum) {
  constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
  Document document;
  ASSERT_TRUE(document.apply(Change::rowsAdded(0, {ClipRecord("r", "a", 0, kHigh, "")})));
  ASSERT_TRUE(document.apply(Change::rowReplaced(0, ClipRecord("r", "a", kHigh, 0, ""))));
  EXPECT_EQ(document.totalFrames(), -int64_t{kHigh});
  ASSERT_TRUE(document.apply(Change::rowReplaced(0, ClipRecord("r", "a", 0, kHigh, ""))));
  EXPECT_EQ(document.totalFrames(), int64_t{kHigh});
}

TEST(DocumentLimit, AddsNoClipPast32767) {
  Document document;
  std::vector<ClipRecord> clips(static_cast<size_t>(kMaxClips) - 1, clip("x"));
  ASSERT_TRUE(document.apply(Change::rowsAdded(0, std::move(clips))));
  EXPECT_FALSE(document.apply(Change::rowsAdded(0, {clip("y"), clip("z")})));
  EXPECT_EQ(document.list().clipCount(), kMaxClips - 1);
  EXPECT_TRUE(document.apply(Change::rowsAdded(kMaxClips - 1, {clip("y")})));
  EXPECT_FALSE(document.apply(Change::rowsAdded(0, {clip("z")})));
  EXPECT_EQ(document.list().clipCount(), kMaxClips);
}

// ------------------------------------------------------------------ the other state

TEST_F(DocumentTest, PathModifiedAndSelectionAreToldOnlyWhenTheyChange) {
  nameDocument(document, "/clips/day1.pbl");
  nameDocument(document, "/clips/day1.pbl");
  markModified(document, true);
  markModified(document, true);
  document.setSelectedRow(2);
  document.setSelectedRow(2);
  markModified(document, false);
  nameDocument(document, "");
  document.setSelectedRow(-1);
  EXPECT_EQ(recorder.told, (std::vector<std::string>{"path /clips/day1.pbl", "modified", "row 2",
                                                     "unmodified", "path ", "row -1"}));
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(document.selectedRow(), -1);
}

TEST_F(DocumentTest, ChangesOfTheListLeaveSelectionPathAndModifiedAlone) {
  document.setSelectedRow(3);
  nameDocument(document, "/a.pbl");
  markModified(document, true);
  recorder.told.clear();
  ASSERT_TRUE(document.apply(Change::rowsRemoved(0, 4)));
  ASSERT_TRUE(document.apply(Change::listReplaced(listOf({"p"}))));
  EXPECT_EQ(recorder.told,
            (std::vector<std::string>{"list RowsRemoved 0+4", "list ListReplaced 0+0"}));
  EXPECT_EQ(document.selectedRow(), 3);
  EXPECT_EQ(document.documentPath(), "/a.pbl");
  EXPECT_TRUE(document.modified());
}

// The name and the saved state change only with a change applied, each as the change says,
// the name told before the list and modified after it.
struct StateCase {
  const char* meaning;
  Change (*make)();
  std::vector<std::string> told;
  std::string path;
  bool modified;
};

class StateWithTheChange : public DocumentTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateWithTheChange, IsSetAndToldInItsPlace) {
  nameDocument(document, "/a.pbl");
  recorder.told.clear();
  ASSERT_TRUE(document.apply(GetParam().make()));
  EXPECT_EQ(recorder.told, GetParam().told);
  EXPECT_EQ(document.documentPath(), GetParam().path);
  EXPECT_EQ(document.modified(), GetParam().modified);
}

INSTANTIATE_TEST_SUITE_P(
    Document, StateWithTheChange,
    ::testing::Values(
        StateCase{"anEditMarksTheListUnsaved",
                  [] { return Change::rowsRemoved(0); },
                  {"list RowsRemoved 0+1", "modified"},
                  "/a.pbl",
                  true},
        StateCase{"aListReadFromAFileIsSaved",
                  [] { return Change::listReplaced(listOf({"p"}), "/b.pbl").withModified(false); },
                  {"path /b.pbl", "list ListReplaced 0+0"},
                  "/b.pbl",
                  false},
        StateCase{"anImportHasNoFile",
                  [] { return Change::listReplaced(listOf({"p"}), "").withModified(true); },
                  {"path ", "list ListReplaced 0+0", "modified"},
                  "",
                  true},
        StateCase{"aSortKeepsTheSavedState",
                  [] {
                    return Change::listReordered({3, 2, 1, 0}).withModified(false);
                  },
                  {"list ListReordered 0+0"},
                  "/a.pbl",
                  false},
        StateCase{"aSaveAsNamesWithoutTouchingTheList",
                  [] { return Change::fileState("/c.pbl", false); },
                  {"path /c.pbl"},
                  "/c.pbl",
                  false},
        StateCase{"aFailedSaveMarksItUnsavedAgain",
                  [] { return Change::fileState("/a.pbl", true); },
                  {"modified"},
                  "/a.pbl",
                  true}),
    [](const auto& info) { return std::string(info.param.meaning); });

TEST_F(DocumentTest, TheSameListReadAgainOnlyClearsModified) {
  nameDocument(document, "/a.pbl");
  markModified(document, true);
  recorder.told.clear();
  ClipList same = document.list();
  ASSERT_TRUE(document.apply(Change::listReplaced(std::move(same), "/a.pbl").withModified(false)));
  EXPECT_EQ(recorder.told, std::vector<std::string>{"unmodified"}) << "no change of the list";
  EXPECT_FALSE(document.modified());
}

TEST(DocumentStart, IsEmptyUnnamedUnmodifiedOnRowZero) {
  const Document document;
  EXPECT_TRUE(document.list().empty());
  EXPECT_EQ(document.list().records().size(), 1u);
  EXPECT_EQ(document.documentPath(), "");
  EXPECT_FALSE(document.modified());
  EXPECT_EQ(document.selectedRow(), 0);
  EXPECT_EQ(document.totalTimeCaption(), "Общее время: ");
}

TEST(DocumentObservers, AreToldInTheOrderTheyCameAndNotOnceRemoved) {
  Document document;
  std::vector<std::string> heard;
  struct Named final : DocumentObserver {
    std::vector<std::string>& heard;
    std::string name;
    Named(std::vector<std::string>& h, std::string n) : heard(h), name(std::move(n)) {}
    void listChanged(const ListChanged&) override { heard.push_back(name); }
  } first{heard, "first"}, second{heard, "second"};
  document.addObserver(first);
  document.addObserver(second);
  document.apply(Change::rowsAdded(0, {clip("a")}));
  document.removeObserver(first);
  document.apply(Change::rowsRemoved(0));
  document.removeObserver(second);
  document.apply(Change::rowsAdded(0, {clip("a")}));
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "second"}));
}

// ------------------------------------------------------------------ the total

struct TotalCase {
  const char* meaning;
  std::vector<Change> (*changes)();
  std::string caption;
};

class TotalCaption : public ::testing::TestWithParam<TotalCase> {};

TEST_P(TotalCaption, FollowsTheList) {
  Document document;
  for (Change& change : GetParam().changes()) ASSERT_TRUE(document.apply(std::move(change)));
  EXPECT_EQ(document.totalTimeCaption(), GetParam().caption);
}

std::vector<Change> changes(std::initializer_list<Change (*)()> makers) {
  std::vector<Change> all;
  for (auto make : makers) all.push_back(make());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Document, TotalCaption,
    ::testing::Values(
        TotalCase{"twoClipsAdded",
                  [] {
                    return changes({[] {
                      return Change::rowsAdded(0, {clip("a", 0, 250), clip("b", 0, 1000)});
                    }});
                  },
                  "Общее время: 00:00:50:00"},
        TotalCase{"rowReplacedByALongerOne",
                  [] {
                    return changes({[] { return Change::rowsAdded(0, {clip("a", 0, 250)}); },
                                    [] { return Change::rowReplaced(0, clip("a", 10, 90000)); }});
                  },
                  "Общее время: 01:00:00:00"},
        TotalCase{"lastClipDeletedLeavesTheBlank",
                  [] {
                    return changes({[] { return Change::rowsAdded(0, {clip("a")}); },
                                    [] { return Change::rowsRemoved(0); }});
                  },
                  "Общее время: "},
        TotalCase{"emptiedByNewHasNoBlank",
                  [] {
                    return changes({[] { return Change::rowsAdded(0, {clip("a")}); },
                                    [] { return Change::listEmptied(); }});
                  },
                  "Общее время:"},
        TotalCase{"emptyListReadFromAFileKeepsTheBlank",
                  [] {
                    return changes({[] { return Change::listEmptied(); },
                                    [] { return Change::listReplaced(ClipList{}); }});
                  },
                  "Общее время: "},
        TotalCase{"clipAfterNewShowsItsTime",
                  [] {
                    return changes({[] { return Change::listEmptied(); },
                                    [] { return Change::rowsAdded(0, {clip("a", 0, 25)}); }});
                  },
                  "Общее время: 00:00:01:00"},
        TotalCase{"largestShownTotal",
                  [] {
                    return changes({[] {
                      return Change::rowsAdded(0, {clip("a", 0, 8000000), clip("b", 0, 899999)});
                    }});
                  },
                  "Общее время: 98:53:19:24"},
        TotalCase{"totalTooLargeToShow",
                  [] {
                    return changes({[] {
                      return Change::rowsAdded(0, {clip("a", 0, 8000000), clip("b", 0, 900000)});
                    }});
                  },
                  "Общее время: "}),
    [](const auto& info) { return std::string(info.param.meaning); });

}  // namespace
}  // namespace marnock
