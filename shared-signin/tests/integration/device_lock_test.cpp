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

#include "shared-signin/tests/support/in_child.h"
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
    age_by(lock_file(), age);
  }

  static void age_by(const fs::path& path, std::chrono::seconds age) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const timespec then{now.tv_sec - age.count(), now.tv_nsec};
    const timespec times[2] = {then, then};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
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

// A peer that locks with mkdir leaves a directory: stale by its age, but it
// cannot be deleted as a file. The waiter must still give up at its time-out.
TEST_F(DeviceLockTest, AStaleLockThatCannotBeDeletedEndsBusyAtTheTimeOut) {
  fs::create_directories(lock_file());
  age_by(lock_file(), 60s);
  const auto start = std::chrono::steady_clock::now();
  const auto run = test_support::run_in_child(
      [this] { return static_cast<int>(acquire_device_lock(dir_, 300ms).kind()); }, 5s);
  ASSERT_TRUE(run.finished) << "the waiter never gave up";
  EXPECT_EQ(run.status.code, static_cast<int>(LockOutcome::Kind::Busy));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_TRUE(fs::is_directory(lock_file()));
}

TEST_F(DeviceLockTest, ADirectoryThatCannotBeMadeFails) {
  std::ofstream(base_ / "file") << "x";
  const LockOutcome outcome = acquire_device_lock(base_ / "file" / "signin", 0ms);
  EXPECT_EQ(outcome.kind(), LockOutcome::Kind::Failed);
  EXPECT_EQ(outcome.error_text(), "Not a directory (os error 20)");
}

// A link the user made (TOVIK_SIGNIN_DIR pointing at one, say) is followed to
// the user's own directory, as the family's other programs do.
TEST_F(DeviceLockTest, ASymbolicLinkOfOursToADirectoryOfOursIsFollowed) {
  fs::create_directories(base_ / "elsewhere");
  fs::permissions(base_ / "elsewhere", fs::perms(0755));
  fs::create_directory_symlink("elsewhere", dir_);  // relative to the link's folder
  for (const fs::path& dir : {dir_, fs::path(dir_.native() + "/")}) {
    LockOutcome outcome = acquire_device_lock(dir, 0ms);
    ASSERT_TRUE(outcome.is_taken()) << dir << ": " << outcome.error_text();
    EXPECT_TRUE(fs::is_regular_file(base_ / "elsewhere" / "device.lock"));
    outcome.lock().release();
    EXPECT_FALSE(fs::exists(base_ / "elsewhere" / "device.lock"));
  }
  EXPECT_EQ(fs::status(base_ / "elsewhere").permissions() & fs::perms::all, fs::perms(0700));
}

// In a shared temporary directory another user can plant the sign-in
// directory's name as a link: to a directory of theirs, or to one of ours.
TEST_F(DeviceLockTest, ASymbolicLinkOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a link to another user";
  fs::create_directories(base_ / "elsewhere");
  fs::permissions(base_ / "elsewhere", fs::perms(0755));
  fs::create_directory_symlink(base_ / "elsewhere", dir_);
  ASSERT_EQ(lchown(dir_.c_str(), 65534, 65534), 0);
  for (const fs::path& dir : {dir_, fs::path(dir_.native() + "/")}) {
    const LockOutcome outcome = acquire_device_lock(dir, 0ms);
    EXPECT_EQ(outcome.kind(), LockOutcome::Kind::Failed) << dir;
  }
  EXPECT_FALSE(fs::exists(base_ / "elsewhere" / "device.lock"));
  EXPECT_EQ(fs::status(base_ / "elsewhere").permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(DeviceLockTest, ASymbolicLinkToADirectoryOfAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory to another user";
  fs::create_directories(base_ / "theirs");
  fs::permissions(base_ / "theirs", fs::perms(0777));
  ASSERT_EQ(chown((base_ / "theirs").c_str(), 65534, 65534), 0);
  fs::create_directory_symlink(base_ / "theirs", dir_);
  EXPECT_EQ(acquire_device_lock(dir_, 0ms).kind(), LockOutcome::Kind::Failed);
  EXPECT_FALSE(fs::exists(base_ / "theirs" / "device.lock"));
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
