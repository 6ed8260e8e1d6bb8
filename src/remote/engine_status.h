// The engine status that tovik_rd_info answers, read from what the engine
// prints for "--tovik-info": one JSON object on a line of its own, possibly
// after banner lines. Any thread.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace tovik::app {

// {"installed": false}: there is no engine.
nlohmann::json engine_missing_status();

// The object on the first line of `output` (lines end at a line feed, a
// carriage return before it dropped) that begins with "{" after its leading
// white space; an empty object when there is no such line or the whole line
// is not one JSON value. The engine's keys pass through, except that
// "installed" is true and "id" is null unless "service" is the boolean true.
// Keys come out in ascending byte order.
nlohmann::json engine_status(std::string_view output);

}  // namespace tovik::app
