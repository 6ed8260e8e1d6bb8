#include "src/main/windows/window_size.h"

#include <algorithm>

namespace tovik::app {
namespace {

double one_side(std::optional<double> given, double fallback, double least, double most) {
  // The lower bound first, so that a value below it ends at the lower bound
  // even if the bounds were ever crossed.
  return std::min(std::max(given.value_or(fallback), least), most);
}

}  // namespace

shell::LogicalSize apply_size_rule(const SizeRule& rule, std::optional<double> width, std::optional<double> height) {
  return {one_side(width, rule.fallback.width, rule.least.width, rule.most.width),
          one_side(height, rule.fallback.height, rule.least.height, rule.most.height)};
}

}  // namespace tovik::app
