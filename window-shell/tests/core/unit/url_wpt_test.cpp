// Runs the URL Standard's conformance data (urltestdata.json and
// IdnaTestV2.json from web-platform-tests) through Url::parse. Every case
// must pass except the few listed below with the reason we differ.
#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "window-shell/tests/core/wpt_data.h"
#include "window-shell/url.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

// The fields of the URL API that the data checks, from our accessors.
json fields_of(const Url& u) {
  const std::string hostname(u.host().value_or(""));
  const std::string port = u.port() ? std::to_string(*u.port()) : "";
  const auto prefixed = [](char mark, std::optional<std::string_view> part) {
    return part && !part->empty() ? mark + std::string(*part) : std::string();
  };
  return {
      {"href", u.href()},
      {"origin", u.origin()},
      {"protocol", std::string(u.scheme()) + ":"},
      {"username", std::string(u.username())},
      {"password", std::string(u.password())},
      {"host", port.empty() ? hostname : hostname + ":" + port},
      {"hostname", hostname},
      {"port", port},
      {"pathname", std::string(u.path())},
      {"search", prefixed('?', u.query())},
      {"hash", prefixed('#', u.fragment())},
  };
}

// Empty when the case passes, else what went wrong.
std::string check_case(const json& c) {
  std::optional<Url> base;
  if (c.contains("base") && c["base"].is_string()) {
    auto b = Url::parse(c["base"].get<std::string>());
    if (!b) return "base does not parse: " + b.error();
    base = std::move(*b);
  }
  auto u = Url::parse(c["input"].get<std::string>(), base ? &*base : nullptr);
  const bool expect_failure = c.value("failure", false);
  if (expect_failure) return u ? "parsed as " + u->href() + ", expected failure" : "";
  if (!u) return "failed (" + u.error() + "), expected " + c["href"].get<std::string>();
  const json got = fields_of(*u);
  std::string diff;
  for (const auto& [key, value] : got.items()) {
    if (c.contains(key) && c[key] != value) diff += key + ": got " + value.dump() + " want " + c[key].dump() + "; ";
  }
  return diff;
}

// urltestdata cases we knowingly fail, by input.
const std::set<std::string> kKnownUrlFailures = {
    // libidn2 applies IDNA2008, which refuses the snowman (U+2603); UTS #46
    // allows it.
    "ftp://%e2%98%83",
    "https://%e2%98%83",
};

// IdnaTestV2 cases we knowingly fail: the committed list, one JSON string per
// line under "## <reason>" headings.
std::set<std::string> known_idna_failures() {
  const std::string path = std::string(TOVIK_SOURCE_DIR) + "/window-shell/tests/core/url_idna_known_failures.txt";
  std::ifstream in(path);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  std::set<std::string> known;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line[0] == '"') known.insert(json::parse(line).get<std::string>());
  }
  return known;
}

TEST(UrlWpt, UrlTestData) {
  const json data = testing::load_wpt_json("urltestdata.json");
  int total = 0, passed = 0;
  for (const json& c : data) {
    if (!c.is_object()) continue;
    ++total;
    const std::string input = c["input"].get<std::string>();
    const std::string problem = check_case(c);
    if (problem.empty()) {
      ++passed;
      continue;
    }
    if (kKnownUrlFailures.count(input)) continue;
    ADD_FAILURE() << json(input).dump() << " base " << c.value("base", json()).dump() << ": " << problem;
  }
  std::cout << "urltestdata: " << passed << " of " << total << " cases pass\n";
  EXPECT_GT(total, 800);
}

TEST(UrlWpt, IdnaTestV2ThroughTheHostParser) {
  const json data = testing::load_wpt_json("IdnaTestV2.json");
  const std::set<std::string> known = known_idna_failures();
  EXPECT_LT(known.size(), 200u);
  int total = 0, passed = 0;
  for (const json& c : data) {
    if (!c.is_object()) continue;
    const std::string input = c["input"].get<std::string>();
    if (input.empty()) continue;  // no host to put into a URL
    ++total;
    auto u = Url::parse("https://" + input + "/x");
    std::string problem;
    if (c["output"].is_null()) {
      if (u) problem = "parsed as " + u->href() + ", expected failure";
    } else {
      const std::string want = c["output"].get<std::string>();
      if (!u) {
        problem = "failed (" + u.error() + "), expected " + want;
      } else if (u->href() != "https://" + want + "/x" || u->host() != want) {
        problem = "got " + u->href() + ", expected host " + want;
      }
    }
    if (problem.empty()) {
      ++passed;
      continue;
    }
    if (known.count(input)) continue;
    ADD_FAILURE() << json(input).dump() << ": " << problem;
  }
  std::cout << "IdnaTestV2: " << passed << " of " << total << " cases pass\n";
  EXPECT_GT(total, 2000);
}

}  // namespace
}  // namespace tovik::shell
