// The millisecond wall clock behind the signed-out marker and the record's
// updated_at. Any thread.
#pragma once

#include <cstdint>

namespace tovik::signin {

// Unix time in whole milliseconds (rounded down); 0 when the clock is set
// before the epoch.
std::int64_t now_ms();

}  // namespace tovik::signin
