// The two download slots: one download in progress per kind (self-update and
// catalogue), kept as shell state and handed to the begin, chunk, install and
// cancel commands. Each slot is a mutex around an optional record; an empty
// slot means no download in progress. Any thread, under the slot's mutex
// (base::MutexLock).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "base/mutex.h"

namespace tovik::app {

struct PendingDownload {
  std::filesystem::path path;  // the download file
  std::uint64_t total = 0;     // the size the page announced; 0 for none
  std::uint64_t received = 0;  // bytes decoded and appended since the begin
};

// Two distinct types, so that the shell's state store (looked up by type)
// holds one of each.
struct UpdateSlot {
  base::Mutex mutex;
  std::optional<PendingDownload> pending GUARDED_BY(mutex);
};

struct SornikSlot {
  base::Mutex mutex;
  std::optional<PendingDownload> pending GUARDED_BY(mutex);
};

}  // namespace tovik::app
