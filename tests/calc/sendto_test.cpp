#include <calc/sendto.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace marnock {
namespace {

struct TargetCase {
  const char* name;
  SendTarget target;
  int box;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class SendOrderTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SendOrderTest, fillsTargetBoxWithResultCaption) {
  const CalcResult result{"01:02:03:05", false};
  EXPECT_EQ(sendOrder(GetParam().target, result), (SendOrder{GetParam().box, "01:02:03:05"}));
}

INSTANTIATE_TEST_SUITE_P(Table, SendOrderTest,
                         ::testing::Values(TargetCase{"firstNumber", SendTarget::FirstNumber, 5},
                                           TargetCase{"secondNumber", SendTarget::SecondNumber, 6},
                                           TargetCase{"inPoint", SendTarget::In, 0},
                                           TargetCase{"outPoint", SendTarget::Out, 1},
                                           TargetCase{"inOffset", SendTarget::InPlus, 2},
                                           TargetCase{"outOffset", SendTarget::OutPlus, 3},
                                           TargetCase{"duration", SendTarget::Dur, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendOrder, copiesCaptionAsItStands) {
  // The menu is never offered for these; an item triggered anyway copies them.
  EXPECT_EQ(sendOrder(SendTarget::Dur, CalcResult{"25:00:00:00", true}),
            (SendOrder{4, "25:00:00:00"}));
  EXPECT_EQ(sendOrder(SendTarget::In, CalcResult{}), (SendOrder{0, ""}));
}

TEST(SendOrder, targetOutsideTheEnumerationHasNoBox) {
  EXPECT_EQ(targetBox(static_cast<SendTarget>(7)), -1);
  EXPECT_EQ(targetBox(static_cast<SendTarget>(-1)), -1);
}

}  // namespace
}  // namespace marnock
