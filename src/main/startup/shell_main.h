// The program's entry, in its front executable. The front links nothing but
// the C and C++ run-times: it tells from the arguments whether a
// command-line sign-in mode is asked for and loads the module that does the
// run (program_module.h), the command-line one or the windowed one. So the
// command-line modes never bind the libraries of GTK and WebKit, and a
// windowed run finds nothing in the front's own scope to search before them.
// Initial thread, which becomes the GUI thread.
#pragma once

#include <string_view>

namespace tovik::app {

// `program_name` names the modules: "<program_name>-cli.so" and
// "<program_name>-windowed.so", beside the executable. Never returns.
[[noreturn]] void shell_main(int argc, char** argv, std::string_view program_name);

}  // namespace tovik::app
