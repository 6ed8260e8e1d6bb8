// Which address the main window stands for: the built-in panel address, or a
// first command-line argument that names an https page on the panel's host.
// Pure; any thread.
#pragma once

#include <string>
#include <vector>

namespace tovik::app {

// `args` is the whole argument list, element 0 (the program's name) included.
// An accepted argument is returned byte for byte, not in its parsed form; an
// argument that is not well-formed UTF-8 is never accepted.
std::string choose_start_address(const std::vector<std::string>& args);

}  // namespace tovik::app
