#pragma once
// The send-to menu's targets: which box each item fills, and with what.

#include <calc/calculator.h>

#include <string>

namespace marnock {

/// The box a send-to item fills: the calculator's own two numbers or the main
/// window's IN, OUT, IN+, OUT+ and DUR boxes, in menu order (send11 to send17).
enum class SendTarget { FirstNumber, SecondNumber, In, Out, InPlus, OutPlus, Dur };

/// The edbox1 index of a target: 5 and 6 for the calculator's numbers, 0 (IN) to
/// 4 (DUR) for the main window's boxes; -1 for a value outside the enumeration.
int targetBox(SendTarget target) noexcept;

/// One send: the box it fills and the text it puts there.
struct SendOrder {
  int box = -1;      ///< edbox1 index, 0 to 6 (-1: none)
  std::string text;  ///< the result caption
  friend bool operator==(const SendOrder&, const SendOrder&) = default;
};

/// The send of result into target. The menu is offered only for a result that may
/// be sent (CalcResult::maySend); the send itself copies the caption as it stands,
/// into a switched-off box all the same.
SendOrder sendOrder(SendTarget target, const CalcResult& result);

}  // namespace marnock
