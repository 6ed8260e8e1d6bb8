/*
 * Turns the received and total counts into a whole percentage and puts all three into an ordered
 * JSON object.
 */
#include "src/downloads/update_progress.h"

#include <algorithm>
#include <cmath>

namespace tovik::app {

std::int32_t percent(std::uint64_t received, std::uint64_t total) {
  if (total == 0) return -1;
  const double share = static_cast<double>(received) / static_cast<double>(total) * 100.0;
  // The cap comes before the cast, so a huge ratio such as UINT64_MAX of 1 never reaches an
  // out-of-range integer conversion.
  return static_cast<std::int32_t>(std::min(std::round(share), 100.0));
}

nlohmann::ordered_json update_progress(std::uint64_t received, std::uint64_t total) {
  nlohmann::ordered_json payload;
  payload["received"] = received;
  payload["total"] = total;
  payload["percent"] = percent(received, total);
  return payload;
}

}  // namespace tovik::app
