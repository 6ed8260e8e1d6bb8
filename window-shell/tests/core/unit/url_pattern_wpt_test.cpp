// Conformance with the web platform tests of the URL Pattern standard
// (urlpatterntestdata.json, copied into tests/data/wpt). The cases that
// apply are those whose pattern is one constructor string without a base
// URL: their component pattern strings and errors are checked, and their
// string inputs are parsed and matched (inputs given as component records are
// not URLs and are left out). A second run takes the patterns given as
// component records without a base URL, which exercise the pattern-string
// parser and the matcher more widely; their record inputs are canonicalized
// here as the standard does before matching.
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "window-shell/core/url_pattern.h"
#include "window-shell/tests/core/wpt_data.h"
#include "window-shell/core/url_pattern_canonical.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

// Cases we knowingly fail, by pattern (as JSON), with the reason. Other
// cases with the same pattern must pass. One that passes is reported, not
// failed: the reason may lie in another module that gets fixed.
const std::map<std::string, std::string>& known_failures() {
  static const std::map<std::string, std::string> failures = {
      {"\"http://\U0001F6B2.com/\"",
       "the URL parser (IDNA2008 through libidn2) refuses the emoji host name, which UTS 46 admits"},
  };
  return failures;
}

const std::map<std::string, std::string>& known_record_failures() {
  // The standard compiles with the ECMAScript "v" flag; std::regex knows
  // neither its stricter escapes nor its class set operations.
  static const std::map<std::string, std::string> failures = {
      {R"j({"pathname":"/(\\m)"})j", "std::regex accepts the identity escape \\m, which the v flag refuses"},
      {R"j({"pathname":"/([[a-z]--a])"})j", "class subtraction (v flag) is not in std::regex"},
      {R"j({"pathname":"/([\\d&&[0-1]])"})j", "class intersection (v flag) is not in std::regex"},
  };
  return failures;
}

// The cases, read once for both tests.
const json& cases() {
  static const json data = testing::load_wpt_json("urlpatterntestdata.json");
  return data;
}

bool is_constructor_string_case(const json& entry) {
  const json& pattern = entry["pattern"];
  return pattern.is_array() && pattern.size() == 1 && pattern[0].is_string();
}

bool is_component_record_case(const json& entry) {
  const json& pattern = entry["pattern"];
  if (!pattern.is_array() || pattern.size() != 1 || !pattern[0].is_object()) return false;
  for (const auto& [key, value] : pattern[0].items()) {
    bool known = false;
    for (std::size_t i = 0; i < kUrlComponentCount; ++i) known = known || key == url_component_name(UrlComponent(i));
    if (!known || !value.is_string()) return false;  // a base URL, or a value that is no string
  }
  return true;
}

base::Result<UrlPattern> compile_pattern(const json& entry) {
  const json& pattern = entry["pattern"][0];
  if (pattern.is_string()) return UrlPattern::compile(pattern.get<std::string>());
  UrlPatternInit init;
  for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
    std::string name(url_component_name(UrlComponent(i)));
    if (pattern.contains(name)) init.components[i] = pattern[name].get<std::string>();
  }
  return UrlPattern::create(init);
}

std::string strip_prefix(std::string value, char c) {
  if (!value.empty() && value.front() == c) value.erase(0, 1);
  return value;
}

// The standard's processing of a component record given as input: each given
// component canonicalized, the others empty. Nothing when one does not
// canonicalize (the match is then null).
std::optional<UrlComponentValues> record_input(const json& record) {
  using namespace url_pattern;
  UrlComponentValues values;
  auto given = [&](UrlComponent c) -> std::optional<std::string> {
    std::string name(url_component_name(c));
    if (!record.contains(name)) return std::nullopt;
    return record[name].get<std::string>();
  };
  auto set = [&](UrlComponent c, base::Result<std::string> value) {
    if (!value) return false;
    values[static_cast<std::size_t>(c)] = *value;
    return true;
  };
  std::string protocol;
  if (auto v = given(UrlComponent::Protocol)) {
    if (v->ends_with(':')) v->pop_back();
    if (!set(UrlComponent::Protocol, canonicalize_protocol(*v))) return std::nullopt;
    protocol = values[static_cast<std::size_t>(UrlComponent::Protocol)];
  }
  if (auto v = given(UrlComponent::Username); v && !set(UrlComponent::Username, canonicalize_username(*v))) return {};
  if (auto v = given(UrlComponent::Password); v && !set(UrlComponent::Password, canonicalize_password(*v))) return {};
  if (auto v = given(UrlComponent::Hostname); v && !set(UrlComponent::Hostname, canonicalize_hostname(*v))) return {};
  if (auto v = given(UrlComponent::Port); v && !set(UrlComponent::Port, canonicalize_port(*v, protocol))) return {};
  if (auto v = given(UrlComponent::Pathname)) {
    auto path = protocol.empty() || is_special_scheme(protocol) ? canonicalize_pathname(*v)
                                                                : canonicalize_opaque_pathname(*v);
    if (!set(UrlComponent::Pathname, std::move(path))) return std::nullopt;
  }
  if (auto v = given(UrlComponent::Search); v && !set(UrlComponent::Search, canonicalize_search(strip_prefix(*v, '?')))) {
    return std::nullopt;
  }
  if (auto v = given(UrlComponent::Hash); v && !set(UrlComponent::Hash, canonicalize_hash(strip_prefix(*v, '#')))) {
    return std::nullopt;
  }
  return values;
}

bool exactly_empty(const json& entry, const std::string& name) {
  if (!entry.contains("exactly_empty_components")) return false;
  for (const auto& empty : entry["exactly_empty_components"]) {
    if (empty == name) return true;
  }
  return false;
}

std::string expected_component(const json& entry, UrlComponent c) {
  std::string name(url_component_name(c));
  const json& obj = entry["expected_obj"];
  if (obj.contains(name)) return obj[name].get<std::string>();
  // Like the suite's own harness: a component the record gives is expected
  // back as written.
  if (entry["pattern"][0].is_object() && entry["pattern"][0].contains(name)) {
    return entry["pattern"][0][name].get<std::string>();
  }
  return exactly_empty(entry, name) ? "" : "*";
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
  auto pattern = compile_pattern(entry);
  if (entry.contains("expected_obj") && entry["expected_obj"] == "error") {
    return pattern.ok() ? "compiled, expected an error" : "";
  }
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
  if (inputs.empty() || entry["expected_match"] == "error") return "";  // a thrown input: no match to compare
  std::optional<UrlPatternResult> result;
  if (inputs[0].is_object()) {
    if (inputs.size() > 1 || inputs[0].contains("baseURL")) return "";  // resolved against a base: not covered
    ++matches_checked;
    if (auto values = record_input(inputs[0])) result = pattern->exec(*values);
    if (entry["expected_match"].is_null()) return result ? "matched, expected no match" : "";
    if (!result) return "no match, expected one";
    return compare_match(entry, *result);
  }
  if (!inputs[0].is_string()) return "";
  ++matches_checked;
  std::optional<Url> base;
  if (inputs.size() > 1 && inputs[1].is_string()) {
    auto parsed_base = Url::parse(inputs[1].get<std::string>());
    if (parsed_base) base = *parsed_base;
  }
  auto url = Url::parse(inputs[0].get<std::string>(), base ? &*base : nullptr);
  if (url) result = pattern->exec(*url);
  if (url && pattern->test(*url) != result.has_value()) return "test() and exec() disagree";
  if (entry["expected_match"].is_null()) return result ? "matched, expected no match" : "";
  if (!result) return "no match, expected one";
  return compare_match(entry, *result);
}

struct Figures {
  int applicable = 0, passed = 0, matches_checked = 0, known = 0;
};

// Runs the cases `applies` selects; a failure not in `known` fails the test.
Figures run_cases(bool (*applies)(const json&), const std::map<std::string, std::string>& known) {
  Figures figures;
  std::set<std::string> failed_known;
  for (const json& entry : cases()) {
    if (!applies(entry)) continue;
    ++figures.applicable;
    const std::string text = entry["pattern"][0].dump();
    std::string problem = run_case(entry, figures.matches_checked);
    auto reason = known.find(text);
    if (problem.empty()) {
      ++figures.passed;
    } else if (reason != known.end()) {
      std::cout << "known failure: " << text << " (" << reason->second << "): " << problem << "\n";
      ++figures.known;
      failed_known.insert(text);
    } else {
      ADD_FAILURE() << text << ": " << problem;
    }
  }
  for (const auto& [text, reason] : known) {
    if (!failed_known.contains(text)) std::cout << "known failure passes now: " << text << "\n";
  }
  return figures;
}

void report(std::string_view what, const Figures& f) {
  std::cout << "urlpatterntestdata.json, " << what << ": " << f.applicable << " cases, " << f.passed << " passed ("
            << f.matches_checked << " matches checked), " << f.known << " known failures\n";
}

TEST(UrlPatternWpt, ConstructorStringCases) {
  Figures figures = run_cases(is_constructor_string_case, known_failures());
  report("one constructor string, no base URL", figures);
  EXPECT_GT(figures.applicable, 40);
}

TEST(UrlPatternWpt, ComponentRecordCases) {
  Figures figures = run_cases(is_component_record_case, known_record_failures());
  report("component records, no base URL", figures);
  EXPECT_GT(figures.applicable, 150);
}

}  // namespace
}  // namespace tovik::shell
