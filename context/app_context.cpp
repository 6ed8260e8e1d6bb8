/*
 * Gathers what the neighbouring builders return into one shell context; the package identity is
 * the only step whose error ends the build.
 */
#include "context/app_context.h"

#include <memory>
#include <utility>

#include "context/access_tables.h"
#include "context/app_config.h"
#include "context/package_identity.h"
#include "context/window_icon.h"

namespace tovik::context {

base::Result<shell::AppContext> build_app_context(assets::AssetTable assets) {
  shell::AppContext ctx;
  ctx.config = app_config();
  auto package = package_identity();
  if (!package) return base::err(package.error());
  ctx.package = std::move(*package);
  ctx.access = build_access_control();
  // The context owns its assets through a pointer, so the table is moved to the heap.
  ctx.assets = std::make_unique<assets::AssetTable>(std::move(assets));
  ctx.window_icon = window_icon();
  ctx.global_scripts = std::vector<std::string>{shell::page_api_script()};
  return ctx;
}

}  // namespace tovik::context
