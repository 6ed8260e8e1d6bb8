// The injected page-script literal: the page-script blocks of page-scripts/
// (desktop bridge, launcher scope guard, catalogue install bridge,
// splash-ready), joined in that order at build time, with this build's
// service domain written into the desktop bridge (page_script_domain.h).
// Any thread.
#pragma once

#include <string_view>

namespace tovik::app {

std::string_view injected_page_scripts();

}  // namespace tovik::app
