#include "shared-signin/src/device_lock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <system_error>
#include <thread>

#include "base/fd_io.h"
#include "base/os_error.h"
#include "shared-signin/src/checked_dir.h"

namespace tovik::signin {

namespace {

constexpr const char* kLockName = "device.lock";
constexpr std::chrono::seconds kStaleAfter{20};
constexpr std::chrono::milliseconds kPollEvery{40};

void write_pid_line(int fd) {
  // A failed write is ignored: the lock counts as taken all the same.
  (void)base::write_all(fd, std::to_string(::getpid()) + "\n");
}

// A lock file left behind by a program that ended without releasing it: its
// modification time is known, not in the future, and more than 20 s ago.
bool is_stale(int dir_fd) {
  struct stat st {};
  if (::fstatat(dir_fd, kLockName, &st, 0) != 0) return false;
  timespec now{};
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const auto to_ns = [](const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto modified = to_ns(st.st_mtim);
  const auto current = to_ns(now);
  if (modified > current) return false;
  return current - modified > kStaleAfter;
}

}  // namespace

DeviceLock::DeviceLock(std::filesystem::path path) : path_(std::move(path)) {}

DeviceLock::~DeviceLock() { release(); }

DeviceLock::DeviceLock(DeviceLock&& other) noexcept : path_(std::move(other.path_)), held_(other.held_) {
  other.held_ = false;
}

DeviceLock& DeviceLock::operator=(DeviceLock&& other) noexcept {
  if (this != &other) {
    release();
    path_ = std::move(other.path_);
    held_ = other.held_;
    other.held_ = false;
  }
  return *this;
}

void DeviceLock::release() {
  if (!held_) return;
  ::unlink(path_.c_str());  // by name; a failed delete is ignored
  held_ = false;
}

LockOutcome::LockOutcome(Kind kind, std::optional<DeviceLock> lock, std::string error)
    : kind_(kind), lock_(std::move(lock)), error_(std::move(error)) {}

LockOutcome LockOutcome::taken(DeviceLock lock) { return LockOutcome(Kind::Taken, std::move(lock), {}); }
LockOutcome LockOutcome::busy() { return LockOutcome(Kind::Busy, std::nullopt, {}); }
LockOutcome LockOutcome::failed(std::string text) {
  return LockOutcome(Kind::Failed, std::nullopt, std::move(text));
}

LockOutcome acquire_device_lock(const std::filesystem::path& dir, std::chrono::milliseconds timeout) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);  // 0777 less the umask
  if (ec) return LockOutcome::failed(base::os_error_text(ec.value()));

  auto checked = CheckedDir::open(dir);
  if (!checked) return LockOutcome::failed(checked.error());
  const int dir_fd = checked->fd();
  ::fchmod(dir_fd, 0700);  // a failure here is ignored

  const std::filesystem::path lock_path = dir / kLockName;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const int fd = ::openat(dir_fd, kLockName, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      write_pid_line(fd);
      ::close(fd);
      return LockOutcome::taken(DeviceLock(lock_path));
    }
    if (errno == EINTR) continue;
    if (errno != EEXIST) return LockOutcome::failed(base::os_error_text(errno));
    // A stale lock that is gone now is retried at once. One that cannot be
    // deleted (a directory, say, from a peer that locks with mkdir) is waited
    // for like a held one, so the time-out still ends the wait.
    if (is_stale(dir_fd) && (::unlinkat(dir_fd, kLockName, 0) == 0 || errno == ENOENT)) continue;
    if (std::chrono::steady_clock::now() - start >= timeout) return LockOutcome::busy();
    std::this_thread::sleep_for(kPollEvery);
  }
}

}  // namespace tovik::signin
