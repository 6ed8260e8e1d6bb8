// Test tool for the differential test against node's URL: reads JSON lines
// {"input": "...", "base": "..." | null} on standard input and writes one JSON
// line per input, {"href": "..."} or {"failure": "<error text>"}.
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "window-shell/url.h"

int main() {
  using nlohmann::json;
  using tovik::shell::Url;
  std::ios::sync_with_stdio(false);
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded() || !request.contains("input")) {
      std::cerr << "url_probe: not a request: " << line << "\n";
      return 2;
    }
    json answer;
    std::optional<Url> base;
    if (request.contains("base") && request["base"].is_string()) {
      auto parsed = Url::parse(request["base"].get<std::string>());
      if (parsed) base = std::move(*parsed);
      else answer = {{"failure", "base: " + parsed.error()}};
    }
    if (answer.is_null()) {
      auto url = Url::parse(request["input"].get<std::string>(), base ? &*base : nullptr);
      answer = url ? json{{"href", url->href()}} : json{{"failure", url.error()}};
    }
    std::cout << answer.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  }
  return 0;
}
