// Which passwords tovik_rd_set_password hands to the engine. Any thread.
#pragma once

#include <string_view>

namespace tovik::app {

// At least 8 characters (scalar values of the UTF-8 text), at most 128
// bytes, and neither a double quote nor an apostrophe anywhere in it.
bool is_acceptable_rd_password(std::string_view password);

}  // namespace tovik::app
