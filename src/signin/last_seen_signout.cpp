#include "src/signin/last_seen_signout.h"

namespace tovik::app {

std::atomic<std::int64_t> last_seen_signout{0};

}  // namespace tovik::app
