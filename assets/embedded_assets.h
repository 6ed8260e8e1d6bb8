// The program's own embedded files: the placeholder start page, the splash
// page, its icon and its font. The table is generated at build time from the
// files in assets/ (tools/embed_assets.cpp).
// Any thread.
#pragma once

#include "assets/asset_table.h"

namespace tovik::assets {

// Keys: "/index.html", "/icon.png", "/vazirmatn.woff2", "/splash.html".
AssetTable embedded_assets();

}  // namespace tovik::assets
