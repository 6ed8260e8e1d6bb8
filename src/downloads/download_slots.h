// The two download slots: one download in progress per kind (self-update and
// catalogue), kept as shell state and handed to the begin, chunk, install and
// cancel commands as their `slot`. Each slot is a mutex around an optional
// record; an empty slot means no download in progress. Any thread, under the
// slot's mutex, taken through SlotLock.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/mutex.h"
#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

struct PendingDownload {
  std::filesystem::path path;  // the download file
  std::uint64_t total = 0;     // the size the page announced; 0 for none
  std::uint64_t received = 0;  // bytes decoded and appended since the begin
};

// What both kinds of slot are.
struct DownloadSlot {
  base::Mutex mutex;
  std::optional<PendingDownload> pending GUARDED_BY(mutex);
  // Set when a holder of the mutex left by an exception: the record may be
  // half changed, so it is no longer trusted.
  bool poisoned GUARDED_BY(mutex) = false;
};

// Two distinct types, so that the shell's state store (looked up by type)
// holds one of each.
struct UpdateSlot : DownloadSlot {};
struct SornikSlot : DownloadSlot {};

inline constexpr const char* kStatePoisoned = "state poisoned";

// Holds a slot's mutex for the length of one step. A step that leaves by an
// exception while holding it poisons the slot (the catalogue install runs on
// the task runtime, which survives a throwing task); a step that then finds
// poisoned() answers kStatePoisoned and leaves the slot alone.
//
//   SlotLock lock(slot);
//   if (lock.poisoned()) return base::err(kStatePoisoned);
//   ... slot.pending ...
class SCOPED_CAPABILITY SlotLock {
 public:
  explicit SlotLock(DownloadSlot& slot) ACQUIRE(slot.mutex);
  ~SlotLock() RELEASE();
  SlotLock(const SlotLock&) = delete;
  SlotLock& operator=(const SlotLock&) = delete;

  bool poisoned() const;

 private:
  DownloadSlot& slot_;
  base::MutexLock lock_;
  int exceptions_at_entry_;
};

// The call's `slot`: the shell's state of that type, which the setup hook
// registers before any window exists.
template <class Slot>
base::Result<std::shared_ptr<Slot>> slot_argument(const shell::Invoke& call) {
  auto slot = call.app.state<Slot>();
  if (!slot) return base::err("state not managed for field `slot` on command `" + call.command + "`");
  return slot;
}

}  // namespace tovik::app
