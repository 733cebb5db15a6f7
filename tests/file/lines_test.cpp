#include "file/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace marnock {
namespace {

struct LinesCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class LineSplitterTest : public ::testing::TestWithParam<LinesCase> {};

TEST_P(LineSplitterTest, givesEachLineWithItsNumber) {
  LineSplitter splitter(GetParam().text);
  std::vector<std::string> lines;
  std::string_view line;
  int number = 0;
  while (splitter.next(line, number)) {
    lines.emplace_back(line);
    EXPECT_EQ(number, static_cast<int>(lines.size()));
  }
  EXPECT_EQ(lines, GetParam().lines);
  EXPECT_FALSE(splitter.next(line, number));
}

// The line-end finder stops at every end from every start, as a plain reading does.
TEST_P(LineSplitterTest, theFinderStopsAtEveryEnd) {
  const std::string& t = GetParam().text;
  for (std::size_t from = 0; from <= t.size(); ++from) {
    const std::size_t wide = findLineEndWide(t.data(), from, t.size());
    EXPECT_EQ(wide, std::min(t.find_first_of("\r\n", from), t.size())) << from;
  }
}

const std::string kLong(40, 'x');

INSTANTIATE_TEST_SUITE_P(Table, LineSplitterTest,
                         ::testing::Values(LinesCase{"empty", "", {}},
                                           LinesCase{"lastLineWithoutEnd", "a\r\nb", {"a", "b"}},
                                           LinesCase{"nothingAfterTheLastEnd", "a\r\n", {"a"}},
                                           LinesCase{"loneLf", "a\nb\n", {"a", "b"}},
                                           LinesCase{"loneCr", "a\rb\r", {"a", "b"}},
                                           LinesCase{"lfCrIsTwoEnds", "a\n\rb", {"a", "", "b"}},
                                           LinesCase{"crCrLfIsTwoEnds", "a\r\r\nb", {"a", "", "b"}},
                                           LinesCase{"emptyLinesCount", "\r\n\r\n", {"", ""}},
                                           LinesCase{"tabsAndOtherControlsStay",
                                                     "a\tb\x0B\x0C\x01"
                                                     "c\n",
                                                     {"a\tb\x0B\x0C\x01"
                                                      "c"}},
                                           LinesCase{"endsBeyondSixteenBytes",
                                                     kLong + "\r\n" + kLong + "\r" + kLong,
                                                     {kLong, kLong, kLong}},
                                           LinesCase{"cyrillicBytesAreNoEnds",
                                                     "\xD0\x96\x8D\x8A\r\n\xCA\x0E",
                                                     {"\xD0\x96\x8D\x8A", "\xCA\x0E"}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace marnock
