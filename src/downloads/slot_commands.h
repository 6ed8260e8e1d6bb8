// The page commands of the download slots: the begin and chunk commands of
// both kinds read their arguments here, and the catalogue's begin, chunk and
// cancel commands are these. GUI thread (synchronous commands).
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "src/downloads/download_slots.h"
#include "src/downloads/download_steps.h"
#include "window-shell/shell.h"

namespace tovik::app {

// `filename` (required text) and `total` (optional unsigned integer) begin a
// download in the temporary directory's `directory_name`.
base::Result<nlohmann::json> begin_command(const shell::Invoke& call, DownloadSlot& slot,
                                           std::string_view directory_name);
// `data` (required text) appended to the slot's download.
base::Result<ChunkAppended> chunk_command(const shell::Invoke& call, DownloadSlot& slot);

// In "tovik-sornik": the download file's path.
base::Result<nlohmann::json> tovik_sornik_begin(const shell::Invoke& call);
// The bytes received so far.
base::Result<nlohmann::json> tovik_sornik_chunk(const shell::Invoke& call);
// Null; the download's file is deleted.
base::Result<nlohmann::json> tovik_sornik_cancel(const shell::Invoke& call);

}  // namespace tovik::app
