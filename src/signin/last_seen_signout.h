// The newest value of the signed-out marker that this process has already
// acted on; 0 at start. Written only by exchange (the start-up, the
// forget-here command, the signed-out check), read by a plain load. Any
// thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace tovik::app {

extern std::atomic<std::int64_t> last_seen_signout;

}  // namespace tovik::app
