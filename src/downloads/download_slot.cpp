#include "src/downloads/download_slot.h"

#include <exception>

namespace tovik::app {

SlotLock::SlotLock(DownloadSlot& slot)
    : slot_(&slot), lock_(slot.mutex), exceptions_at_entry_(std::uncaught_exceptions()) {}

SlotLock::~SlotLock() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_at_entry_) slot_->poisoned = true;
}

base::Result<SlotLock> SlotLock::take(DownloadSlot& slot) {
  SlotLock lock(slot);
  if (slot.poisoned) return base::err("state poisoned");
  return lock;
}

}  // namespace tovik::app
