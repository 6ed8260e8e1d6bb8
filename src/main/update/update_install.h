// Starting the self-update installer once its download is complete. Any
// thread (the page command calls it on the GUI thread).
#pragma once

#include <functional>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "src/downloads/download_slots.h"

namespace tovik::app {

// Checks the slot's download ("no download in progress", then "incomplete
// download" when the file is missing, empty or not `received` bytes long,
// then "size mismatch" against a known total), starts it as an installer of
// its kind (not waited for; standard input inherited) and, once it runs,
// calls `arrange_exit`. Answers the installer's path as text, or "Failed to
// start installer: <system text>". The slot and the file stay as they were.
base::Result<nlohmann::json> launch_update_installer(DownloadSlot& slot, const std::function<void()>& arrange_exit);

}  // namespace tovik::app
