/*
 * Runs the whole-write and whole-read loops over real pipes, including one whose read end is
 * closed.
 */
#include "base/fd_io.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace tovik::base {
namespace {

TEST(FdIo, MoreThanAPipeHoldsGoesThroughWholeAndInOrder) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  std::string sent;
  for (int i = 0; sent.size() < 300'000; ++i) sent += std::to_string(i) + ",";
  // The writer needs its own thread: write_all() blocks once the pipe is full, until read_to_end()
  // drains it. Closing the write end is what ends the read.
  std::thread writer([&] {
    EXPECT_TRUE(write_all(pipe_fds[1], sent));
    ::close(pipe_fds[1]);
  });
  std::string got = "before:";
  read_to_end(pipe_fds[0], got);
  writer.join();
  ::close(pipe_fds[0]);
  EXPECT_EQ(got, "before:" + sent);
}

// SIGPIPE is ignored because its default action would end the test process before write() could
// return EPIPE.
TEST(FdIo, AWriteNobodyReadsIsReportedAsFailed) {
  ::signal(SIGPIPE, SIG_IGN);
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  EXPECT_FALSE(write_all(pipe_fds[1], "lost"));
  EXPECT_TRUE(write_all(pipe_fds[1], ""));  // nothing to write, nothing refused
  ::close(pipe_fds[1]);
}

}  // namespace
}  // namespace tovik::base
