// The device lock on a real file system: exclusion across processes, stale
// and future lock files, and the refusal of directories that are not safely
// ours. Runs without other threads, so the race test may fork.
#include "shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shared-signin/tests/support/temp_dir.h"

namespace tovik::signin {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class DeviceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    base_ = temp_.path();
    dir_ = base_ / "signin";
  }

  fs::path lock_file() const { return dir_ / "device.lock"; }

  // A lock file as another program left it, last modified `age` ago (negative:
  // in the future).
  void plant_lock(std::chrono::seconds age) {
    fs::create_directories(dir_);
    std::ofstream(lock_file()) << "99999\n";
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec then{now.tv_sec - age.count(), now.tv_nsec};
    const timespec times[2] = {then, then};
    ASSERT_EQ(utimensat(AT_FDCWD, lock_file().c_str(), times, 0), 0);
  }

  static std::string content(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  test_support::TempDir temp_;
  fs::path base_;
  fs::path dir_;
};

TEST_F(DeviceLockTest, TakesTheLockWithItsPidAndReleasesItOnce) {
  fs::create_directories(dir_);
  fs::permissions(dir_, fs::perms(0755));
  LockOutcome outcome = acquire_device_lock(dir_, 3s);
  ASSERT_TRUE(outcome.is_taken()) << outcome.error_text();
  DeviceLock& lock = outcome.lock();
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(lock.path(), lock_file());
  EXPECT_EQ(content(lock_file()), std::to_string(getpid()) + "\n");
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms(0700));

  lock.release();
  EXPECT_FALSE(lock.held());
  EXPECT_FALSE(fs::exists(lock_file()));
  // A second release must not delete a lock somebody else took meanwhile.
  std::ofstream(lock_file()) << "1\n";
  lock.release();
  EXPECT_TRUE(fs::exists(lock_file()));
}

TEST_F(DeviceLockTest, CreatesTheDirectoryAndItsParents) {
  dir_ = base_ / "a" / "b" / "signin";
  LockOutcome outcome = acquire_device_lock(dir_, 0ms);  // the first attempt is always made
  ASSERT_TRUE(outcome.is_taken()) << outcome.error_text();
  EXPECT_TRUE(fs::is_directory(dir_));
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms(0700));
}

TEST_F(DeviceLockTest, TheGuardReleasesWhenItGoesAndMovesWithoutReleasing) {
  {
    LockOutcome outcome = acquire_device_lock(dir_, 0ms);
    ASSERT_TRUE(outcome.is_taken());
    DeviceLock moved = std::move(outcome.lock());
    EXPECT_FALSE(outcome.lock().held());
    EXPECT_TRUE(moved.held());
    EXPECT_TRUE(fs::exists(lock_file()));
    DeviceLock assigned(dir_ / "other.lock");
    assigned.release();
    assigned = std::move(moved);
    EXPECT_TRUE(assigned.held());
    EXPECT_TRUE(fs::exists(lock_file()));
  }
  EXPECT_FALSE(fs::exists(lock_file()));
}

TEST_F(DeviceLockTest, AHeldLockMakesOthersBusyUntilItIsReleased) {
  LockOutcome first = acquire_device_lock(dir_, 0ms);
  ASSERT_TRUE(first.is_taken());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(acquire_device_lock(dir_, 0ms).kind(), LockOutcome::Kind::Busy);
  EXPECT_EQ(acquire_device_lock(dir_, 200ms).kind(), LockOutcome::Kind::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);  // it waited out its time-out
  first.lock().release();
  EXPECT_TRUE(acquire_device_lock(dir_, 0ms).is_taken());
}

TEST_F(DeviceLockTest, ALockFileOlderThanTwentySecondsIsTakenOver) {
  plant_lock(21s);
  LockOutcome outcome = acquire_device_lock(dir_, 0ms);
  ASSERT_TRUE(outcome.is_taken()) << outcome.error_text();
  EXPECT_EQ(content(lock_file()), std::to_string(getpid()) + "\n");
}

TEST_F(DeviceLockTest, AYoungerLockFileIsWaitedForUntilTheTimeOut) {
  // Still younger than 20 s when the 3 s are up.
  plant_lock(16s);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(acquire_device_lock(dir_, 3s).kind(), LockOutcome::Kind::Busy);
  EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
  EXPECT_EQ(content(lock_file()), "99999\n");
}

TEST_F(DeviceLockTest, ALockFileJustUnderTwentySecondsIsNotStale) {
  plant_lock(19s);
  EXPECT_EQ(acquire_device_lock(dir_, 0ms).kind(), LockOutcome::Kind::Busy);
  EXPECT_EQ(content(lock_file()), "99999\n");
}

TEST_F(DeviceLockTest, ALockFileFromTheFutureIsNeverStale) {
  plant_lock(-60s);
  EXPECT_EQ(acquire_device_lock(dir_, 100ms).kind(), LockOutcome::Kind::Busy);
  EXPECT_TRUE(fs::exists(lock_file()));
}

TEST_F(DeviceLockTest, ADirectoryThatCannotBeMadeFails) {
  std::ofstream(base_ / "file") << "x";
  const LockOutcome outcome = acquire_device_lock(base_ / "file" / "signin", 0ms);
  EXPECT_EQ(outcome.kind(), LockOutcome::Kind::Failed);
  EXPECT_EQ(outcome.error_text(), "Not a directory (os error 20)");
}

TEST_F(DeviceLockTest, ASymbolicLinkAsTheDirectoryIsRefused) {
  fs::create_directories(base_ / "elsewhere");
  fs::permissions(base_ / "elsewhere", fs::perms(0755));
  fs::create_directory_symlink(base_ / "elsewhere", dir_);
  const LockOutcome outcome = acquire_device_lock(dir_, 0ms);
  EXPECT_EQ(outcome.kind(), LockOutcome::Kind::Failed);
  EXPECT_EQ(acquire_device_lock(dir_.native() + "/", 0ms).kind(), LockOutcome::Kind::Failed);
  EXPECT_FALSE(fs::exists(base_ / "elsewhere" / "device.lock"));
  EXPECT_EQ(fs::status(base_ / "elsewhere").permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(DeviceLockTest, ADirectoryOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  fs::create_directories(dir_);
  fs::permissions(dir_, fs::perms(0777));
  ASSERT_EQ(chown(dir_.c_str(), 65534, 65534), 0);
  const LockOutcome outcome = acquire_device_lock(dir_, 0ms);
  EXPECT_EQ(outcome.kind(), LockOutcome::Kind::Failed);
  EXPECT_FALSE(fs::exists(lock_file()));
  EXPECT_EQ(fs::status(dir_).permissions() & fs::perms::all, fs::perms(0777));  // left as it was
}

// Several processes take turns at a counter file under the lock: every
// increment must survive, and no lock file may stay behind.
TEST_F(DeviceLockTest, ProcessesRacingForTheLockLoseNoUpdate) {
  constexpr int kProcesses = 6;
  constexpr int kRounds = 50;
  fs::create_directories(dir_);
  const fs::path counter = base_ / "counter";
  std::ofstream(counter) << 0;

  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failures = 0;
      for (int round = 0; round < kRounds; ++round) {
        LockOutcome outcome = acquire_device_lock(dir_, 60s);
        if (!outcome.is_taken()) {
          ++failures;
          continue;
        }
        long value = 0;
        std::ifstream(counter) >> value;
        std::ofstream(counter, std::ios::trunc) << value + 1;
        outcome.lock().release();
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  long total = 0;
  std::ifstream(counter) >> total;
  EXPECT_EQ(total, kProcesses * kRounds);
  EXPECT_FALSE(fs::exists(lock_file()));
}

}  // namespace
}  // namespace tovik::signin
