#pragma once
// The long read of the document commands, run at once on the calling thread: each read is
// recorded, and one may be stopped as the user would stop it, at a given point.

#include <document/documentcommands.h>

#include <string>
#include <vector>

#include "cancellingprogress.h"

namespace marnock::testing {

class ScriptedLongRead final : public LongRead {
 public:
  /// The next reads stop once they reach at (thousandths); below 0, before they begin.
  void cancelAt(int at) { cancelAt_ = at; }

  bool run(const std::string& path, const std::function<void(ReadProgress&)>& work) override {
    paths.push_back(path);
    CancellingProgress progress(cancelAt_);
    work(progress);
    reached.push_back(progress.done());
    return !progress.cancelled();
  }

  /// The paths of the reads run, in order.
  std::vector<std::string> paths;
  /// How far each read came (thousandths).
  std::vector<int> reached;

 private:
  int cancelAt_ = ReadProgress::kWhole + 1;
};

}  // namespace marnock::testing
