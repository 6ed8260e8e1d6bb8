// The wording of a failed system call as pages and logs see it.
#pragma once

#include <string>

namespace tovik::base {

// "<description> (os error <n>)", with the C library's description:
// os_error_text(ENOENT) == "No such file or directory (os error 2)".
std::string os_error_text(int errnum);

}  // namespace tovik::base
