// The call key of a web view: the secret the injected internal interface
// sends with every call, so that other origins' inner frames cannot call
// commands. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace tovik::shell {

// A fresh call key: 128 random bits as 32 lower-case hex digits.
std::string new_ipc_key();

// Compares two keys in time independent of where they differ.
bool same_key(std::string_view a, std::string_view b);

}  // namespace tovik::shell
