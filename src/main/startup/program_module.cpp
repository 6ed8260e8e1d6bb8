#include "src/main/startup/program_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "src/common/own_executable.h"

namespace tovik::app {
namespace {

[[noreturn]] void cannot_load(const std::string& path, const std::string& reason) {
  std::fprintf(stderr, "error while running tovik desktop shell: cannot load %s: %s\n", path.c_str(), reason.c_str());
  std::fflush(stderr);
  _exit(1);
}

std::string executable_folder() {
  auto path = own_executable_path();
  if (!path) cannot_load("the program's modules", path.error());
  return path->substr(0, path->rfind('/') + 1);
}

}  // namespace

void run_program_module(std::string_view file_name, int argc, char** argv) {
  const std::string path = executable_folder() + std::string(file_name);
  // Lazy, as the loader binds an executable's libraries at exec: binding
  // every function of GTK and WebKit at once would cost the splash time. The
  // modules are linked with no undefined symbols.
  void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (module == nullptr) {
    const char* reason = ::dlerror();
    cannot_load(path, reason != nullptr ? reason : "unknown reason");
  }
  auto* entry = reinterpret_cast<ModuleEntry*>(::dlsym(module, kModuleEntryName));
  if (entry == nullptr) cannot_load(path, "it has no entry " + std::string(kModuleEntryName));
  entry(argc, argv);
  cannot_load(path, "its entry returned");
}

}  // namespace tovik::app
