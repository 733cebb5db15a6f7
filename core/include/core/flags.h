#pragma once
// The three process-wide option flags: bytes, 0 off, any other value on.

#include <cstdint>

namespace marnock {

struct Flags {
  uint8_t soundOn = 1;
  uint8_t sortOnSave = 1;
  uint8_t autoIncrement = 1;
};

}  // namespace marnock
