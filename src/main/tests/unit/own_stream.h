// Where this test process's standard streams lead, in the form the recording
// fakes write into their logs, to compare a recorded call's streams with.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

namespace tovik::app::testing {

// The target of /proc/self/fd/`fd`, or "closed".
inline std::string own_stream(int fd) {
  std::error_code ec;
  auto target = std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ec);
  return ec ? "closed" : target.string();
}

}  // namespace tovik::app::testing
