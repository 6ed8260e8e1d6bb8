#include "base/os_error.h"

#include <cstring>

namespace tovik::base {

std::string os_error_text(int errnum) {
  char buffer[256];
  // The GNU strerror_r returns the description (maybe not in `buffer`).
  const char* description = strerror_r(errnum, buffer, sizeof buffer);
  return std::string(description) + " (os error " + std::to_string(errnum) + ")";
}

}  // namespace tovik::base
