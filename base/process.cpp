#include "base/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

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

// The argument vector and, when the command changes it, the environment,
// laid out as execve() takes them.
struct Vectors {
  std::vector<std::string> argv_storage;
  std::vector<char*> argv;
  std::vector<std::string> env_storage;
  std::vector<char*> envp;

  explicit Vectors(const Command& command) {
    argv_storage.push_back(command.program);
    for (const auto& a : command.args) argv_storage.push_back(a);
    for (auto& a : argv_storage) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (command.extra_env.empty()) return;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
      std::string_view entry(*e);
      bool replaced = false;
      for (const auto& [name, value] : command.extra_env) {
        if (entry.size() > name.size() && entry.substr(0, name.size()) == name && entry[name.size()] == '=') {
          replaced = true;
          break;
        }
      }
      if (!replaced) env_storage.emplace_back(entry);
    }
    for (const auto& [name, value] : command.extra_env) env_storage.push_back(name + "=" + value);
    for (auto& e : env_storage) envp.push_back(e.data());
    envp.push_back(nullptr);
  }

  char** environment() { return envp.empty() ? environ : envp.data(); }
};

// What the child does between the spawn and the program's start: its
// standard streams, and signals as a freshly started program expects them.
struct SpawnSetup {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;

  SpawnSetup(const Command& command, int stdout_pipe, int stderr_pipe, bool new_session) {
    posix_spawn_file_actions_init(&actions);
    if (command.in == Stdio::Null) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (stdout_pipe >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stdout_pipe, 1);
    } else if (command.out == Stdio::Null) {
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    if (stderr_pipe >= 0) {
      posix_spawn_file_actions_adddup2(&actions, stderr_pipe, 2);
    } else if (command.err == Stdio::Null) {
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    }

    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (new_session) flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(&attr, flags);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
};

// Starts the child with posix_spawn(), which neither copies this process
// (it may be large and run many threads) nor runs fork handlers; exec
// failures come back as the call's own error. `stdout_pipe` and
// `stderr_pipe` are the write ends for the child's standard output and
// error, or -1.
Result<pid_t> start(const Command& command, int stdout_pipe, int stderr_pipe, bool new_session = false) {
  // A path is started as it is, so that the system says what is wrong with
  // it (not executable, on a mount without execution, ...); a name is looked
  // up on PATH.
  std::string path = command.program;
  if (path.find('/') == std::string::npos) {
    auto found = find_on_path(command.program);
    if (!found) return err(os_error_text(ENOENT));
    path = std::move(*found);
  }
  Vectors vectors(command);
  SpawnSetup setup(command, stdout_pipe, stderr_pipe, new_session);
  pid_t pid = -1;
  const int rc = ::posix_spawn(&pid, path.c_str(), &setup.actions, &setup.attr, vectors.argv.data(),
                               vectors.environment());
  if (rc != 0) return err(os_error_text(rc));
  return pid;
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

// A detached child stays our child, so a small thread of its own waits for
// it. The thread exists before the child does: it learns the pid (or 0 when
// the start failed) through `ready`.
struct Reaper {
  sem_t ready;
  pid_t pid = 0;
};

void* reap(void* arg) {
  std::unique_ptr<Reaper> reaper(static_cast<Reaper*>(arg));
  while (::sem_wait(&reaper->ready) != 0 && errno == EINTR) {
  }
  if (reaper->pid > 0) (void)wait_for(reaper->pid);
  ::sem_destroy(&reaper->ready);
  return nullptr;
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

Result<Reaper*> start_reaper() {
  auto reaper = std::make_unique<Reaper>();
  if (::sem_init(&reaper->ready, 0, 0) != 0) return err(os_error_text(errno));
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t thread;
  const int rc = ::pthread_create(&thread, &attr, reap, reaper.get());
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    ::sem_destroy(&reaper->ready);
    return err(os_error_text(rc));
  }
  return reaper.release();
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
  // The child gets a session of its own, so that it outlives this program's
  // terminal; the reaper takes its exit status, so it never stays a zombie.
  auto reaper = start_reaper();
  if (!reaper) return err(reaper.error());
  auto pid = start(command, -1, -1, /*new_session=*/true);
  (*reaper)->pid = pid ? *pid : 0;
  ::sem_post(&(*reaper)->ready);
  if (!pid) return err(pid.error());
  return {};
}

Result<ExitStatus> run_and_wait(const Command& command) {
  auto pid = start(command, -1, -1);
  if (!pid) return err(pid.error());
  return wait_for(*pid);
}

Result<Captured> run_and_capture(const Command& command) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return err(os_error_text(errno));
  auto pid = start(command, out[1], -1);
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
