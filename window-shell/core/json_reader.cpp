/*
 * Converts JSON values to C++ types strictly, without turning strings into numbers or numbers into
 * booleans. Each reader checks the stored kind first and the range second, and reports a failure
 * as an error result whose text comes from describe. invalid_type means the wrong kind of value,
 * invalid_value the right kind outside the target's range. The argument readers pass these
 * functions along as converters and wrap their errors with the key and command.
 */
#include "window-shell/core/json_reader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace tovik::shell::json_reader {
namespace {

using nlohmann::json;

// Shortest text that reads back as the same double, with a plain exponent
// ("1e300", "1e-7") and a decimal point on whole numbers ("2.0") so that it
// does not look like an integer.
std::string float_text(double d) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  // If the conversion failed, the text is empty instead of holding unspecified buffer contents.
  std::string text(buf, ec == std::errc() ? end : buf);
  auto e = text.find('e');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    std::string exponent = text.substr(e + 1);
    bool negative = !exponent.empty() && exponent[0] == '-';
    // Drops the plus sign and the zero padding that to_chars writes: "1e-07" splits into "1" and
    // "-07", the first digit kept is the 7, and the result is "1e-7". Later zeros stay, so "+20"
    // gives "20".
    std::size_t digits = exponent.find_first_not_of("+-0");
    text = mantissa + "e" + (negative ? "-" : "") +
           (digits == std::string::npos ? "0" : exponent.substr(digits));
  } else if (std::isfinite(d) && text.find('.') == std::string::npos) {
    // Infinity and NaN are kept out by the isfinite test, so they never gain a ".0".
    text += ".0";
  }
  return text;
}

base::Err<std::string> invalid_type(const json& value, std::string_view wanted) {
  return base::err("invalid type: " + describe(value) + ", expected " + std::string(wanted));
}

base::Err<std::string> invalid_value(const json& value, std::string_view wanted) {
  return base::err("invalid value: " + describe(value) + ", expected " + std::string(wanted));
}

}  // namespace

std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
    case json::value_t::discarded:
      return "null";
    case json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float:
      return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string:
      // Quoted and escaped as JSON; broken UTF-8 is shown replaced, not thrown on.
      return "string " + value.dump(-1, ' ', false, json::error_handler_t::replace);
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    case json::value_t::binary:
      return "byte array";
  }
  return "null";
}

// Names are listed in the caller's order: for "x" with names "a" and "b" the text ends in
// "expected one of `a`, `b`".
std::string unknown_variant(std::string_view found, std::span<const std::string_view> names) {
  std::string text = "unknown variant `" + std::string(found) + "`, expected one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += "`" + std::string(names[i]) + "`";
  }
  return text;
}

base::Result<std::string> read_string(const json& value) {
  // required_text_view calls this on a value that is not a string just to obtain the error, so
  // every such value must keep failing here.
  if (!value.is_string()) return invalid_type(value, "a string");
  return value.get<std::string>();
}

base::Result<double> read_f64(const json& value) {
  // Integers are accepted too: 3 reads as 3.0, and integers too large for a double's 53-bit
  // precision may be rounded.
  if (!value.is_number()) return invalid_type(value, "f64");
  return value.get<double>();
}

base::Result<float> read_f32(const json& value) {
  if (!value.is_number()) return invalid_type(value, "f32");
  double d = value.get<double>();
  // A finite double beyond float's range has no float to become.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) {
    return invalid_value(value, "f32");
  }
  return static_cast<float>(d);
}

base::Result<std::uint64_t> read_u64(const json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // is_number_integer is true for both signed and unsigned storage; the unsigned case has already
  // returned, so only signed values get here. -1 is an invalid value, while 2.0 is stored as
  // floating point and is an invalid type.
  if (value.is_number_integer()) {
    auto n = value.get<std::int64_t>();
    if (n < 0) return invalid_value(value, "u64");
    return static_cast<std::uint64_t>(n);
  }
  return invalid_type(value, "u64");
}

base::Result<std::uint32_t> read_u32(const json& value) {
  if (!value.is_number_integer()) return invalid_type(value, "u32");
  // The limit is tested at 64 bits, before narrowing: 4294967296 would otherwise become 0.
  if (value.is_number_unsigned() ? value.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()
                                 : value.get<std::int64_t>() < 0) {
    return invalid_value(value, "u32");
  }
  return static_cast<std::uint32_t>(value.get<std::uint64_t>());
}

base::Result<bool> read_bool(const json& value) {
  if (!value.is_boolean()) return invalid_type(value, "a boolean");
  return value.get<bool>();
}

base::Result<std::vector<std::uint8_t>> read_bytes(const json& value) {
  // nlohmann's binary kind is not an array, so it is refused here as "byte array".
  if (!value.is_array()) return invalid_type(value, "a sequence");
  std::vector<std::uint8_t> bytes;
  bytes.reserve(value.size());
  for (const json& element : value) {
    // One bad element rejects the whole array, and the error describes that element: 256 gives
    // "invalid value: integer `256`, expected u8".
    if (!element.is_number_integer()) return invalid_type(element, "u8");
    if (element.is_number_unsigned() ? element.get<std::uint64_t>() > 255 : element.get<std::int64_t>() < 0) {
      return invalid_value(element, "u8");
    }
    bytes.push_back(static_cast<std::uint8_t>(element.get<std::uint64_t>()));
  }
  return bytes;
}

base::Result<std::vector<std::string>> read_strings(const json& value) {
  if (!value.is_array()) return invalid_type(value, "a sequence");
  std::vector<std::string> texts;
  texts.reserve(value.size());
  for (const json& element : value) {
    auto text = read_string(element);
    // The element's error is passed on without its position, and the texts read so far are
    // dropped.
    if (!text) return base::err(text.error());
    texts.push_back(std::move(*text));
  }
  return texts;
}

}  // namespace tovik::shell::json_reader
