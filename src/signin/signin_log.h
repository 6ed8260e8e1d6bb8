// The sign-in log: every line the shell's sign-in writes on standard error,
// and the newest signed-out marker value this process has acted on.
// Any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

namespace tovik::app {

// Writes "[tovik-signin] " + message + "\n" on standard error as one write
// under the stream's lock, so lines from different threads never interleave.
// Never fails. Never give it a token, a ticket or a hand-off address.
void signin_log(std::string_view message);

// The newest value of the signed-out marker that this process has already
// acted on; 0 at start. Written only by exchange (start-up, the forget-here
// command, the signed-out check), read by a plain load.
extern std::atomic<std::int64_t> last_seen_signout;

}  // namespace tovik::app
