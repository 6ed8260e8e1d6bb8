// The URL pattern pieces on their own: component pattern strings, the
// matcher's semantics (greedy and lazy parts, modifiers, prefixes), the
// constructor-string split, and whole patterns against parsed URLs.
#include "window-shell/core/url_pattern.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "window-shell/core/url_pattern_canonical.h"
#include "window-shell/core/url_pattern_parts.h"

namespace tovik::shell {
namespace {

using url_pattern::Component;
using url_pattern::PatternOptions;

// Passes the text through unchanged as the callback that Component::compile takes. Expected
// strings in the component tests therefore show only what pattern parsing does, with no
// lower-casing or percent-encoding mixed in; the UrlPattern tests at the end go through the whole
// compile.
base::Result<std::string> identity(std::string_view text) { return std::string(text); }

// For patterns that must compile. The rejection test calls Component::compile itself, because a
// refusal here counts as a test failure.
Component compile_component(std::string_view pattern, const PatternOptions& options = PatternOptions::defaults()) {
  auto component = Component::compile(pattern, options, identity);
  EXPECT_TRUE(component.ok()) << pattern << ": " << (component.ok() ? "" : component.error());
  // ASSERT_ macros need a void function, so a failed compile is recorded above and an empty
  // Component lets the caller's table run on.
  return component.ok() ? std::move(*component) : Component{};
}

// The groups of a match as "name=value" ("name" alone for a group that took
// no part), or "no match".
std::string groups_of(const Component& component, std::string_view value) {
  auto match = component.exec(value);
  if (!match) return "no match";
  std::string out;
  // names and groups run in parallel: index i is the same group in both.
  for (std::size_t i = 0; i < match->names.size(); ++i) {
    if (!out.empty()) out += ",";
    out += match->names[i];
    // A group that matched empty text gives "0=", one that took no part gives "0". The tables
    // depend on the difference: "*" against "" is "0=", "(.*)?" against "" is "0". A match without
    // groups gives "", which stays distinct from "no match".
    if (match->groups[i]) out += "=" + *match->groups[i];
  }
  return out;
}

// Compiling and printing back must give the shortest form with the same meaning. A custom group
// whose text equals the segment wildcard folds into the plain name, while "[^/]+?" without the
// backslash differs in text and is kept. "/:a{x}" becomes "{/:a}x", since dropping the braces
// would give "/:ax", a group named "ax".
TEST(UrlPatternComponent, GeneratesTheNormalisedPatternString) {
  struct Case {
    std::string_view pattern;
    PatternOptions options;
    std::string_view normalised;
  };
  const Case cases[] = {
      {"*", PatternOptions::defaults(), "*"},
      {"(.*)", PatternOptions::defaults(), "*"},
      {"/:id", PatternOptions::pathname(), "/:id"},
      {"/:id([^\\/]+?)", PatternOptions::pathname(), "/:id"},
      {"/:id([^/]+?)", PatternOptions::pathname(), "/:id([^/]+?)"},
      {"/foo{/bar}?", PatternOptions::pathname(), "/foo{/bar}?"},
      {"{/bar}", PatternOptions::pathname(), "/bar"},
      {"/:a:b", PatternOptions::pathname(), "/:a:b"},
      {"/:a{x}", PatternOptions::pathname(), "{/:a}x"},
      {"*.example.com", PatternOptions::hostname(), "*.example.com"},
      {"{*.}?example.com", PatternOptions::hostname(), "{*.}?example.com"},
      {"a\\+b", PatternOptions::defaults(), "a\\+b"},
      {"/(\\d+)", PatternOptions::pathname(), "/(\\d+)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compile_component(c.pattern, c.options).pattern_string(), c.normalised) << c.pattern;
  }
}

TEST(UrlPatternComponent, RejectsMalformedPatterns) {
  // The rows cover unclosed or stray brackets, a group starting with "?", a capture inside a
  // group, a non-ASCII character in a group, a missing name, a trailing backslash, a repeated name
  // and an empty group. In "(a[)" the parentheses balance, but the expression inside has an
  // unclosed class.
  for (std::string_view pattern : {"(", "(?x)", "((x))", "(é)", ":", "a\\", "{", "{a", "}", "/:a/:a", "(\\", "()",
                                   "(a[)"}) {
    EXPECT_FALSE(Component::compile(pattern, PatternOptions::pathname(), identity).ok()) << pattern;
  }
}

// A match must cover the whole value. In "(a|ab)(c|bcd)" against "abcd", taking "ab" then "c"
// would leave "d" over, so the groups are "a" and "bcd". With a modifier the "/" prefix belongs to
// the group: "/:a?" refuses a bare "/", and "/:a*" on "/x/y/z" drops the first slash but keeps the
// inner ones, giving "x/y/z".
TEST(UrlPatternComponent, MatchesLikeTheGeneratedExpression) {
  struct Case {
    std::string_view pattern;
    PatternOptions options;
    std::string_view value;
    std::string_view groups;
  };
  const Case cases[] = {
      {"*", PatternOptions::defaults(), "", "0="},
      {"*", PatternOptions::defaults(), "any thing", "0=any thing"},
      {"*", PatternOptions::defaults(), "a\nb", "no match"},  // "." stops at line terminators
      {"*.example.com", PatternOptions::hostname(), "a.b.example.com", "0=a.b"},
      {"*.example.com", PatternOptions::hostname(), "example.com", "no match"},
      {"*.example.com", PatternOptions::hostname(), "evilexample.com", "no match"},
      {"*.example.com", PatternOptions::hostname(), ".example.com", "0="},
      {":sub.example.com", PatternOptions::hostname(), "a.example.com", "sub=a"},
      {":sub.example.com", PatternOptions::hostname(), "a.b.example.com", "no match"},
      {"/:a/:b", PatternOptions::pathname(), "/x/y", "a=x,b=y"},
      {"/:a/:b", PatternOptions::pathname(), "/x/y/z", "no match"},
      {"/:a*", PatternOptions::pathname(), "", "a"},
      {"/:a*", PatternOptions::pathname(), "/x/y/z", "a=x/y/z"},
      {"/:a+", PatternOptions::pathname(), "", "no match"},
      {"/:a+", PatternOptions::pathname(), "/x/y", "a=x/y"},
      {"/:a?", PatternOptions::pathname(), "/", "no match"},
      {"/:a?", PatternOptions::pathname(), "", "a"},
      {"/foo{/bar}?", PatternOptions::pathname(), "/foo", ""},
      {"/foo{/bar}?", PatternOptions::pathname(), "/foo/bar", ""},
      {"/foo{/bar}*", PatternOptions::pathname(), "/foo/bar/bar", ""},
      {"/foo{/bar}+", PatternOptions::pathname(), "/foo", "no match"},
      {"/*/:b", PatternOptions::pathname(), "/x/y/z", "0=x/y,b=z"},  // the full wildcard is greedy
      {"/:a-:b", PatternOptions::pathname(), "/x-y-z", "a=x,b=y-z"},   // the segment wildcard is lazy
      {"(a|ab)(c|bcd)", PatternOptions::defaults(), "abcd", "0=a,1=bcd"},
      {"(\\d+)", PatternOptions::defaults(), "123", "0=123"},
      {"(\\d+)", PatternOptions::defaults(), "12a", "no match"},
      {"(.*)?", PatternOptions::defaults(), "", "0"},  // an optional group may not match nothing
  };
  for (const auto& c : cases) {
    // The value is quoted in the message because it may be empty or hold a newline.
    EXPECT_EQ(groups_of(compile_component(c.pattern, c.options), c.value), c.groups)
        << c.pattern << " against \"" << c.value << "\"";
  }
}

TEST(UrlPatternComponent, StaysFastOnLongValues) {
  // Nested wildcards with no way to match must not backtrack exponentially.
  Component component = compile_component(":a*:b*:c*x", PatternOptions::defaults());
  // Three repeated groups can divide 2000 letters in a vast number of ways, and the missing "x"
  // rules out each one. No time is measured, so exponential search would show as a run that does
  // not end.
  EXPECT_FALSE(component.test(std::string(2000, 'a')));
  Component wildcard = compile_component("*", PatternOptions::defaults());
  // About a million characters: a matcher that recursed once per character would risk exhausting
  // the stack.
  EXPECT_TRUE(wildcard.test(std::string(1 << 20, 'a')));
}

// Absent and empty are different results. A host without a port gives an empty port, and a query
// or fragment directly after the host fills in the path "/". With "#h" the skipped search is
// empty, while with "?q" the hash after it stays absent.
TEST(UrlPatternConstructorString, SplitsIntoComponents) {
  struct Case {
    std::string_view input;
    std::vector<std::string> components;  // "-" for absent
  };
  const Case cases[] = {
      {"https://app.example.com", {"https", "-", "-", "app.example.com", "", "-", "-", "-"}},
      {"https://*.example.com", {"https", "-", "-", "*.example.com", "", "-", "-", "-"}},
      {"https://example.com/", {"https", "-", "-", "example.com", "", "/", "-", "-"}},
      {"https://example.com:8080/a?b#c", {"https", "-", "-", "example.com", "8080", "/a", "b", "c"}},
      {"https://example.com?q", {"https", "-", "-", "example.com", "", "/", "q", "-"}},
      {"https://example.com#h", {"https", "-", "-", "example.com", "", "/", "", "h"}},
      {"https://u\\:p@example.com", {"https", "u", "p", "example.com", "", "-", "-", "-"}},
      {"https://u:p@example.com", {"https", "u:p", "-", "example.com", "", "-", "-", "-"}},  // ":p" is a group
      {"https://[\\:\\:1]:99/", {"https", "-", "-", "[\\:\\:1]", "99", "/", "-", "-"}},
      {"data\\:foo", {"data", "-", "-", "", "", "foo", "-", "-"}},
      {"http{s}?://{*.}?example.com/:x", {"http{s}?", "-", "-", "{*.}?example.com", "", "/:x", "-", "-"}},
  };
  for (const auto& c : cases) {
    auto init = parse_url_pattern_constructor_string(c.input);
    // Stops the test here, since the loop below dereferences init.
    ASSERT_TRUE(init.ok()) << c.input << ": " << init.error();
    for (std::size_t i = 0; i < kUrlComponentCount; ++i) {
      const auto& got = init->components[i];
      // The index is cast to UrlComponent, so each row must list its components in enumerator
      // order.
      EXPECT_EQ(got ? *got : "-", c.components[i]) << c.input << " " << url_component_name(UrlComponent(i));
    }
  }
  // None of these yields a protocol, and there is no base URL to supply one. In the last, the
  // "://" sits inside braces and does not act as a separator.
  for (std::string_view relative : {"/foo", "example.com/foo", "", "{https://}example.com"}) {
    EXPECT_FALSE(parse_url_pattern_constructor_string(relative).ok()) << relative;
  }
}

// A pattern or URL that does not parse returns false but also records a failure, so an
// EXPECT_FALSE caller cannot pass by accident.
bool pattern_admits(std::string_view pattern_text, std::string_view url_text) {
  auto pattern = UrlPattern::compile(pattern_text);
  EXPECT_TRUE(pattern.ok()) << pattern_text;
  auto url = Url::parse(url_text);
  EXPECT_TRUE(url.ok()) << url_text;
  return pattern.ok() && url.ok() && pattern->test(*url);
}

TEST(UrlPattern, MatchesParsedUrls) {
  // Components the pattern leaves out are wildcards; those it names are
  // compared with the URL parser's form of the URL (lower case, IDNA, no
  // default port).
  EXPECT_TRUE(pattern_admits("https://example.com/*", "https://EXAMPLE.com/a/b?q#f"));
  EXPECT_TRUE(pattern_admits("https://example.com/*", "https://example.com:443/"));
  EXPECT_FALSE(pattern_admits("https://example.com/*", "https://example.com:444/"));
  EXPECT_TRUE(pattern_admits("https://example.com:444/*", "https://example.com:444/"));
  // The default port is dropped from the pattern as well as from the URL, so both ports end up
  // empty.
  EXPECT_TRUE(pattern_admits("https://example.com:443/*", "https://example.com/"));
  EXPECT_TRUE(pattern_admits("https://bücher.example/*", "https://xn--bcher-kva.example/x"));
  EXPECT_TRUE(pattern_admits("https://example.com/a%20b", "https://example.com/a b"));
  EXPECT_FALSE(pattern_admits("https://example.com/", "https://example.com/x"));
  // The pattern names no password, so any is admitted.
  EXPECT_TRUE(pattern_admits("https://user@example.com/", "https://user:pw@example.com/"));
  EXPECT_FALSE(pattern_admits("https://user@example.com/", "https://other@example.com/"));
  EXPECT_TRUE(pattern_admits("data\\:*", "data:text/plain,x"));
}

TEST(UrlPattern, ReportsComponentPatterns) {
  auto pattern = UrlPattern::compile("https://*.Example.com");
  ASSERT_TRUE(pattern.ok()) << pattern.error();
  EXPECT_EQ(pattern->pattern(UrlComponent::Protocol), "https");
  EXPECT_EQ(pattern->pattern(UrlComponent::Username), "*");
  // Lower-cased here, unlike in the component tests, because UrlPattern::compile canonicalizes the
  // fixed text around the wildcard.
  EXPECT_EQ(pattern->pattern(UrlComponent::Hostname), "*.example.com");
  EXPECT_EQ(pattern->pattern(UrlComponent::Port), "");
  EXPECT_EQ(pattern->pattern(UrlComponent::Pathname), "*");
  // The "*" in the host is a wildcard, not a custom expression in parentheses.
  EXPECT_FALSE(pattern->has_regexp_groups());
  // The faults lie in the component values: a space in the host, a port above 65535, a port that
  // is not digits, and "^" in the scheme.
  for (std::string_view bad : {"https://exa mple.com", "https://example.com:99999", "https://example.com:-1",
                               "ht^tp://example.com"}) {
    EXPECT_FALSE(UrlPattern::compile(bad).ok()) << bad;
  }
}

}  // namespace
}  // namespace tovik::shell
