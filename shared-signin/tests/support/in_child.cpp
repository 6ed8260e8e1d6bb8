/*
 * Forks, runs the step in the child and looks every 10 ms for its exit; at the deadline it kills
 * the child and reaps it.
 */
#include "shared-signin/tests/support/in_child.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace tovik::signin::test_support {

ChildRun run_in_child(const std::function<int()>& step, std::chrono::milliseconds deadline) {
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  // _exit() skips the exit handlers and buffered output copied from the parent, which must not run
  // twice.
  if (pid == 0) ::_exit(step());
  const auto end = std::chrono::steady_clock::now() + deadline;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) return ChildRun{true, base::exit_status_of(status)};
    if (done < 0 || std::chrono::steady_clock::now() >= end) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return {};
}

}  // namespace tovik::signin::test_support
