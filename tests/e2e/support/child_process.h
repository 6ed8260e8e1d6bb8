// A program started by an end-to-end test: its own process group, an
// explicit environment, standard output and standard error captured line by
// line, and waits on those lines with a time-out. The destructor ends the
// whole group (the program and the helpers it started, such as WebKit's
// processes). Any thread may call the const members.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "base/process.h"
#include "base/result.h"

namespace tovik::e2e {

// Environment variables by name; nothing for a variable to remove.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

// This process's environment with `changes` applied, as "NAME=value" texts.
std::vector<std::string> environment_with(const EnvChanges& changes);

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> argv;  // argv[0]: a path, or a name looked up on PATH
    std::vector<std::string> env;   // the whole environment; see environment_with()
    std::string stdin_text;         // written to standard input, which is then closed
    std::string name;               // shown in diagnostics (argv[0] when empty)
  };

  static base::Result<std::unique_ptr<ChildProcess>> start(Options options);
  ~ChildProcess();  // terminate()
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& name() const { return name_; }

  std::vector<std::string> stderr_lines() const;
  std::vector<std::string> stdout_lines() const;
  std::string stdout_text() const;  // everything so far, line ends included
  // The first line that matches `pattern` (std::regex_search), waiting up to
  // `timeout` for it; lines already captured count.
  std::optional<std::string> wait_for_stderr(const std::regex& pattern, std::chrono::milliseconds timeout) const;
  std::optional<std::string> wait_for_stdout(const std::regex& pattern, std::chrono::milliseconds timeout) const;
  // Lines of standard error that match, so far.
  std::vector<std::string> stderr_matching(const std::regex& pattern) const;

  // How the program ended, waiting up to `timeout`; nothing while it runs.
  std::optional<base::ExitStatus> wait_exit(std::chrono::milliseconds timeout);
  // When the program still runs: SIGTERM to its group, SIGKILL after `grace`,
  // then SIGKILL to what is left of the group. Reaps it and stops reading.
  // Safe to call more than once.
  void terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(1500));

  // Every captured line of both streams, for a failure message.
  std::string transcript() const;

 private:
  ChildProcess() = default;
  void read_loop(int fd, std::vector<std::string>* lines, std::string* text);
  std::optional<std::string> wait_for(const std::vector<std::string>& lines, const std::regex& pattern,
                                      std::chrono::milliseconds timeout) const;
  bool reap(bool block);

  pid_t pid_ = -1;
  std::string name_;
  std::optional<base::ExitStatus> exit_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::string> out_lines_, err_lines_;
  std::string out_text_, err_text_;
  bool stop_reading_ = false;
  int open_streams_ = 0;
  std::vector<std::thread> readers_;
};

// Runs a short helper to its end (killing it after `timeout`) and gives its
// exit and standard output.
struct RunOutput {
  base::ExitStatus exit;
  std::string out;
  std::string err;
};
base::Result<RunOutput> run_to_end(ChildProcess::Options options,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace tovik::e2e
