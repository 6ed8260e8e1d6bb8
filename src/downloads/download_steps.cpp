#include "src/downloads/download_steps.h"

#include <fcntl.h>

#include <cerrno>
#include <system_error>

#include "base/fd_io.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "src/downloads/base64.h"
#include "src/downloads/download_directory.h"
#include "src/downloads/installer_file_name.h"

namespace tovik::app {
namespace {

base::Status append_to_file(const std::filesystem::path& path, std::string_view bytes) {
  auto file = open_download_file(path, O_WRONLY | O_APPEND);
  if (!file) return base::err(file.error());
  errno = 0;
  if (!base::write_all(file->get(), bytes)) return base::err(base::os_error_text(errno != 0 ? errno : EIO));
  return {};
}

}  // namespace

base::Result<nlohmann::json> begin_download(DownloadSlot& slot, const std::filesystem::path& directory,
                                            std::string_view filename, std::optional<std::uint64_t> total) {
  auto name = installer_file_name(filename);
  if (!name) return base::err(name.error());
  auto dir = create_download_directory(directory);
  if (!dir) return base::err(dir.error());
  // Created or emptied in the directory just checked, and closed again.
  if (auto file = open_download_file_in(*dir, *name, O_WRONLY | O_CREAT | O_TRUNC); !file) {
    return base::err(file.error());
  }
  std::filesystem::path path = directory / *name;

  SlotLock lock(slot);
  if (lock.poisoned()) return base::err(kStatePoisoned);
  slot.pending = PendingDownload{.path = path, .total = total.value_or(0), .received = 0};
  return nlohmann::json(base::utf8_lossy(path.native()));
}

base::Result<ChunkAppended> append_chunk(DownloadSlot& slot, std::string_view data) {
  auto bytes = decode_base64(data);
  if (!bytes) return base::err(bytes.error());

  SlotLock lock(slot);
  if (lock.poisoned()) return base::err(kStatePoisoned);
  auto& pending = slot.pending;
  if (!pending) return base::err("no download in progress");
  auto appended = append_to_file(pending->path, *bytes);
  if (!appended) return base::err(appended.error());
  pending->received += bytes->size();
  return ChunkAppended{.received = pending->received, .total = pending->total};
}

base::Result<PendingDownload> current_download(DownloadSlot& slot) {
  SlotLock lock(slot);
  if (lock.poisoned()) return base::err(kStatePoisoned);
  if (!slot.pending) return base::err("no download in progress");
  return *slot.pending;
}

base::Result<nlohmann::json> cancel_download(DownloadSlot& slot) {
  SlotLock lock(slot);
  if (lock.poisoned()) return base::err(kStatePoisoned);
  auto taken = std::exchange(slot.pending, std::nullopt);
  if (taken) {
    std::error_code ignored;
    std::filesystem::remove(taken->path, ignored);
  }
  return nlohmann::json(nullptr);
}

}  // namespace tovik::app
