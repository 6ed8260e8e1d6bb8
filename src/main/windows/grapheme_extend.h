// The Unicode property Grapheme_Extend, from the Unicode data GLib carries.
// Pure; any thread.
#pragma once

namespace tovik::app {

bool is_grapheme_extend(char32_t c);

}  // namespace tovik::app
