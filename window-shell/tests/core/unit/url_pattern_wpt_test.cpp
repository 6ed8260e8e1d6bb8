// Conformance with the web platform tests of the URL Pattern standard
// (urlpatterntestdata.json, read from the shared test data). The cases that
// apply are those whose pattern is one constructor string without a base
// URL: their component pattern strings and errors are checked, and their
// string inputs are parsed and matched (inputs given as component records are
// not URLs and are left out).
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "window-shell/core/url_pattern.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

std::string shared_dir() {
  if (const char* dir = std::getenv("TOVIK_SHARED_DIR"); dir && *dir) return dir;
  return std::string(TOVIK_SOURCE_DIR) + "/../shared";
}

// Cases we knowingly fail, by pattern, with the reason. One that passes is
// reported, not failed: the reason may lie in another module that gets fixed.
const std::map<std::string, std::string>& known_failures() {
  static const std::map<std::string, std::string> failures = {
      {"http://\U0001F6B2.com/", "the URL parser refuses the emoji host name, which UTS 46 admits"},
  };
  return failures;
}

// The JSON data holds lone UTF-16 surrogates ("\ud83d \udeb2"); nlohmann
// rejects them, so they are replaced by U+FFFD before parsing, which keeps
// the case an error case as the standard expects.
std::string replace_lone_surrogates(std::string text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u') {
      unsigned code = std::stoul(text.substr(i + 2, 4), nullptr, 16);
      bool high = code >= 0xD800 && code <= 0xDBFF, low = code >= 0xDC00 && code <= 0xDFFF;
      bool paired = high && i + 11 < text.size() && text.compare(i + 6, 2, "\\u") == 0 &&
                    std::stoul(text.substr(i + 8, 4), nullptr, 16) >= 0xDC00 &&
                    std::stoul(text.substr(i + 8, 4), nullptr, 16) <= 0xDFFF;
      if (paired) {
        out += text.substr(i, 12);
        i += 11;
        continue;
      }
      if (high || low) {
        out += "\\ufffd";
        i += 5;
        continue;
      }
      out += text.substr(i, 6);
      i += 5;
      continue;
    }
    if (text[i] == '\\' && i + 1 < text.size()) {
      out += text.substr(i, 2);
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

json load_cases() {
  std::ifstream in(shared_dir() + "/testdata/wpt/urlpatterntestdata.json");
  EXPECT_TRUE(in.good()) << "urlpatterntestdata.json not found under " << shared_dir();
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return json::parse(replace_lone_surrogates(std::move(text)));
}

bool applies(const json& entry) {
  const json& pattern = entry["pattern"];
  return pattern.is_array() && pattern.size() == 1 && pattern[0].is_string();
}

std::string expected_component(const json& entry, UrlComponent c) {
  std::string name(url_component_name(c));
  const json& obj = entry["expected_obj"];
  if (obj.contains(name)) return obj[name].get<std::string>();
  if (entry.contains("exactly_empty_components")) {
    for (const auto& empty : entry["exactly_empty_components"]) {
      if (empty == name) return "";
    }
  }
  return "*";
}

bool exactly_empty(const json& entry, const std::string& name) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const auto& empty : entry["exactly_empty_components"]) {
    if (empty == name) return true;
  }
  return false;
}

// Compares one match with the expected record; components that the record
// leaves out are expected to match the empty string.
std::string compare_match(const json& entry, const UrlPatternResult& result) {
  const json& expected = entry["expected_match"];
  for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
    std::string name(url_component_name(UrlComponent(i)));
    json want;
    if (expected.contains(name)) {
      want = expected[name];
    } else {
      want = {{"input", ""}, {"groups", json::object()}};
      if (!exactly_empty(entry, name)) want["groups"]["0"] = "";
    }
    json got = {{"input", result.components[i].input}, {"groups", json::object()}};
    for (const auto& [group, value] : result.components[i].groups) {
      got["groups"][group] = value ? json(*value) : json(nullptr);
    }
    if (got != want) return name + ": got " + got.dump() + ", want " + want.dump();
  }
  return "";
}

// The outcome of one case: empty when it passes, else what went wrong.
std::string run_case(const json& entry, int& matches_checked) {
  const std::string text = entry["pattern"][0].get<std::string>();
  auto pattern = UrlPattern::compile(text);
  if (entry["expected_obj"] == "error") return pattern.ok() ? "compiled, expected an error" : "";
  if (!pattern.ok()) return "error: " + pattern.error();
  if (entry.contains("expected_obj")) {
    for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
      std::string want = expected_component(entry, UrlComponent(i));
      if (pattern->pattern(UrlComponent(i)) != want) {
        return std::string(url_component_name(UrlComponent(i))) + " pattern \"" + pattern->pattern(UrlComponent(i)) +
               "\", want \"" + want + "\"";
      }
    }
  }
  if (!entry.contains("inputs") || !entry.contains("expected_match")) return "";
  const json& inputs = entry["inputs"];
  if (inputs.empty() || !inputs[0].is_string()) return "";
  if (entry["expected_match"] == "error") return "";  // a thrown input: not a URL match
  ++matches_checked;
  std::optional<Url> base;
  if (inputs.size() > 1 && inputs[1].is_string()) {
    auto parsed_base = Url::parse(inputs[1].get<std::string>());
    if (parsed_base) base = *parsed_base;
  }
  auto url = Url::parse(inputs[0].get<std::string>(), base ? &*base : nullptr);
  std::optional<UrlPatternResult> result;
  if (url) result = pattern->exec(*url);
  if (entry["expected_match"].is_null()) return result ? "matched, expected no match" : "";
  if (!result) return "no match, expected one";
  return compare_match(entry, *result);
}

TEST(UrlPatternWpt, ConstructorStringCases) {
  json cases = load_cases();
  ASSERT_TRUE(cases.is_array());
  int applicable = 0, passed = 0, matches_checked = 0;
  std::set<std::string> failed_known;
  for (const json& entry : cases) {
    if (!applies(entry)) continue;
    ++applicable;
    const std::string text = entry["pattern"][0].get<std::string>();
    std::string problem = run_case(entry, matches_checked);
    auto known = known_failures().find(text);
    if (problem.empty()) {
      ++passed;
      if (known != known_failures().end()) std::cout << "known failure passes now: " << text << "\n";
    } else if (known != known_failures().end()) {
      std::cout << "known failure: " << text << " (" << known->second << "): " << problem << "\n";
      failed_known.insert(text);
    } else {
      ADD_FAILURE() << text << ": " << problem;
    }
  }
  std::cout << "urlpatterntestdata.json: " << cases.size() << " cases, " << applicable
            << " with one constructor string and no base URL, " << passed << " passed (" << matches_checked
            << " URL matches checked), " << failed_known.size() << " known failures\n";
  EXPECT_GT(applicable, 40);
}

}  // namespace
}  // namespace tovik::shell
