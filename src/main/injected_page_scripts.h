// The injected page-script literal: the page-script blocks of page-scripts/
// (desktop bridge, launcher scope guard, catalogue install bridge,
// splash-ready), joined in that order at build time. Any thread.
#pragma once

#include <string_view>

namespace tovik::app {

std::string_view injected_page_scripts();

}  // namespace tovik::app
