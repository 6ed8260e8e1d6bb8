// Test tool for the differential test of grant origins against the
// urlpattern-polyfill package: reads JSON lines {"pattern": "...", "url": "..."}
// on standard input. The pattern is compiled as a grant origin (path, query and
// fragment wildcarded) and the URL parsed; each line is answered with
// {"error": "..."} when the pattern does not compile, else
// {"components": [8 pattern strings], "match": true | false} or, when the URL
// does not parse, {"components": [...], "url_error": "..."}.
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "window-shell/access_control.h"
#include "window-shell/core/url_pattern.h"

int main() {
  using nlohmann::json;
  using namespace tovik::shell;
  namespace base = tovik::base;
  std::ios::sync_with_stdio(false);
  std::map<std::string, base::Result<GrantOrigin>> compiled;
  for (std::string line; std::getline(std::cin, line);) {
    if (line.empty()) continue;
    const json request = json::parse(line, nullptr, /*allow_exceptions=*/false);
    if (request.is_discarded() || !request.contains("pattern") || !request.contains("url")) {
      std::cerr << "url_pattern_probe: not a request: " << line << "\n";
      return 2;
    }
    const std::string text = request["pattern"].get<std::string>();
    auto it = compiled.find(text);
    if (it == compiled.end()) it = compiled.emplace(text, GrantOrigin::remote(text)).first;
    json answer;
    if (!it->second) {
      answer = {{"error", it->second.error()}};
    } else {
      const UrlPattern& pattern = *it->second->pattern;
      json components = json::array();
      for (std::size_t i = 0; i < kUrlComponentCount; ++i) components.push_back(pattern.pattern(UrlComponent(i)));
      answer = {{"components", components}};
      auto url = Url::parse(request["url"].get<std::string>());
      CallOrigin origin{CallOrigin::Kind::Remote, url ? std::optional<Url>(*url) : std::nullopt};
      if (url) answer["match"] = origin_admits(*it->second, origin);
      else answer["url_error"] = url.error();
    }
    std::cout << answer.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  }
  return 0;
}
