// The self-update's progress as the pages see it: the payload of the event
// "tovik://update-progress" sent after every chunk. Any thread.
#pragma once

#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovik::app {

inline constexpr std::string_view kUpdateProgressEvent = "tovik://update-progress";

// -1 without a total; else received / total in percent, rounded half away
// from zero and at most 100.
std::int32_t percent(std::uint64_t received, std::uint64_t total);

// {"received":..,"total":..,"percent":..}, keys in that order.
nlohmann::ordered_json update_progress(std::uint64_t received, std::uint64_t total);

}  // namespace tovik::app
