#include "src/downloads/slot_commands.h"

#include "src/downloads/download_directory.h"
#include "src/downloads/download_slots.h"

namespace tovik::app {

base::Result<nlohmann::json> begin_command(const shell::Invoke& call, DownloadSlot& slot,
                                           std::string_view directory_name) {
  auto filename = shell::args::required_text(call, "filename");
  if (!filename) return base::err(filename.error());
  auto total = shell::args::optional_u64(call, "total");
  if (!total) return base::err(total.error());
  return begin_download(slot, download_directory(directory_name), *filename, *total);
}

base::Result<ChunkAppended> chunk_command(const shell::Invoke& call, DownloadSlot& slot) {
  // Chunks are megabytes of text: read where the call holds it.
  auto data = shell::args::required_text_view(call, "data");
  if (!data) return base::err(data.error());
  return append_chunk(slot, *data);
}

base::Result<nlohmann::json> tovik_sornik_begin(const shell::Invoke& call) {
  auto slot = slot_argument<SornikSlot>(call);
  if (!slot) return base::err(slot.error());
  return begin_command(call, **slot, kSornikDirectoryName);
}

base::Result<nlohmann::json> tovik_sornik_chunk(const shell::Invoke& call) {
  auto slot = slot_argument<SornikSlot>(call);
  if (!slot) return base::err(slot.error());
  auto appended = chunk_command(call, **slot);
  if (!appended) return base::err(appended.error());
  return nlohmann::json(appended->received);
}

base::Result<nlohmann::json> tovik_sornik_cancel(const shell::Invoke& call) {
  auto slot = slot_argument<SornikSlot>(call);
  if (!slot) return base::err(slot.error());
  return cancel_download(**slot);
}

}  // namespace tovik::app
