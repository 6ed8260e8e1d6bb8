#include "src/remote/engine_status.h"

#include "base/text.h"

namespace tovik::app {
namespace {

// The first status line, or "{}" when the output has none.
std::string_view status_line(std::string_view output) {
  while (!output.empty()) {
    const std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    if (end != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (base::trim_white_space(line).starts_with('{')) return line;
    if (end == std::string_view::npos) break;
    output.remove_prefix(end + 1);
  }
  return "{}";
}

}  // namespace

nlohmann::json engine_missing_status() { return nlohmann::json{{"installed", false}}; }

nlohmann::json engine_status(std::string_view output) {
  const std::string_view line = status_line(output);
  // The parser takes a NUL byte for the end of its input, so "{...}\0junk"
  // would pass; JSON has no raw NUL anywhere, so such a line is not one value.
  nlohmann::json status = line.find('\0') == std::string_view::npos
                              ? nlohmann::json::parse(line, nullptr, /*allow_exceptions=*/false)
                              : nlohmann::json::object();
  // A line that begins with "{" and parses is an object; anything else
  // counts as an empty report.
  if (!status.is_object()) status = nlohmann::json::object();
  status["installed"] = true;
  const auto service = status.find("service");
  const bool running = service != status.end() && service->is_boolean() && service->get<bool>();
  if (!running) status["id"] = nullptr;
  return status;
}

}  // namespace tovik::app
