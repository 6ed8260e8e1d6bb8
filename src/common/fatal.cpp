/*
 * Writes one report line to standard error and ends the process with a failure code.
 */
#include "src/common/fatal.h"

#include <cstdio>
#include <cstdlib>

namespace tovik::app {

void fatal(std::string_view report) {
  // A string_view need not end in a NUL, so its length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(report.size()), report.data());
  std::fflush(stderr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace tovik::app
