// The two modules of the program beside its front executable: the
// command-line modes ("-cli.so") and the windowed program ("-windowed.so").
// Each exports one entry that takes the process's arguments, builds the
// application context first and never returns. Initial thread, at start-up
// only.
#pragma once

#include <string_view>

namespace tovik::app {

// The entry every module exports, under kModuleEntryName.
using ModuleEntry = void(int argc, char** argv);
inline constexpr const char* kModuleEntryName = "tovik_module_main";

// Loads `file_name` from the folder of the running executable
// (/proc/self/exe, so a copy started through a link or from another folder
// finds it too) and runs its entry. A module that cannot be loaded ends the
// process with "error while running tovik desktop shell: cannot load <path>:
// <reason>" on standard error.
[[noreturn]] void run_program_module(std::string_view file_name, int argc, char** argv);

}  // namespace tovik::app
