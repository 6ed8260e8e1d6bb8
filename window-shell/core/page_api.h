// The shell's page scripts: the global page API (page_api_script() in
// context.h) and the internal interface, which carries a web view's call key.
// Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::shell {

// The internal page interface with `key` written in. `key` must be plain
// ASCII letters and digits (it is placed inside a script string literal).
std::string internals_script(std::string_view key);

}  // namespace tovik::shell
