#include <document/history.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "documentstate.h"

using marnock::support::markModified;
using marnock::support::nameDocument;

namespace marnock {
namespace {

ClipRecord clip(const std::string& name, int32_t in = 0) {
  return ClipRecord("001", name, in, in + 50, "");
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

// What the program's commands do to the document, each as the command does it.
using Action = std::function<void(Document&)>;

Action add(const std::string& name) {
  return [name](Document& d) {
    d.apply(Change::rowsAdded(d.list().clipCount(), {clip(name)}));
    d.setSelectedRow(static_cast<int16_t>(d.list().clipCount() - 1));
    markModified(d, true);
  };
}
Action update(int row, const std::string& name) {
  return [row, name](Document& d) {
    d.apply(Change::rowReplaced(row, clip(name)));
    markModified(d, true);
  };
}
Action remove(int row) {
  return [row](Document& d) {
    d.setSelectedRow(static_cast<int16_t>(row));
    d.apply(Change::rowsRemoved(row));
    if (d.selectedRow() >= d.list().clipCount())
      d.setSelectedRow(static_cast<int16_t>(d.list().clipCount() - 1));
    markModified(d, true);
  };
}
// The Sort button: modified stays as it is.
Action sortDown() {
  return [](Document& d) {
    std::vector<int> order;
    for (int i = d.list().clipCount() - 1; i >= 0; --i) order.push_back(i);
    d.apply(Change::listReordered(order).withModified(d.modified()));
  };
}
// Save: modified cleared, then the sort before the write.
Action saveSorted() {
  return [](Document& d) {
    markModified(d, false);
    sortDown()(d);
  };
}
Action save() {
  return [](Document& d) { markModified(d, false); };
}
// Open: the path and the list, then modified clear.
Action open(const std::string& path, const std::vector<std::string>& names) {
  return [path, names](Document& d) {
    d.apply(Change::listReplaced(listOf(names), path));
    markModified(d, false);
  };
}
Action newList() {
  return [](Document& d) {
    d.apply(Change::listEmptied());
    d.setSelectedRow(0);
    nameDocument(d, "");
    markModified(d, false);
  };
}
// A save whose write failed: modified set again.
Action failedSave() {
  return [](Document& d) {
    markModified(d, false);
    markModified(d, true);
  };
}

struct Sequence {
  const char* meaning;
  std::vector<Action> actions;
  /// 'u' undo, 'r' redo.
  std::string steps;
  std::vector<std::string> names;
  bool modified;
  std::string path;
};

std::ostream& operator<<(std::ostream& out, const Sequence& s) { return out << s.meaning; }

class HistorySequence : public testing::TestWithParam<Sequence> {};

// Each sequence starts from a.pbl opened with a, b, c.
TEST_P(HistorySequence, EndsWithListModifiedAndPath) {
  const Sequence& s = GetParam();
  Document document;
  History history(document);
  open("/a.pbl", {"a", "b", "c"})(document);
  history.clear();
  for (const Action& action : s.actions) action(document);
  for (const char step : s.steps) {
    ASSERT_TRUE(step == 'u' ? history.undo() : history.redo()) << "step " << step;
  }
  EXPECT_EQ(namesOf(document.list()), s.names);
  EXPECT_EQ(document.modified(), s.modified);
  EXPECT_EQ(document.documentPath(), s.path);
}

const std::vector<Sequence> kSequences = {
    {"add undone", {add("d")}, "u", {"a", "b", "c"}, false, "/a.pbl"},
    {"add undone and redone", {add("d")}, "ur", {"a", "b", "c", "d"}, true, "/a.pbl"},
    {"two adds undone one", {add("d"), add("e")}, "u", {"a", "b", "c", "d"}, true, "/a.pbl"},
    {"update undone", {update(1, "B")}, "u", {"a", "b", "c"}, false, "/a.pbl"},
    {"update redone", {update(1, "B")}, "ur", {"a", "B", "c"}, true, "/a.pbl"},
    {"delete undone puts the clip back in its place",
     {remove(1)},
     "u",
     {"a", "b", "c"},
     false,
     "/a.pbl"},
    {"delete of the last clip undone", {remove(2)}, "u", {"a", "b", "c"}, false, "/a.pbl"},
    {"delete redone", {remove(0)}, "ur", {"b", "c"}, true, "/a.pbl"},
    {"sort undone", {sortDown()}, "u", {"a", "b", "c"}, false, "/a.pbl"},
    {"sort redone leaves the list as sorted", {sortDown()}, "ur", {"c", "b", "a"}, false, "/a.pbl"},
    {"save then undo the add before it", {add("d"), save()}, "u", {"a", "b", "c"}, true, "/a.pbl"},
    {"save, undo and redo back to the saved state",
     {add("d"), save()},
     "ur",
     {"a", "b", "c", "d"},
     false,
     "/a.pbl"},
    {"the sort before a save counts as saved",
     {add("d"), saveSorted()},
     "u",
     {"a", "b", "c", "d"},
     false,
     "/a.pbl"},
    {"before the save and its sort is unsaved",
     {add("d"), saveSorted()},
     "uu",
     {"a", "b", "c"},
     true,
     "/a.pbl"},
    {"a failed save leaves the state unsaved",
     {add("d"), failedSave(), update(0, "A")},
     "u",
     {"a", "b", "c", "d"},
     true,
     "/a.pbl"},
    {"open undone brings the old list, path and saved state",
     {open("/b.pbl", {"x"})},
     "u",
     {"a", "b", "c"},
     false,
     "/a.pbl"},
    {"open over a modified list undone brings it back modified",
     {add("d"), open("/b.pbl", {"x"})},
     "u",
     {"a", "b", "c", "d"},
     true,
     "/a.pbl"},
    {"open undone and redone", {open("/b.pbl", {"x"})}, "ur", {"x"}, false, "/b.pbl"},
    {"open, add, undo both, redo both",
     {open("/b.pbl", {"x"}), add("y")},
     "uurr",
     {"x", "y"},
     true,
     "/b.pbl"},
    {"new undone", {newList()}, "u", {"a", "b", "c"}, false, "/a.pbl"},
    {"new undone, then the add before it undone",
     {add("d"), newList()},
     "uu",
     {"a", "b", "c"},
     false,
     "/a.pbl"},
    {"undo all then redo all",
     {add("d"), update(0, "A"), remove(1), sortDown()},
     "uuuurrrr",
     {"d", "c", "A"},
     true,
     "/a.pbl"},
};

INSTANTIATE_TEST_SUITE_P(History, HistorySequence, testing::ValuesIn(kSequences));

class HistoryTest : public testing::Test {
 protected:
  void SetUp() override {
    open("/a.pbl", {"a", "b", "c"})(document);
    history.clear();
  }
  Document document;
  History history{document};
};

TEST_F(HistoryTest, NothingToUndoOrRedoChangesNothing) {
  EXPECT_FALSE(history.canUndo());
  EXPECT_FALSE(history.undo());
  EXPECT_FALSE(history.redo());
  EXPECT_EQ(namesOf(document.list()), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_FALSE(document.modified());
}

TEST_F(HistoryTest, NewChangeDropsTheRedo) {
  add("d")(document);
  history.undo();
  EXPECT_TRUE(history.canRedo());
  add("e")(document);
  EXPECT_FALSE(history.canRedo());
  EXPECT_FALSE(history.redo());
}

ClipRecord linked(const std::string& name, const std::string& media, int32_t in = 0) {
  return ClipRecord("001", name, in, in + 50, "", kPal, media);
}

// Every step taken back and done again gives each clip its media file as it was.
TEST_F(HistoryTest, UndoAndRedoKeepTheMediaFilesOfTheClips) {
  std::vector<ClipList> states{document.list()};
  const std::vector<Action> steps = {
      [](Document& d) { d.apply(Change::rowsAdded(3, {linked("d", "/m/d.mov")})); },
      [](Document& d) { d.apply(Change::rowReplaced(0, linked("a", "/m/a.mov"))); },
      [](Document& d) { d.apply(Change::rowReplaced(0, linked("a", "/m/a2.mov"))); },
      sortDown(),
      remove(0),
      [](Document& d) {
        ClipList other;
        other.append(linked("x", "/m/x.mov"));
        d.apply(Change::listReplaced(std::move(other)));
      },
  };
  for (const Action& step : steps) {
    step(document);
    states.push_back(document.list());
  }
  for (std::size_t i = states.size() - 1; i > 0; --i) {
    ASSERT_TRUE(history.undo()) << i;
    EXPECT_EQ(document.list(), states[i - 1]) << "undone to " << i - 1;
  }
  for (std::size_t i = 1; i < states.size(); ++i) {
    ASSERT_TRUE(history.redo()) << i;
    EXPECT_EQ(document.list(), states[i]) << "redone to " << i;
  }
  EXPECT_EQ(document.list()[0].mediaFile(), "/m/x.mov");
}

struct SelectionCase {
  const char* meaning;
  Action action;
  bool redo;
  int selected;
};
std::ostream& operator<<(std::ostream& out, const SelectionCase& s) { return out << s.meaning; }

class HistorySelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(HistorySelection, SelectsTheRowThatChanged) {
  Document document;
  History history(document);
  open("/a.pbl", {"a", "b", "c", "d"})(document);
  history.clear();
  GetParam().action(document);
  document.setSelectedRow(0);
  std::optional<int> row = history.undo();
  if (GetParam().redo) row = history.redo();
  ASSERT_TRUE(row);
  EXPECT_EQ(*row, GetParam().selected);
  EXPECT_EQ(document.selectedRow(), GetParam().selected);
}

INSTANTIATE_TEST_SUITE_P(
    History, HistorySelection,
    testing::Values(SelectionCase{"undone delete: the clip back", remove(2), false, 2},
                    SelectionCase{"undone add: the new last row", add("e"), false, 3},
                    SelectionCase{"redone add: the added row", add("e"), true, 4},
                    SelectionCase{"undone update: its row", update(1, "B"), false, 1},
                    SelectionCase{"undone sort: the selected clip followed", sortDown(), false, 3},
                    SelectionCase{"redone delete of the last row: the new last row", remove(3),
                                  true, 2}));

TEST(HistoryEmptied, UndoneDeleteOfTheOnlyClipAndRedoneLeavesNoSelection) {
  Document document;
  History history(document);
  add("a")(document);
  remove(0)(document);
  history.undo();
  EXPECT_EQ(document.selectedRow(), 0);
  EXPECT_EQ(history.redo(), -1);
  EXPECT_EQ(document.selectedRow(), -1);
}

TEST(HistoryOpen, UndoneOpenBringsBackTheSelection) {
  Document document;
  History history(document);
  open("/a.pbl", {"a", "b", "c"})(document);
  document.setSelectedRow(2);
  open("/b.pbl", {"x"})(document);
  document.setSelectedRow(0);
  EXPECT_EQ(history.undo(), 2);
  EXPECT_EQ(document.selectedRow(), 2);
}

TEST(HistoryLimit, KeepsAThousandStepsAndForgetsTheOldest) {
  Document document;
  History history(document);
  for (int i = 0; i < 1005; ++i) add(std::string("c").append(std::to_string(i)))(document);
  EXPECT_EQ(history.undoCount(), History::kDefaultLimit);
  while (history.undo()) {
  }
  EXPECT_EQ(document.list().clipCount(), 5);
  EXPECT_TRUE(document.modified());
  EXPECT_EQ(history.redoCount(), History::kDefaultLimit);
}

TEST(HistoryTotal, FollowsUndoAndRedo) {
  Document document;
  History history(document);
  add("a")(document);
  add("b")(document);
  history.undo();
  EXPECT_EQ(document.totalFrames(), 50);
  history.redo();
  EXPECT_EQ(document.totalFrames(), 100);
}

}  // namespace
}  // namespace marnock
