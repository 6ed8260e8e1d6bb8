// One download in progress and the slot that holds it: a mutex around an
// optional record, where an empty slot means no download in progress. The
// self-update and catalogue slots are two types built on this one (the
// shell's state store looks its values up by type). Any thread, under the
// slot's mutex, taken through SlotLock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>

#include "base/result.h"

namespace tovik::app {

struct PendingDownload {
  std::filesystem::path path;  // the download file
  std::uint64_t total = 0;     // the size the page announced; 0 for none
  std::uint64_t received = 0;  // bytes decoded and appended since the begin
};

struct DownloadSlot {
  std::mutex mutex;
  std::optional<PendingDownload> pending;  // guarded by mutex
  // Set when a holder of the mutex left by an exception: the record may be
  // half changed, so it is no longer trusted. Guarded by mutex.
  bool poisoned = false;
};

// Holds a slot's mutex for the length of one step. A step that leaves by an
// exception while holding it poisons the slot (the catalogue install runs on
// the task runtime, which survives a throwing task); every later take() of
// that slot fails with "state poisoned".
class SlotLock {
 public:
  static base::Result<SlotLock> take(DownloadSlot& slot);

  std::optional<PendingDownload>& pending() { return slot_->pending; }

  SlotLock(SlotLock&&) noexcept = default;
  SlotLock& operator=(SlotLock&&) = delete;
  ~SlotLock();

 private:
  explicit SlotLock(DownloadSlot& slot);
  DownloadSlot* slot_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_at_entry_;
};

}  // namespace tovik::app
