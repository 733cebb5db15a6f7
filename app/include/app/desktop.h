#pragma once
// The hand-off of a saved batch list to the program the desktop associates with it.

#include <document/documentcommands.h>

namespace marnock {

class QtDesktop final : public Desktop {
 public:
  void openDocument(const std::string& path) override;
};

}  // namespace marnock
