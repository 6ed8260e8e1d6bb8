// The self-update's page commands: the download into "tovik-update" with a
// progress event after every chunk, and the installer launch after which the
// program ends. GUI thread (synchronous commands).
#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::app {

// The download file's path.
base::Result<nlohmann::json> tovik_update_begin(const shell::Invoke& call);
// The bytes received so far; "tovik://update-progress" follows every chunk.
base::Result<nlohmann::json> tovik_update_chunk(const shell::Invoke& call);
// The installer's path; the program ends 900 ms after the installer started.
base::Result<nlohmann::json> tovik_update_install(const shell::Invoke& call);

// Sends "tovik://update-progress" {received, total, percent} to every
// listener of the application.
void emit_update_progress(const shell::AppHandle& app, std::uint64_t received, std::uint64_t total);

}  // namespace tovik::app
