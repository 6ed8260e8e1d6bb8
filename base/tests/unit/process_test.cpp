/*
 * Starts real children, mostly small sh scripts, and checks what the process functions report
 * about them. A Result that is true means that the child was started and waited for, or only
 * started in the detached case; how it ended is read from the ExitStatus. Detached children give
 * no handle, so those tests have the child write a marker file and poll for it with a time limit.
 * The tests need a /proc file system and the usual shell tools on PATH.
 */
#include "base/process.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

namespace tovik::base {
namespace {

std::string temp_dir() {
  std::string tmpl = ::testing::TempDir() + "process-XXXXXX";
  // mkdtemp() replaces the XXXXXX inside tmpl itself, so tmpl holds the real name afterwards.
  char* made = ::mkdtemp(tmpl.data());
  EXPECT_NE(made, nullptr);
  return tmpl;
}

TEST(Process, CaptureReadsStandardOutputAndStatus) {
  // A non-zero exit code is still a successful capture: the Result is true and the 3 is found in
  // the status.
  auto r = run_and_capture({.program = "sh", .args = {"-c", "printf 'a b'; exit 3"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out, "a b");
  EXPECT_TRUE(r->status.exited);
  EXPECT_EQ(r->status.code, 3);
  EXPECT_FALSE(r->status.success());
}

TEST(Process, ArgumentsAreNeverInterpretedByAShell) {
  // printf reuses its format for each further argument, so three arguments give three pieces
  // ending in "|". A shell would have expanded $HOME and run the echo.
  auto r = run_and_capture({.program = "printf", .args = {"%s|", "$HOME", "; echo x", "-n"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out, "$HOME|; echo x|-n|");
}

TEST(Process, MissingProgramIsAnOsErrorText) {
  // This name has no "/" and fails in the PATH lookup; the path below skips the lookup and fails
  // in posix_spawn(). Both must give the same wording.
  auto r = run_and_wait({.program = "tovik-no-such-program"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  auto d = spawn_detached({.program = "/nonexistent/tovik"});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "No such file or directory (os error 2)");
}

TEST(Process, ExecFailureIsReportedNotMistakenForAnExitCode) {
  const std::string dir = temp_dir();
  const std::string script = dir + "/bad-interpreter";
  // The temporary stream closes at the end of this statement, so the file is complete and no
  // longer open for writing when it is started. The script itself exists, so the ENOENT expected
  // below comes from its missing interpreter.
  std::ofstream(script) << "#!/nonexistent/interpreter\n";
  ::chmod(script.c_str(), 0755);
  auto r = run_and_wait({.program = script});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");

  // A path is not looked up: the system's own reason reaches the caller.
  const std::string plain = dir + "/not-executable";
  std::ofstream(plain) << "#!/bin/sh\n";
  ::chmod(plain.c_str(), 0644);
  auto d = spawn_detached({.program = plain});
  ASSERT_FALSE(d);
  EXPECT_EQ(d.error(), "Permission denied (os error 13)");
}

TEST(Process, SignalledChildIsNotASuccess) {
  // $$ is the shell's own pid, so the shell ends by the signal instead of exiting with a code.
  auto r = run_and_wait({.program = "sh", .args = {"-c", "kill -TERM $$"}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_FALSE(r->exited);
  EXPECT_EQ(r->signal, SIGTERM);
  EXPECT_FALSE(r->success());
}

TEST(Process, ExtraEnvironmentReachesTheChildOnly) {
  ::setenv("TOVIK_PROCESS_TEST", "parent", 1);
  // One variable replaces an inherited one and the other is new, which covers both ways extra_env
  // changes the child's environment.
  auto r = run_and_capture({.program = "sh",
                            .args = {"-c", "printf '%s %s' \"$TOVIK_PROCESS_TEST\" \"$TOVIK_EXTRA\""},
                            .extra_env = {{"TOVIK_PROCESS_TEST", "child"}, {"TOVIK_EXTRA", "1"}}});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->out, "child 1");
  EXPECT_STREQ(std::getenv("TOVIK_PROCESS_TEST"), "parent");
}

TEST(Process, NullStreamsAndDetachedStart) {
  const std::string dir = temp_dir();
  const std::string marker = dir + "/done";
  // The detached child outlives the call; it writes its marker only when its
  // standard output and error are the null device.
  auto d = spawn_detached({.program = "sh",
                           .args = {"-c",
                                    "[ /proc/$$/fd/1 -ef /dev/null ] && [ /proc/$$/fd/2 -ef /dev/null ] && "
                                    "echo ok > \"$0\"",
                                    marker},
                           .out = Stdio::Null,
                           .err = Stdio::Null});
  ASSERT_TRUE(d) << d.error();
  std::string content;
  // Waits at most 200 * 10 ms, about 2 seconds. The loop tests the content and not the file's
  // existence, because the shell creates the marker before echo writes to it.
  for (int i = 0; i < 200 && content.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(marker);
    std::getline(in, content);
  }
  EXPECT_EQ(content, "ok");
  // Waited for: the child succeeds only when its standard output is the null
  // device.
  auto w = run_and_wait({.program = "sh", .args = {"-c", "[ /proc/$$/fd/1 -ef /dev/null ]"}, .out = Stdio::Null});
  ASSERT_TRUE(w);
  EXPECT_TRUE(w->success());
}

TEST(Process, CaptureBothReadsEachStreamWhileTheChildWrites) {
  // Far more than a pipe holds on each stream, interleaved: reading one
  // stream to its end before the other would stall the child.
  auto r = run_and_capture_both(
      {.program = "sh",
       .args = {"-c", "i=0; while [ $i -lt 8000 ]; do echo out-line-$i; echo err-line-$i >&2; i=$((i+1)); done; exit 4"},
       .in = Stdio::Null});
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->status.code, 4);
  // "out" and "err" have the same length, so the streams match in size line by line. The 8000
  // lines come to 110,890 bytes each, above the 65,536 a pipe holds by default.
  EXPECT_EQ(r->out.size(), r->err.size());
  EXPECT_GT(r->out.size(), 65536u);
  // The last line is 14 bytes with its newline; finding it exactly 14 from the end shows that
  // nothing is missing or added there.
  EXPECT_EQ(r->out.rfind("out-line-7999\n"), r->out.size() - 14);
  EXPECT_EQ(r->err.rfind("err-line-7999\n"), r->err.size() - 14);
  EXPECT_EQ(r->out.find("err-"), std::string::npos);

  auto missing = run_and_capture_both({.program = "tovik-no-such-program"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

// Raised by the fork handler below; a global because pthread_atfork() takes a plain function,
// which a capturing lambda cannot become.
std::atomic<int> g_forks{0};

// Children are spawned, not forked: a fork would copy this process and run
// its fork handlers.
TEST(Process, ChildrenAreStartedWithoutForkingThisProcess) {
  // Fork handlers cannot be removed again, so the flag keeps a repeated run of this test in one
  // process from adding a second.
  static bool registered = false;
  if (!registered) ::pthread_atfork([] { ++g_forks; }, nullptr, nullptr);
  registered = true;
  const int before = g_forks.load();
  ASSERT_TRUE(run_and_wait({.program = "true"}));
  ASSERT_TRUE(run_and_capture({.program = "true"}));
  ASSERT_TRUE(spawn_detached({.program = "true"}));
  EXPECT_FALSE(run_and_wait({.program = "tovik-no-such-program"}));
  EXPECT_EQ(g_forks.load(), before);
}

// The pids of this process's children that still exist (zombies included).
std::vector<std::string> children_of_this_process() {
  // The kernel lists children under the thread that created them, so the lists of all threads are
  // joined.
  std::vector<std::string> pids;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream in(task.path() / "children");
    std::string pid;
    while (in >> pid) pids.push_back(pid);
  }
  return pids;
}

TEST(Process, DetachedChildRunsInItsOwnSessionAndLeavesNoZombie) {
  const std::string dir = temp_dir();
  const std::string marker = dir + "/session";
  // Field 6 of /proc/<pid>/stat is the session; a session leader's is its pid.
  auto d = spawn_detached(
      {.program = "sh", .args = {"-c", "set -- $(cat /proc/$$/stat); echo \"$1 $6\" > \"$0.tmp\"; mv \"$0.tmp\" \"$0\"", marker}});
  ASSERT_TRUE(d) << d.error();
  std::string pid, session;
  // The script writes to a temporary name and renames it, so the marker appears with its whole
  // line and a pid read here always has its session beside it.
  for (int i = 0; i < 300 && pid.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(marker);
    in >> pid >> session;
  }
  ASSERT_FALSE(pid.empty());
  EXPECT_EQ(session, pid);
  EXPECT_NE(session, std::to_string(::getsid(0)));
  // Once it has ended, nothing of it is left among our children.
  auto is_left = [&] {
    auto children = children_of_this_process();
    return std::find(children.begin(), children.end(), pid) != children.end();
  };
  // The child's exit status is collected on another thread at some later moment, so a child still
  // listed at first is given about 3 seconds to go.
  bool left = is_left();
  for (int i = 0; i < 300 && left; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    left = is_left();
  }
  EXPECT_FALSE(left) << "pid " << pid << " is still a child of this process";
}

TEST(Process, FindOnPath) {
  EXPECT_TRUE(find_on_path("sh").has_value());
  EXPECT_FALSE(find_on_path("tovik-no-such-program").has_value());
  EXPECT_FALSE(find_on_path("").has_value());
  // A program containing "/" comes back unchanged, without a search of PATH.
  EXPECT_EQ(find_on_path("/bin/sh").value_or(""), "/bin/sh");
}

}  // namespace
}  // namespace tovik::base
