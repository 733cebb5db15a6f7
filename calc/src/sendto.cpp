#include <calc/sendto.h>

namespace marnock {

int targetBox(SendTarget target) noexcept {
  switch (target) {
    case SendTarget::FirstNumber:
      return kFirstNumberSlot;
    case SendTarget::SecondNumber:
      return kSecondNumberSlot;
    case SendTarget::In:
      return 0;
    case SendTarget::Out:
      return 1;
    case SendTarget::InPlus:
      return 2;
    case SendTarget::OutPlus:
      return 3;
    case SendTarget::Dur:
      return 4;
  }
  return -1;
}

SendOrder sendOrder(SendTarget target, const CalcResult& result) {
  return SendOrder{targetBox(target), result.text};
}

}  // namespace marnock
