// Premiere Pro's batch list with a tab between the fields (.txt).

#include "delimited.h"

namespace marnock::interchange {
namespace {

class PremiereTab final : public DelimitedList {
 public:
  PremiereTab() : DelimitedList('\t') {}
  std::string_view id() const override { return "txt"; }
  std::string_view extension() const override { return "txt"; }
};

}  // namespace

const ClipFormat& premiereTab() {
  static const PremiereTab format;
  return format;
}

}  // namespace marnock::interchange
