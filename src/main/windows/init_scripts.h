// The initialisation scripts of the splash, main and further windows: they
// set the page globals before any script of the page runs (the main and
// further ones then carry the injected page-script literal). Values are
// written with quote_script_string. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::app {

// window.__TV_LANG="<code>";   (no line feed after it)
std::string splash_script(std::string_view language_code);

// window.__TV_PANEL_URL="<start address>";\n
// window.__TV_BOOT_LANG="<code>";\n
// followed by the injected page-script literal, unchanged.
std::string main_script(std::string_view start_url, std::string_view language_code);

// window.__TV_PANEL_URL="<panel address>";\n
// followed by the injected page-script literal, unchanged. No language
// global: the page finds its own.
std::string further_window_script(std::string_view panel_address);

}  // namespace tovik::app
