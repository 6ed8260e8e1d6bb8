#include "base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "base/env.h"
#include "base/fd_io.h"
#include "base/os_error.h"

extern char** environ;

namespace tovik::base {
namespace {

bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Everything the child needs, prepared before fork() so that the child only
// makes async-signal-safe calls.
struct Prepared {
  std::string path;
  std::vector<std::string> argv_storage;
  std::vector<char*> argv;
  std::vector<std::string> env_storage;
  std::vector<char*> envp;
  int null_fd = -1;

  ~Prepared() {
    if (null_fd >= 0) ::close(null_fd);
  }
};

Result<std::unique_ptr<Prepared>> prepare(const Command& command) {
  auto p = std::make_unique<Prepared>();
  if (command.program.find('/') != std::string::npos) {
    // A path is started as it is, so that the system says what is wrong
    // with it (not executable, on a mount without execution, ...).
    p->path = command.program;
  } else {
    auto found = find_on_path(command.program);
    if (!found) return err(os_error_text(ENOENT));
    p->path = *found;
  }

  p->argv_storage.push_back(command.program);
  for (const auto& a : command.args) p->argv_storage.push_back(a);
  for (auto& a : p->argv_storage) p->argv.push_back(a.data());
  p->argv.push_back(nullptr);

  for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
    std::string_view entry(*e);
    bool replaced = false;
    for (const auto& [name, value] : command.extra_env) {
      if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
        replaced = true;
        break;
      }
    }
    if (!replaced) p->env_storage.emplace_back(entry);
  }
  for (const auto& [name, value] : command.extra_env) p->env_storage.push_back(name + "=" + value);
  for (auto& e : p->env_storage) p->envp.push_back(e.data());
  p->envp.push_back(nullptr);

  if (command.in == Stdio::Null || command.out == Stdio::Null || command.err == Stdio::Null) {
    p->null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (p->null_fd < 0) return err(os_error_text(errno));
  }
  return p;
}

// In the child: wire the standard streams, reset signals, exec. On failure
// the errno goes down `report_fd` and the child ends.
[[noreturn]] void exec_child(const Prepared& p, const Command& command, int stdout_pipe, int report_fd,
                             int stderr_pipe = -1) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  signal(SIGPIPE, SIG_DFL);
  if (command.in == Stdio::Null) dup2(p.null_fd, 0);
  if (stdout_pipe >= 0) {
    dup2(stdout_pipe, 1);
  } else if (command.out == Stdio::Null) {
    dup2(p.null_fd, 1);
  }
  if (stderr_pipe >= 0) {
    dup2(stderr_pipe, 2);
  } else if (command.err == Stdio::Null) {
    dup2(p.null_fd, 2);
  }
  execve(p.path.c_str(), p.argv.data(), p.envp.data());
  const int e = errno;
  (void)!write(report_fd, &e, sizeof e);
  _exit(127);
}

// Reads the child's exec report: 0 when exec succeeded (the pipe closed on
// exec), else the errno.
int read_report(int fd) {
  int e = 0;
  ssize_t n;
  do {
    n = ::read(fd, &e, sizeof e);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  return n == static_cast<ssize_t>(sizeof e) ? e : 0;
}

Result<ExitStatus> wait_for(pid_t pid) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return err(os_error_text(errno));
  return exit_status_of(status);
}

// Prepares `command`, forks, and runs `in_child(prepared, report_fd)` in the
// child (it never returns; an exec failure goes down `report_fd`). Gives the
// child's pid once the exec report says the program started; on a failure the
// child is reaped first.
template <class InChild>
Result<pid_t> fork_and_report(const Command& command, InChild in_child) {
  auto prepared = prepare(command);
  if (!prepared) return err(prepared.error());
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return err(os_error_text(errno));
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    ::close(report[0]);
    ::close(report[1]);
    return err(os_error_text(e));
  }
  if (pid == 0) {
    ::close(report[0]);
    in_child(**prepared, report[1]);
  }
  ::close(report[1]);
  if (const int e = read_report(report[0]); e != 0) {
    (void)wait_for(pid);
    return err(os_error_text(e));
  }
  return pid;
}

// Starts the child (not waited for); `stdout_pipe` and `stderr_pipe` are the
// write ends for the child's standard output and error, or -1.
Result<pid_t> start(const Command& command, int stdout_pipe, int stderr_pipe = -1) {
  return fork_and_report(command, [&](const Prepared& p, int report_fd) {
    exec_child(p, command, stdout_pipe, report_fd, stderr_pipe);
  });
}

// Reads the two pipes until both reach their end, whichever has data first.
// Nothing on failure, with the errno in `error`.
bool read_both_to_end(int out_fd, std::string& out, int err_fd, std::string& err_text, int& error) {
  pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err_text};
  char buffer[4096];
  while (fds[0].fd >= 0 || fds[1].fd >= 0) {
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) {
        error = errno;
        return false;
      }
      if (n == 0) {
        fds[i].fd = -1;  // poll() skips negative descriptors
        continue;
      }
      sinks[i]->append(buffer, static_cast<std::size_t>(n));
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> find_on_path(const std::string& program) {
  if (program.empty()) return std::nullopt;
  if (program.find('/') != std::string::npos) {
    if (is_executable_file(program)) return program;
    return std::nullopt;
  }
  const auto path = env_bytes("PATH").value_or("/usr/local/bin:/usr/bin:/bin");
  std::size_t begin = 0;
  while (begin <= path.size()) {
    std::size_t end = path.find(':', begin);
    if (end == std::string::npos) end = path.size();
    std::string dir = path.substr(begin, end - begin);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + program;
    if (is_executable_file(candidate)) return candidate;
    begin = end + 1;
  }
  return std::nullopt;
}

Status spawn_detached(const Command& command) {
  // Fork twice: the intermediate child exits at once, so the program is
  // adopted by init (or the nearest subreaper) and never becomes our zombie.
  auto middle = fork_and_report(command, [&](const Prepared& p, int report_fd) {
    ::setsid();
    const pid_t grandchild = ::fork();
    if (grandchild < 0) {
      const int e = errno;
      (void)!::write(report_fd, &e, sizeof e);
      _exit(127);
    }
    if (grandchild == 0) exec_child(p, command, -1, report_fd);
    _exit(0);
  });
  if (!middle) return err(middle.error());
  (void)wait_for(*middle);
  return {};
}

Result<ExitStatus> run_and_wait(const Command& command) {
  auto pid = start(command, -1);
  if (!pid) return err(pid.error());
  return wait_for(*pid);
}

Result<Captured> run_and_capture(const Command& command) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return err(os_error_text(errno));
  auto pid = start(command, out[1]);
  ::close(out[1]);
  if (!pid) {
    ::close(out[0]);
    return err(pid.error());
  }
  Captured captured;
  read_to_end(out[0], captured.out);
  ::close(out[0]);
  auto status = wait_for(*pid);
  if (!status) return err(status.error());
  captured.status = *status;
  return captured;
}

Result<Captured> run_and_capture_both(const Command& command) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return err(os_error_text(errno));
  int errs[2];
  if (::pipe2(errs, O_CLOEXEC) != 0) {
    const int e = errno;
    ::close(out[0]);
    ::close(out[1]);
    return err(os_error_text(e));
  }
  auto pid = start(command, out[1], errs[1]);
  ::close(out[1]);
  ::close(errs[1]);
  if (!pid) {
    ::close(out[0]);
    ::close(errs[0]);
    return err(pid.error());
  }
  Captured captured;
  int read_error = 0;
  const bool read = read_both_to_end(out[0], captured.out, errs[0], captured.err, read_error);
  ::close(out[0]);
  ::close(errs[0]);
  // Waited for even when reading failed, so that the child is never left
  // as a zombie.
  auto status = wait_for(*pid);
  if (!read) return err(os_error_text(read_error));
  if (!status) return err(status.error());
  captured.status = *status;
  return captured;
}

ExitStatus exit_status_of(int wait_status) {
  ExitStatus out;
  if (WIFEXITED(wait_status)) {
    out.exited = true;
    out.code = WEXITSTATUS(wait_status);
  } else if (WIFSIGNALED(wait_status)) {
    out.signal = WTERMSIG(wait_status);
  }
  return out;
}

}  // namespace tovik::base
