// Typed reads of JSON values for page-call arguments, with the reader's error
// texts "invalid type: <found>, expected <wanted>" (the value is of another
// JSON kind) and "invalid value: <found>, expected <wanted>" (the right kind,
// out of range). <found> names the value ("integer `5`", "floating point
// `1.5`", "string \"abc\"", "boolean `true`", "null", "sequence", "map");
// <wanted> is "a string", "a boolean", "a sequence", "f32", "f64", "u8", "u32"
// or "u64". Any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tovik::shell::json_reader {

// A JSON string.
base::Result<std::string> read_string(const nlohmann::json& value);
// Any JSON number that a float holds (integers are converted).
base::Result<float> read_f32(const nlohmann::json& value);
// Any JSON number (integers are converted).
base::Result<double> read_f64(const nlohmann::json& value);
// A non-negative integer; fractions are of the wrong kind.
base::Result<std::uint64_t> read_u64(const nlohmann::json& value);

// A non-negative integer below 2^32.
base::Result<std::uint32_t> read_u32(const nlohmann::json& value);
// true or false.
base::Result<bool> read_bool(const nlohmann::json& value);
// A sequence of integers 0..255.
base::Result<std::vector<std::uint8_t>> read_bytes(const nlohmann::json& value);
// A sequence of strings.
base::Result<std::vector<std::string>> read_strings(const nlohmann::json& value);

// The text for a name that is none of `names`: "unknown variant `{found}`,
// expected one of `a`, `b`, `c`".
std::string unknown_variant(std::string_view found, std::span<const std::string_view> names);

// How the texts above name a value.
std::string describe(const nlohmann::json& value);

}  // namespace tovik::shell::json_reader
