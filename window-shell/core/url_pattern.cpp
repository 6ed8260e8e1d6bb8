/*
 * Compiles the components of a URL pattern and matches them against the values of a parsed URL.
 * compile() splits a string and hands it to create(), which fills gaps, compiles the protocol
 * first and lets the result decide how the path is compiled. test() and both exec() forms compare
 * component by component, in the order of UrlComponent. That enum value is the index into the
 * pattern texts, the compiled components, the URL values and the names, so these must keep one
 * order.
 */
#include "window-shell/core/url_pattern.h"

#include <functional>

#include "window-shell/core/url_pattern_canonical.h"

namespace tovik::shell {
namespace {

using url_pattern::Component;
using url_pattern::PatternOptions;

// A host-name pattern that stands for a bracketed IPv6 address.
bool is_ipv6_hostname_pattern(std::string_view pattern) {
  if (pattern.size() < 2) return false;
  // The bracket may stand bare ("[::1]"), open a group ("{[::1]}") or be escaped ("\[::1]"); the
  // length check above makes pattern[1] readable.
  return pattern[0] == '[' || ((pattern[0] == '{' || pattern[0] == '\\') && pattern[1] == '[');
}

// Only an absent component becomes the wildcard; one given as "" stays "".
std::string value_of(const std::optional<std::string>& component) { return component ? *component : "*"; }

}  // namespace

std::string_view url_component_name(UrlComponent component) {
  static constexpr std::string_view kNames[kUrlComponentCount] = {"protocol", "username", "password", "hostname",
                                                                  "port",     "pathname", "search",   "hash"};
  return kNames[static_cast<std::size_t>(component)];
}

base::Result<UrlPattern> UrlPattern::compile(std::string_view constructor_string) {
  auto init = parse_url_pattern_constructor_string(constructor_string);
  if (!init) return base::err(init.error());
  return create(*init);
}

base::Result<UrlPattern> UrlPattern::create(const UrlPatternInit& init) {
  // Works on a copy, as the caller's init is const and the delimiters are stripped in place.
  UrlPatternInit processed = init;
  // Delimiters that a caller may have left on a component.
  if (auto& protocol = processed[UrlComponent::Protocol]; protocol && protocol->ends_with(':')) protocol->pop_back();
  if (auto& search = processed[UrlComponent::Search]; search && search->starts_with('?')) search->erase(0, 1);
  if (auto& hash = processed[UrlComponent::Hash]; hash && hash->starts_with('#')) hash->erase(0, 1);

  std::array<std::string, kUrlComponentCount> text;
  for (std::size_t i = 0; i < kUrlComponentCount; ++i) text[i] = value_of(processed.components[i]);
  auto& protocol_text = text[static_cast<std::size_t>(UrlComponent::Protocol)];
  auto& port_text = text[static_cast<std::size_t>(UrlComponent::Port)];
  // A URL on its default port yields "" as port value, so "https" with "443" must become "". The
  // protocol has to be exactly a special scheme: "http{s}?" keeps its "443". "file" has no default
  // port, so nothing is cleared for it.
  if (url_pattern::is_special_scheme(protocol_text) && url_pattern::default_port_of(protocol_text) == port_text) {
    port_text.clear();
  }

  UrlPattern pattern;
  auto compile_one = [&](UrlComponent c, const PatternOptions& options,
                         const url_pattern::EncodingCallback& encode) -> base::Status {
    auto component = Component::compile(text[static_cast<std::size_t>(c)], options, encode);
    // The component name goes in front of the error, as in "port: invalid port in pattern".
    if (!component) return base::err(std::string(url_component_name(c)) + ": " + component.error());
    pattern.components_[static_cast<std::size_t>(c)] = std::move(*component);
    return {};
  };
  const auto& hostname_text = text[static_cast<std::size_t>(UrlComponent::Hostname)];
  // The IPv6 callback checks character by character, so it accepts fragments of an address, which
  // the host parser behind the other callback would not take.
  const url_pattern::EncodingCallback hostname_encoding = is_ipv6_hostname_pattern(hostname_text)
                                                              ? url_pattern::canonicalize_ipv6_hostname
                                                              : url_pattern::canonicalize_hostname;
  // canonicalize_port has a second, defaulted parameter; the lambda hides it to fit the
  // one-argument callback. No protocol is passed, so default ports are not emptied here but in
  // port_text above.
  const url_pattern::EncodingCallback port_encoding = [](std::string_view v) {
    return url_pattern::canonicalize_port(v);
  };
  // A braced list is evaluated from left to right, and all its entries run even if an early one
  // fails; the loop below then reports the first failure.
  base::Status steps[] = {
      compile_one(UrlComponent::Protocol, PatternOptions::defaults(), url_pattern::canonicalize_protocol),
      compile_one(UrlComponent::Username, PatternOptions::defaults(), url_pattern::canonicalize_username),
      compile_one(UrlComponent::Password, PatternOptions::defaults(), url_pattern::canonicalize_password),
      compile_one(UrlComponent::Hostname, PatternOptions::hostname(), hostname_encoding),
      compile_one(UrlComponent::Port, PatternOptions::defaults(), port_encoding),
  };
  // Must come before the protocol component is used below: after a failed compile it would still
  // be default-constructed.
  for (auto& step : steps) {
    if (!step) return base::err(step.error());
  }
  // Hierarchical paths split at "/"; the path of other schemes is opaque.
  const bool special = url_pattern::protocol_matches_special_scheme(pattern.component(UrlComponent::Protocol));
  base::Status rest[] = {
      special ? compile_one(UrlComponent::Pathname, PatternOptions::pathname(), url_pattern::canonicalize_pathname)
              : compile_one(UrlComponent::Pathname, PatternOptions::defaults(),
                            url_pattern::canonicalize_opaque_pathname),
      compile_one(UrlComponent::Search, PatternOptions::defaults(), url_pattern::canonicalize_search),
      compile_one(UrlComponent::Hash, PatternOptions::defaults(), url_pattern::canonicalize_hash),
  };
  for (auto& step : rest) {
    if (!step) return base::err(step.error());
  }
  return pattern;
}

bool UrlPattern::has_regexp_groups() const {
  for (const auto& component : components_) {
    if (component.has_regexp_groups()) return true;
  }
  return false;
}

UrlComponentValues url_component_values(const Url& url) {
  UrlComponentValues values;
  auto set = [&](UrlComponent c, std::string_view v) { values[static_cast<std::size_t>(c)] = std::string(v); };
  set(UrlComponent::Protocol, url.scheme());
  set(UrlComponent::Username, url.username());
  set(UrlComponent::Password, url.password());
  set(UrlComponent::Hostname, url.host().value_or(""));
  // Without a port the value stays "", which is what a cleared port_text stands for.
  if (auto port = url.port()) set(UrlComponent::Port, std::to_string(*port));
  set(UrlComponent::Pathname, url.path());
  set(UrlComponent::Search, url.query().value_or(""));
  set(UrlComponent::Hash, url.fragment().value_or(""));
  return values;
}

bool UrlPattern::test(const Url& url) const {
  const UrlComponentValues values = url_component_values(url);
  for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
    // The first component that does not match settles the answer.
    if (!components_[i].test(values[i])) return false;
  }
  return true;
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const { return exec(url_component_values(url)); }

std::optional<UrlPatternResult> UrlPattern::exec(const UrlComponentValues& values) const {
  UrlPatternResult result;
  for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
    auto match = components_[i].exec(values[i]);
    // One mismatch discards the groups gathered so far.
    if (!match) return std::nullopt;
    auto& out = result.components[i];
    out.input = values[i];
    // Names and groups run in parallel by index; a group's value is optional, so one without a
    // value still keeps its entry.
    for (std::size_t g = 0; g < match->names.size(); ++g) out.groups.emplace_back(match->names[g], match->groups[g]);
  }
  return result;
}

}  // namespace tovik::shell
