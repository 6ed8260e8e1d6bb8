#include "src/downloads/download_slots.h"

#include <exception>

namespace tovik::app {

SlotLock::SlotLock(DownloadSlot& slot)
    : slot_(slot), lock_(slot.mutex), exceptions_at_entry_(std::uncaught_exceptions()) {}

// lock_ still holds the mutex here; it lets go once the body has run.
SlotLock::~SlotLock() NO_THREAD_SAFETY_ANALYSIS {
  if (std::uncaught_exceptions() > exceptions_at_entry_) slot_.poisoned = true;
}

bool SlotLock::poisoned() const NO_THREAD_SAFETY_ANALYSIS { return slot_.poisoned; }

}  // namespace tovik::app
