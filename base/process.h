// Starting programs from argument vectors (never through a shell).
// Any thread. Children are started with posix_spawn(), so starting one costs
// the same however large this process is and runs no fork handlers. Start
// failures, exec failures included, are reported as os_error_text().
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/result.h"

namespace tovik::base {

enum class Stdio { Inherit, Null };

struct Command {
  std::string program;  // a name looked up on PATH, or a path containing "/"
  std::vector<std::string> args;
  Stdio in = Stdio::Inherit;
  Stdio out = Stdio::Inherit;
  Stdio err = Stdio::Inherit;
  // Variables set (or replaced) in the child's environment only.
  std::vector<std::pair<std::string, std::string>> extra_env;
};

struct ExitStatus {
  bool exited = false;  // ended by exit(); false when killed by a signal
  int code = -1;        // exit code when `exited`
  int signal = 0;       // signal number otherwise
  bool success() const { return exited && code == 0; }
};

// What a status word of waitpid() says.
ExitStatus exit_status_of(int wait_status);

struct Captured {
  ExitStatus status;
  std::string out;  // everything the child wrote on standard output
  std::string err;  // and on standard error (run_and_capture_both only)
};

// The full path of `program` found on PATH (or `program` itself when it holds a
// "/" and is executable); nothing when there is none.
std::optional<std::string> find_on_path(const std::string& program);

// Starts the program in a session of its own and does not wait for it;
// nobody keeps a handle, and a small thread of this process takes its exit
// status, so the child is never left as a zombie.
Status spawn_detached(const Command& command);

// Starts the program and waits for it to end.
Result<ExitStatus> run_and_wait(const Command& command);

// Starts the program with standard output on a pipe, reads all of it and waits.
// `command.out` is ignored.
Result<Captured> run_and_capture(const Command& command);

// Starts the program with standard output and standard error on two pipes and
// reads both as they come, so a child that writes much on one of them never
// stalls on a full pipe; then waits. A failed read is an error like a failed
// start. `command.out` and `command.err` are ignored.
Result<Captured> run_and_capture_both(const Command& command);

}  // namespace tovik::base
