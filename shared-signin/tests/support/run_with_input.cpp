/*
 * Spawns the program with pipes on its standard streams, writes the whole input, reads the output
 * to its end and then reaps the child.
 */
#include "shared-signin/tests/support/run_with_input.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "base/fd_io.h"

extern char** environ;

namespace tovik::signin::test_support {

ProgramRun run_with_input(const std::vector<std::string>& argv, const std::string& input) {
  ProgramRun run;
  std::signal(SIGPIPE, SIG_IGN);  // a child that stops reading early must not end the test
  int in_pipe[2];
  int out_pipe[2];
  // Close-on-exec keeps the pipe ends out of the child; the copies that dup2 makes on 0, 1 and 2
  // lack the flag and stay open.
  if (pipe2(in_pipe, O_CLOEXEC) != 0) return run;
  if (pipe2(out_pipe, O_CLOEXEC) != 0) {
    close(in_pipe[0]);
    close(in_pipe[1]);
    return run;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 2);
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its copy of the output's write end, or read_to_end() would never see the
  // end of the output.
  close(in_pipe[0]);
  close(out_pipe[1]);
  if (rc == 0) (void)base::write_all(in_pipe[1], input);
  // This close is what gives the child end of file on its standard input.
  close(in_pipe[1]);
  base::read_to_end(out_pipe[0], run.out);
  close(out_pipe[0]);
  if (rc != 0) return run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace tovik::signin::test_support
