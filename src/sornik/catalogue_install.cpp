/*
 * Hands a finished download from the shared slot to an installer in stages: record and file are
 * taken under the slot's lock, the size is checked after the lock is released, and the install
 * runs on the blocking pool. A failure before the pool is answered at once on the calling thread;
 * otherwise the pool's completion callback answers.
 */
#include "src/sornik/catalogue_install.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "window-shell/runtime.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;

// A new directory beside `file` with the file moved into it under its own
// name; nothing when either step fails (the file then stays where it was).
std::optional<fs::path> move_into_own_dir(const fs::path& file) {
  // mkdtemp overwrites the X's in this buffer, so it must be writable; sharing the file's parent
  // keeps the rename within one filesystem.
  std::string pattern = (file.parent_path() / "installing-XXXXXX").native();
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  const fs::path dir(pattern);
  if (std::rename(file.c_str(), (dir / file.filename()).c_str()) != 0) {
    std::error_code ignored;
    fs::remove(dir, ignored);
    return std::nullopt;
  }
  return dir;
}

}  // namespace

base::Result<TakenDownload> take_download(SornikSlot& slot) {
  SlotLock lock(slot);
  if (lock.poisoned()) return base::err(kStatePoisoned);
  if (!slot.pending) return base::err("no download in progress");
  TakenDownload taken{std::move(*slot.pending), {}};
  // Moving the value out leaves the optional engaged; without the reset the slot would still count
  // as occupied.
  slot.pending.reset();
  // Under the lock, so no chunk can be appending to it meanwhile.
  if (auto dir = move_into_own_dir(taken.download.path)) {
    // Must come before the next line, which moves *dir away.
    taken.download.path = *dir / taken.download.path.filename();
    taken.own_dir = std::move(*dir);
  }
  return taken;
}

bool is_complete(const PendingDownload& download) {
  struct stat info {};
  if (::stat(download.path.c_str(), &info) != 0) return false;
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // With 100 bytes on disk and 100 received, a total of 0 (no size to compare) or 100 passes,
  // while 120 fails.
  return size != 0 && size == download.received && (download.total == 0 || download.total == download.received);
}

void discard(const TakenDownload& taken) {
  std::error_code ignored;
  // The file goes first, because its directory can only be removed once empty.
  fs::remove(taken.download.path, ignored);
  release_own_dir(taken);
}

void release_own_dir(const TakenDownload& taken) {
  if (taken.own_dir.empty()) return;
  std::error_code ignored;
  fs::remove(taken.own_dir, ignored);  // only an empty directory goes
}

void install_from_slot(SornikSlot& slot, std::string kind, InstallWork install, InstallAnswer answer) {
  auto taken = take_download(slot);
  if (!taken) return answer(base::err(taken.error()));
  if (!is_complete(taken->download)) {
    discard(*taken);
    return answer(base::err("incomplete download"));
  }
  using Outcome = base::Result<nlohmann::json>;
  shell::Runtime::get().spawn_blocking<Outcome>(
      [taken = std::move(*taken), kind = std::move(kind), install = std::move(install)]() {
        Outcome outcome = install(taken.download.path, kind);
        release_own_dir(taken);
        return outcome;
      },
      [answer = std::move(answer)](std::optional<Outcome> outcome) {
        // An empty outcome means that the work ended without a result.
        if (!outcome) return answer(base::err("worker"));
        answer(std::move(*outcome));
      });
}

}  // namespace tovik::app
