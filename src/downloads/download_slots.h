// The two download slots: one download in progress per kind (self-update and
// catalogue), kept as shell state and handed to the begin, chunk, install and
// cancel commands as their `slot`. Any thread, under the slot's lock
// (SlotLock).
#pragma once

#include <memory>
#include <string>

#include "base/result.h"
#include "src/downloads/download_slot.h"
#include "window-shell/shell.h"

namespace tovik::app {

// Two distinct types, so that the shell's state store (looked up by type)
// holds one of each.
struct UpdateSlot : DownloadSlot {};
struct SornikSlot : DownloadSlot {};

// The call's `slot`: the shell's state of that type, which the setup hook
// registers before any window exists.
template <class Slot>
base::Result<std::shared_ptr<Slot>> slot_argument(const shell::Invoke& call) {
  auto slot = call.app.state<Slot>();
  if (!slot) return base::err("state not managed for field `slot` on command `" + call.command + "`");
  return slot;
}

}  // namespace tovik::app
