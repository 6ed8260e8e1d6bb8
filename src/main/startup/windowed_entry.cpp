// The windowed module's entry (program_module.h): the context, then the
// windowed program.
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "src/main/startup/context_thread.h"
#include "src/main/startup/program_module.h"
#include "src/main/startup/windowed_main.h"

// The context comes first, so its builder thread has been joined before windowed_main calls
// setenv.
extern "C" [[noreturn]] __attribute__((visibility("default"))) void tovik_module_main(int argc, char** argv) {
  tovik::shell::AppContext context = tovik::app::build_context_on_large_stack();
  tovik::app::windowed_main(std::move(context), std::vector<std::string>(argv, argv + argc));
}

// dlsym checks no types, so this stops the build if the entry differs from the type the loader
// casts to.
static_assert(std::is_same_v<decltype(tovik_module_main), tovik::app::ModuleEntry>);
