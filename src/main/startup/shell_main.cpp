/*
 * Looks through the arguments for a command-line mode and passes control to the matching module,
 * handing on argc and argv unchanged.
 */
#include "src/main/startup/shell_main.h"

#include <string>
#include <vector>

#include "src/main/startup/program_module.h"
#include "src/signin/command_line_mode.h"

namespace tovik::app {

void shell_main(int argc, char** argv, std::string_view program_name) {
  const bool command_line = command_line_mode(std::vector<std::string>(argv, argv + argc)) != CommandLineMode::None;
  run_program_module(std::string(program_name) + (command_line ? "-cli.so" : "-windowed.so"), argc, argv);
}

}  // namespace tovik::app
