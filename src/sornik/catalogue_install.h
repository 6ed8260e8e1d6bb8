// The catalogue install command's own part: takes the finished download out
// of the catalogue slot (the slot is empty from then on, whatever follows),
// gives the file a directory of its own so that a new download under the
// same name cannot touch it, checks that it is complete and has it installed
// on the runtime's blocking pool. Any thread but the blocking pool's (the
// page command calls it on a runtime worker).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "src/downloads/download_slots.h"

namespace tovik::app {

// A download the install has taken over.
struct TakenDownload {
  PendingDownload download;         // `path` is where the file is now
  std::filesystem::path own_dir;    // its own directory; empty when it could not move
};

// Takes the record out of the slot and moves its file into a new directory
// beside it ("installing-XXXXXX", same name inside); when the move fails the
// file stays where it is. "no download in progress" for an empty slot,
// "state poisoned" (the slot left as it is) for a poisoned one.
base::Result<TakenDownload> take_download(SornikSlot& slot);

// The file exists, is not empty, holds `received` bytes, and `total` is 0 or
// `received`.
bool is_complete(const PendingDownload& download);

// Removes the file and its own directory (failures ignored).
void discard(const TakenDownload& taken);
// Removes the own directory when nothing is left in it.
void release_own_dir(const TakenDownload& taken);

// How the install answers: its result object or error text; called once, on
// a runtime worker or, when nothing went to the blocking pool, on the
// calling thread.
using InstallAnswer = std::function<void(base::Result<nlohmann::json>)>;

// The whole install: take, check ("incomplete download", file removed), then
// `install(path, kind)` on the blocking pool. `install` is
// sornik_install_blocking in the program; tests give their own.
using InstallWork = std::function<base::Result<nlohmann::json>(const std::filesystem::path&, const std::string&)>;
void install_from_slot(SornikSlot& slot, std::string kind, InstallWork install, InstallAnswer answer);

}  // namespace tovik::app
