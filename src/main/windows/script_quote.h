// Writing a text into an initialisation script as a JavaScript string
// literal, so that no value the shell hands a page can end the literal or
// hide characters in it. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::app {

// A double quote, each character of `text` (UTF-8; ill-formed bytes are read
// as U+FFFD) written by these rules, and a closing double quote:
//  - NUL as \0; tab, carriage return and line feed as \t, \r, \n;
//  - backslash and double quote behind a backslash; a single quote as is;
//  - Grapheme_Extend characters and the categories Cc, Cf, Cs, Co, Cn, Zl,
//    Zp and Zs (other than the ASCII space) as \u{<lower-case hex>};
//  - every other character as is.
std::string quote_script_string(std::string_view text);

}  // namespace tovik::app
