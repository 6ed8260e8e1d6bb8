// The device lock: "device.lock" in the sign-in directory, held by at most one
// program of the family at a time while it reads and rewrites the shared
// record. The file alone is the lock, so it excludes across processes and
// between threads of one process alike. Any thread; blocking.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace tovik::signin {

// The guard of a lock that was taken. Releasing deletes the lock file once;
// the destructor releases, so every path out of an operation frees the lock.
class DeviceLock {
 public:
  explicit DeviceLock(std::filesystem::path path);  // a lock just created at `path`
  ~DeviceLock();
  DeviceLock(DeviceLock&& other) noexcept;
  DeviceLock& operator=(DeviceLock&& other) noexcept;
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;

  // Deletes the file if still held (a failed delete is ignored), then marks the
  // guard released. A second call does nothing.
  void release();

  bool held() const { return held_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool held_ = true;
};

// What acquire_device_lock() gives: the lock, busy (another program held it
// throughout the time-out) or failed (the directory or file cannot be made,
// or the directory is not safely ours), with the system's error text. Callers
// report busy and failed alike as "busy" and never show the text.
class LockOutcome {
 public:
  enum class Kind { Taken, Busy, Failed };

  static LockOutcome taken(DeviceLock lock);
  static LockOutcome busy();
  static LockOutcome failed(std::string text);

  Kind kind() const { return kind_; }
  bool is_taken() const { return kind_ == Kind::Taken; }
  // The guard; only when is_taken(). Move it out to keep the lock beyond the
  // outcome's life.
  DeviceLock& lock() { return *lock_; }
  const std::string& error_text() const { return error_; }

 private:
  LockOutcome(Kind kind, std::optional<DeviceLock> lock, std::string error);
  Kind kind_;
  std::optional<DeviceLock> lock_;
  std::string error_;
};

// Creates `dir` (and parents), makes it 0700, then tries to create
// "device.lock" exclusively with our pid, every 40 ms until `timeout` has
// passed on the monotonic clock. A lock file more than 20 s old by its
// modification time (and not in the future) is abandoned and removed. The
// first attempt is always made, even with a zero time-out. A directory that is
// not ours (see CheckedDir) is refused (failed). A stale lock that cannot be
// deleted is waited for like a held one.
LockOutcome acquire_device_lock(const std::filesystem::path& dir,
                                std::chrono::milliseconds timeout);

}  // namespace tovik::signin
