/*
 * Starts programs in process groups of their own and captures what they print. start() spawns the
 * child on three pipes, feeds its input and gives each output stream a reader thread. The readers
 * append text and lines under mutex_ and signal changed_, on which the waits for a line sleep. The
 * exit status takes another path: reap() collects it once, for both wait_exit() and terminate().
 * The reader threads hold a bare pointer to the object, so terminate() has to join them before it
 * goes away, and the destructor calls it for that reason.
 */
#include "tests/e2e/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/os_error.h"

extern char** environ;

namespace tovik::e2e {

// The map holds one value per name, so a change replaces the inherited value instead of adding a
// second entry. With A=1 inherited and the changes {A: nothing, B: "2"}, the result has "B=2" and
// no entry for A.
std::vector<std::string> environment_with(const EnvChanges& changes) {
  std::map<std::string, std::string> vars;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    // Only the first '=' separates: "X=a=b" gives the name X and the value "a=b".
    auto eq = text.find('=');
    if (eq == std::string::npos) continue;
    vars[text.substr(0, eq)] = text.substr(eq + 1);
  }
  for (const auto& [name, value] : changes) {
    if (value) {
      vars[name] = *value;
    } else {
      vars.erase(name);
    }
  }
  std::vector<std::string> out;
  for (const auto& [name, value] : vars) out.push_back(name + "=" + value);
  return out;
}

namespace {

// Both ends are -1 until open() succeeds, so close_both() may be called on a pipe that was never
// opened. There is no destructor: whoever opened the pipe must close each end or hand it on.
struct Pipe {
  int read = -1, write = -1;
  bool open() {
    int fds[2];
    // Without O_CLOEXEC the child would also inherit the parent's ends, and by holding the write
    // end of its own input it would never see that input end. The copies that dup2 makes on 0, 1
    // and 2 do not carry the flag and stay open.
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read = fds[0];
    write = fds[1];
    return true;
  }
  void close_both() {
    if (read >= 0) ::close(read);
    if (write >= 0) ::close(write);
    read = write = -1;
  }
};

}  // namespace

base::Result<std::unique_ptr<ChildProcess>> ChildProcess::start(Options options) {
  if (options.argv.empty()) return base::err("no program to start");
  Pipe in, out, err;
  if (!in.open() || !out.open() || !err.open()) {
    // The text is taken before the pipes are closed, since close() may change errno.
    const std::string text = base::os_error_text(errno);
    in.close_both();
    out.close_both();
    err.close_both();
    return base::err(text);
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in.read, 0);
  posix_spawn_file_actions_adddup2(&actions, out.write, 1);
  posix_spawn_file_actions_adddup2(&actions, err.write, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A group of its own, so that ending it ends every helper it started, and
  // default signal handling whatever the test runner set.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGTERM);
  sigaddset(&defaults, SIGINT);
  // A signal mask is inherited across a spawn. With SIGTERM blocked in the calling thread, the
  // child would start with it blocked too and terminate() would have to wait out its grace.
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  // Group 0 means a new group whose id is the child's pid, which is what lets terminate() signal
  // -pid_.
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // argv and envp only borrow the strings in `options`, which must stay unchanged until
  // posix_spawnp returns.
  std::vector<char*> argv;
  for (auto& arg : options.argv) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& var : options.env) envp.push_back(var.data());
  envp.push_back(nullptr);

  pid_t pid = -1;
  // A bare program name is looked up on the PATH of this process, not on one given in options.env.
  const int rc = posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(in.read);
  ::close(out.write);
  ::close(err.write);
  // posix_spawnp returns the error number and does not report through errno. The child's ends are
  // closed here on success as well: a write end still open in this process would keep the readers
  // from ever seeing the end of the stream.
  if (rc != 0) {
    ::close(in.write);
    ::close(out.read);
    ::close(err.read);
    return base::err("cannot start " + options.argv[0] + ": " + base::os_error_text(rc));
  }

  std::unique_ptr<ChildProcess> child(new ChildProcess());
  child->pid_ = pid;
  child->name_ = options.name.empty() ? options.argv[0] : options.name;
  // Short inputs only (records, passwords): they fit the pipe's buffer.
  const std::string& text = options.stdin_text;
  std::size_t written = 0;
  // One write may take only part of the text, so the next goes on from `written`.
  while (written < text.size()) {
    const ssize_t n = ::write(in.write, text.data() + written, text.size() - written);
    if (n <= 0 && errno != EINTR) break;
    if (n > 0) written += static_cast<std::size_t>(n);
  }
  ::close(in.write);
  // Set before the threads exist, because each reader counts it down when it finishes.
  child->open_streams_ = 2;
  ChildProcess* raw = child.get();
  child->readers_.emplace_back([raw, fd = out.read] { raw->read_loop(fd, &raw->out_lines_, &raw->out_text_); });
  child->readers_.emplace_back([raw, fd = err.read] { raw->read_loop(fd, &raw->err_lines_, &raw->err_text_); });
  return child;
}

// Runs on a reader thread, one per stream. `text` receives the bytes as they come, `lines` only
// finished lines without their '\n'; both are members guarded by mutex_.
void ChildProcess::read_loop(int fd, std::vector<std::string>* lines, std::string* text) {
  std::string partial;
  char buffer[4096];
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_reading_) break;
    }
    pollfd p{fd, POLLIN, 0};
    // The 100 ms limit brings the loop back to stop_reading_ even when a process that left the
    // group keeps the pipe open and silent.
    const int ready = ::poll(&p, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::lock_guard lock(mutex_);
    text->append(buffer, static_cast<std::size_t>(n));
    partial.append(buffer, static_cast<std::size_t>(n));
    std::size_t end;
    // `partial` carries an unfinished line to the next read: "ab\ncd" yields the line "ab" and
    // keeps "cd".
    while ((end = partial.find('\n')) != std::string::npos) {
      lines->push_back(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
    changed_.notify_all();
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  // A last line without '\n' still counts. It is added under the same lock that lowers
  // open_streams_, so a waiter that sees 0 has every line before it.
  if (!partial.empty()) lines->push_back(partial);
  --open_streams_;
  changed_.notify_all();
}

std::vector<std::string> ChildProcess::stderr_lines() const {
  std::lock_guard lock(mutex_);
  return err_lines_;
}

std::vector<std::string> ChildProcess::stdout_lines() const {
  std::lock_guard lock(mutex_);
  return out_lines_;
}

std::string ChildProcess::stdout_text() const {
  std::lock_guard lock(mutex_);
  return out_text_;
}

// `lines` refers to a member that the readers change, so it is looked at only with the lock held.
// Each wake-up searches from the first line again, and the match is copied out because the vector
// may grow afterwards.
std::optional<std::string> ChildProcess::wait_for(const std::vector<std::string>& lines, const std::regex& pattern,
                                                  std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  std::optional<std::string> found;
  changed_.wait_for(lock, timeout, [&] {
    for (const auto& line : lines) {
      if (std::regex_search(line, pattern)) {
        found = line;
        return true;
      }
    }
    return open_streams_ == 0;  // the program has gone: nothing more will come
  });
  return found;
}

std::optional<std::string> ChildProcess::wait_for_stderr(const std::regex& pattern,
                                                         std::chrono::milliseconds timeout) const {
  return wait_for(err_lines_, pattern, timeout);
}

std::optional<std::string> ChildProcess::wait_for_stdout(const std::regex& pattern,
                                                         std::chrono::milliseconds timeout) const {
  return wait_for(out_lines_, pattern, timeout);
}

std::vector<std::string> ChildProcess::stderr_matching(const std::regex& pattern) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& line : err_lines_) {
    if (std::regex_search(line, pattern)) out.push_back(line);
  }
  return out;
}

// Once exit_ is set the pid is not waited for again; the system may already have given it to
// another process.
bool ChildProcess::reap(bool block) {
  if (exit_) return true;
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, block ? 0 : WNOHANG);
  if (done == pid_) {
    exit_ = base::exit_status_of(status);
    return true;
  }
  // There is no such child left to wait for. Recording a default status lets wait_exit() finish
  // instead of polling until its deadline.
  if (done < 0 && errno == ECHILD) {
    exit_ = base::ExitStatus{};
    return true;
  }
  return false;
}

// The child is checked before the clock, so a timeout of zero still notices a program that has
// already ended.
std::optional<base::ExitStatus> ChildProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!reap(false)) {
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return exit_;
}

// On a second call reap() answers from exit_, so no signal goes to a pid that may have been
// reused, and readers_ is already empty.
void ChildProcess::terminate(std::chrono::milliseconds grace) {
  if (pid_ > 0 && !reap(false)) {
    ::kill(-pid_, SIGTERM);
    if (!wait_exit(grace)) {
      ::kill(-pid_, SIGKILL);
      // Blocking is fine here, as SIGKILL cannot be caught or ignored.
      reap(true);
    }
    // Helpers of the group that outlived the program. A program that ended by
    // itself is left alone: what it left running (a daemon) was meant to stay.
    ::kill(-pid_, SIGKILL);
  }
  {
    std::unique_lock lock(mutex_);
    // Give the readers a moment to drain what the program wrote last.
    changed_.wait_for(lock, std::chrono::milliseconds(500), [this] { return open_streams_ == 0; });
    stop_reading_ = true;
  }
  // Joined with the mutex released: a reader needs it to finish, so holding it here would
  // deadlock.
  for (auto& reader : readers_) {
    if (reader.joinable()) reader.join();
  }
  readers_.clear();
}

ChildProcess::~ChildProcess() { terminate(); }

std::string ChildProcess::transcript() const {
  std::lock_guard lock(mutex_);
  std::string out = "--- " + name_ + " (pid " + std::to_string(pid_) + ") standard error:\n" + err_text_;
  if (!out_text_.empty()) out += "--- standard output:\n" + out_text_;
  return out;
}

base::Result<RunOutput> run_to_end(ChildProcess::Options options, std::chrono::milliseconds timeout) {
  auto child = ChildProcess::start(std::move(options));
  if (!child) return base::err(child.error());
  auto exit = (*child)->wait_exit(timeout);
  (*child)->terminate();
  // terminate() has already joined the readers, so the output read below is complete, and a helper
  // that ran out of time is gone before the error is returned.
  if (!exit) return base::err((*child)->name() + " did not end within its time");
  RunOutput result{*exit, (*child)->stdout_text(), {}};
  // Rebuilt from lines, so the last one ends in "\n" even if the helper did not write it; standard
  // output is passed on unchanged.
  for (const auto& line : (*child)->stderr_lines()) result.err += line + "\n";
  return result;
}

}  // namespace tovik::e2e
