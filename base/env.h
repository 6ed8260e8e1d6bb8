// Reading environment variables.
// Any thread; the program changes its environment only while it has a single
// thread (at start-up).
#pragma once

#include <optional>
#include <string>

namespace tovik::base {

// The raw bytes of a variable, or nothing when it is unset.
std::optional<std::string> env_bytes(const char* name);

// The value as text: nothing when unset or not well-formed UTF-8.
std::optional<std::string> env_text(const char* name);

}  // namespace tovik::base
