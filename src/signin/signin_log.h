// The sign-in log: every line the shell's sign-in writes on standard error.
// Any thread.
#pragma once

#include <string_view>

namespace tovik::app {

// Writes "[tovik-signin] " + message + "\n" on standard error as one write
// under the stream's lock, so lines from different threads never interleave.
// Never fails. Never give it a token, a ticket or a hand-off address.
void signin_log(std::string_view message);

}  // namespace tovik::app
