/*
 * Connects the page's three update calls to the shared download code. Each looks up the update
 * slot first and returns the lookup's error if that fails. The slot carries the download from one
 * call to the next, so a page begins, sends chunks and then installs.
 */
#include "src/main/update/update_commands.h"

#include <string>

#include "src/common/detached_thread.h"
#include "src/downloads/download_directory.h"
#include "src/downloads/download_slots.h"
#include "src/downloads/slot_commands.h"
#include "src/downloads/update_progress.h"
#include "src/main/update/exit_after_installer.h"
#include "src/main/update/update_install.h"

namespace tovik::app {

void emit_update_progress(const shell::AppHandle& app, std::uint64_t received, std::uint64_t total) {
  app.emit(std::string(kUpdateProgressEvent), update_progress(received, total));
}

base::Result<nlohmann::json> tovik_update_begin(const shell::Invoke& call) {
  auto slot = slot_argument<UpdateSlot>(call);
  if (!slot) return base::err(slot.error());
  return begin_command(call, **slot, kUpdateDirectoryName);
}

base::Result<nlohmann::json> tovik_update_chunk(const shell::Invoke& call) {
  auto slot = slot_argument<UpdateSlot>(call);
  if (!slot) return base::err(slot.error());
  auto appended = chunk_command(call, **slot);
  if (!appended) return base::err(appended.error());
  // After the slot's lock is released.
  emit_update_progress(call.app, appended->received, appended->total);
  // The page's answer holds only the received count; the total travels in the event.
  return nlohmann::json(appended->received);
}

base::Result<nlohmann::json> tovik_update_install(const shell::Invoke& call) {
  auto slot = slot_argument<UpdateSlot>(call);
  if (!slot) return base::err(slot.error());
  // The exit is armed only from this callback, so a failed launch leaves the program running. The
  // handle is captured by value because the delayed thread outlives this call.
  return launch_update_installer(
      **slot, [app = call.app] { start_detached_thread("delayed exit", [app] { exit_after_installer(app); }); });
}

}  // namespace tovik::app
