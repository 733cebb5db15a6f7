// Premiere Pro's batch list with commas between the fields (.csv).

#include "delimited.h"

namespace marnock::interchange {
namespace {

class PremiereCsv final : public DelimitedList {
 public:
  PremiereCsv() : DelimitedList(',') {}
  std::string_view id() const override { return "csv"; }
  std::string_view extension() const override { return "csv"; }
};

}  // namespace

const ClipFormat& premiereCsv() {
  static const PremiereCsv format;
  return format;
}

}  // namespace marnock::interchange
