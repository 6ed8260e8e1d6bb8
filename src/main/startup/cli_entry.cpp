// The command-line module's entry (program_module.h): the context, then the
// sign-in mode the arguments ask for.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <vector>

#include "src/main/startup/context_thread.h"
#include "src/main/startup/program_module.h"
#include "src/signin/cli_modes.h"

extern "C" [[noreturn]] __attribute__((visibility("default"))) void tovik_module_main(int argc, char** argv) {
  // Built before the mode runs, as in every run of the program.
  const tovik::shell::AppContext context = tovik::app::build_context_on_large_stack();
  const std::vector<std::string> args(argv, argv + argc);
  tovik::app::end_in_command_line_mode_if_asked(args);
  // The front loads this module only for a mode, so the above ends the process.
  std::fputs("error while running tovik desktop shell: no command-line mode asked for\n", stderr);
  std::_Exit(EXIT_FAILURE);
}

static_assert(std::is_same_v<decltype(tovik_module_main), tovik::app::ModuleEntry>);
