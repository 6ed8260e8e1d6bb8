// The application context: everything the program hands the window shell at
// start-up, built from constants.
// Called once, on the context-building thread; the result is read-only
// afterwards.
#pragma once

#include "assets/asset_table.h"
#include "base/result.h"
#include "window-shell/context.h"

namespace tovik::context {

// Takes the embedded asset table over (boxed behind the shell's asset-source
// interface) and fills every other field from constants: configuration,
// package identity, window icon, access tables and the page-API script. No
// file, environment or network is read. Fails only if a built-in constant
// does not parse.
base::Result<shell::AppContext> build_app_context(assets::AssetTable assets);

}  // namespace tovik::context
