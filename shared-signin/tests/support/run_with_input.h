// Runs a program (from an argument vector) with `input` on its standard input
// and returns its exit code and its output (standard output and
// standard error together); for driving secret-tool.
#pragma once

#include <string>
#include <vector>

namespace tovik::signin::test_support {

struct ProgramRun {
  int exit_code = -1;  // -1 when it could not run or was killed
  std::string out;  // standard output and standard error
};

ProgramRun run_with_input(const std::vector<std::string>& argv, const std::string& input);

}  // namespace tovik::signin::test_support
