// The begin, chunk and cancel steps of a download, shared by the self-update
// and catalogue kinds: each works on a slot and the kind's directory and
// answers what the page command answers. Any thread (the page commands call
// them on the GUI thread); each takes the slot's lock itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "src/downloads/download_slots.h"

namespace tovik::app {

// Creates `directory` and an empty file in it under installer_file_name() of
// `filename`, then puts a fresh record for it into the slot (a previous
// download's file stays where it is). Answers the file's path as text.
base::Result<nlohmann::json> begin_download(DownloadSlot& slot, const std::filesystem::path& directory,
                                            std::string_view filename, std::optional<std::uint64_t> total);

struct ChunkAppended {
  std::uint64_t received = 0;  // the slot's count after the chunk
  std::uint64_t total = 0;     // the slot's announced total
};

// Decodes `data` (decode_base64) and appends the bytes to the slot's file.
// "bad base64" before the slot is touched; "no download in progress" for an
// empty slot; a failed open or write leaves `received` as it was.
base::Result<ChunkAppended> append_chunk(DownloadSlot& slot, std::string_view data);

// A copy of the slot's record; "no download in progress" for an empty slot.
base::Result<PendingDownload> current_download(DownloadSlot& slot);

// Empties the slot and deletes its file, if it held one (a failure to delete
// is ignored). Answers null.
base::Result<nlohmann::json> cancel_download(DownloadSlot& slot);

}  // namespace tovik::app
