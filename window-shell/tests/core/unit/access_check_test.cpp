// Window-label globs, remote origin patterns and the access check on a small
// hand-made table. The program's own table is tested where it is built.
#include "window-shell/access_control.h"

#include <gtest/gtest.h>

#include "window-shell/core/url_pattern.h"

namespace tovik::shell {
namespace {

// Tests the access check from its parts upwards: label globs, origin patterns, the matching of
// origins, and then check_access over a table that the fixture fills anew for each test. The
// helpers turn short texts into the globs, call origins and grants those tests need. A text that
// does not compile or parse is recorded as a failure, but the helper still returns a value and the
// test runs on.
Glob glob(std::string_view text) {
  auto compiled = Glob::compile(text);
  EXPECT_TRUE(compiled.ok());
  return compiled.ok() ? *compiled : Glob{};
}

TEST(AccessGlob, MatchesStarsAndLiterals) {
  struct Case {
    std::string_view glob;
    std::string_view label;
    bool matches;
  };
  // A star takes any run of characters, the empty one too, and the glob must cover the whole
  // label, case included. For `a*b*c` against `abcbc` the first star can take nothing and the
  // second `cb`; `acb` fails because no `c` follows its `b`. Question marks and brackets stand for
  // themselves.
  const Case cases[] = {
      {"main", "main", true},         {"main", "Main", false},        {"main", "mainx", false},
      {"main", "xmain", false},       {"main", "", false},            {"tovik-battle-*", "tovik-battle-", true},
      {"tovik-battle-*", "tovik-battle-x1", true},                     {"tovik-battle-*", "tovik-battle", false},
      {"private-*", "private-", true}, {"private-*", "xprivate-", false}, {"*", "", true},
      {"a*b*c", "aXbYc", true},       {"a*b*c", "abcbc", true},       {"a*b*c", "acb", false},
      {"*-*", "a-b-c", true},         {"**", "x", true},              {"a?b", "axb", false},
      {"a?b", "a?b", true},           {"[ab]", "a", false},           {"", "", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glob(c.glob).matches(c.label), c.matches) << c.glob << " vs " << c.label;
  }
  // The byte 0xff occurs in no valid UTF-8 text, and a glob holding it must be refused.
  EXPECT_FALSE(Glob::compile("\xff").ok());
}

// When the address does not parse, the kind stays Remote and `url` stays empty.
CallOrigin remote(std::string_view address) {
  auto url = Url::parse(address);
  EXPECT_TRUE(url.ok()) << address;
  CallOrigin origin;
  origin.kind = CallOrigin::Kind::Remote;
  if (url.ok()) origin.url = *url;
  return origin;
}

TEST(AccessOrigin, WildcardsPathQueryAndFragment) {
  struct Case {
    std::string_view text;
    std::string_view pathname, search, hash;
  };
  const Case cases[] = {
      {"https://app.example", "*", "*", "*"},
      {"https://app.example/", "*", "*", "*"},
      {"https://app.example/app/*", "/app/*", "*", "*"},
      {"https://app.example/app?", "/app", "*", "*"},
      {"https://app.example/app?x#", "/app", "x", "*"},
      {"https://app.example?x", "*", "x", "*"},
  };
  for (const auto& c : cases) {
    auto origin = GrantOrigin::remote(c.text);
    ASSERT_TRUE(origin.ok()) << c.text << ": " << origin.error();
    EXPECT_EQ(origin->kind, GrantOrigin::Kind::Remote);
    EXPECT_EQ(origin->pattern_text, c.text);
    EXPECT_EQ(origin->pattern->pattern(UrlComponent::Pathname), c.pathname) << c.text;
    EXPECT_EQ(origin->pattern->pattern(UrlComponent::Search), c.search) << c.text;
    EXPECT_EQ(origin->pattern->pattern(UrlComponent::Hash), c.hash) << c.text;
    // The port is not widened like the other parts: empty means the scheme's default, which is why
    // a call from port 8443 is turned away in the next test.
    EXPECT_EQ(origin->pattern->pattern(UrlComponent::Port), "") << c.text;
  }
  for (std::string_view bad : {"app.example", "/app", "https://bad host", "https://app.example:70000", "(x"}) {
    EXPECT_FALSE(GrantOrigin::remote(bad).ok()) << bad;
  }
}

TEST(AccessOrigin, LocalAndRemoteNeverMix) {
  auto origin = GrantOrigin::remote("https://app.example");
  ASSERT_TRUE(origin.ok());
  EXPECT_TRUE(origin_admits(*origin, remote("https://app.example/x?y#z")));
  EXPECT_FALSE(origin_admits(*origin, remote("https://app.example:8443/")));
  EXPECT_FALSE(origin_admits(*origin, CallOrigin{}));
  // A remote call whose address is unknown matches no remote pattern, not even one with wildcards.
  EXPECT_FALSE(origin_admits(*origin, CallOrigin{CallOrigin::Kind::Remote, std::nullopt}));
  EXPECT_TRUE(origin_admits(GrantOrigin::local(), CallOrigin{}));
  EXPECT_FALSE(origin_admits(GrantOrigin::local(), remote("https://app.example/")));
}

CommandGrant grant(GrantOrigin origin, std::vector<std::string_view> windows, std::vector<std::string_view> webviews = {}) {
  CommandGrant g;
  g.origin = std::move(origin);
  for (auto w : windows) g.window_globs.push_back(glob(w));
  for (auto w : webviews) g.webview_globs.push_back(glob(w));
  return g;
}

class AccessCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    auto app = GrantOrigin::remote("https://app.example");
    auto subs = GrantOrigin::remote("https://*.example");
    ASSERT_TRUE(app.ok() && subs.ok());
    // The order matters: the first test reads the matching grants back by index.
    access_.allowed["do_it"] = {grant(GrantOrigin::local(), {"main"}), grant(*app, {"main", "extra-*"}),
                                grant(*subs, {"main"})};
    access_.allowed["view_only"] = {grant(*app, {}, {"inner-*"})};
    access_.allowed["blocked"] = {grant(*app, {"main"})};
    // This denial names no window or web view, yet `blocked` must be refused from `main`, so the
    // origin alone is enough for it to apply.
    access_.denied["blocked"] = {grant(*app, {})};
  }
  AccessControl access_;
};

TEST_F(AccessCheck, CollectsEveryMatchingGrantInOrder) {
  // The local grant drops out because the call is remote; the exact host and the wildcard host
  // both match, which leaves two grants in table order.
  auto result = check_access(access_, "do_it", "main", "main", remote("https://app.example/page"));
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->size(), 2u);
  EXPECT_EQ((*result)[0].origin.pattern_text, "https://app.example");
  EXPECT_EQ((*result)[1].origin.pattern_text, "https://*.example");

  result = check_access(access_, "do_it", "main", "main", CallOrigin{});
  ASSERT_TRUE(result.ok());
  ASSERT_EQ(result->size(), 1u);
  EXPECT_EQ((*result)[0].origin.kind, GrantOrigin::Kind::Local);

  // One grant has to meet both conditions. The second admits `extra-1` but not this host, and the
  // third admits the host but only window `main`, so nothing matches.
  result = check_access(access_, "do_it", "extra-1", "extra-1", remote("https://other.example/"));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), "Command do_it not allowed by ACL");
}

TEST_F(AccessCheck, WebViewGlobsAdmitBesideWindowGlobs) {
  EXPECT_TRUE(check_access(access_, "view_only", "any", "inner-1", remote("https://app.example/")).ok());
  // The same label in the window's place does not count: `inner-*` is a web view glob, and the web
  // view here is `main`.
  EXPECT_FALSE(check_access(access_, "view_only", "inner-1", "main", remote("https://app.example/")).ok());
}

TEST_F(AccessCheck, RefusesUnknownAndDeniedCommands) {
  auto unknown = check_access(access_, "plugin:window|set_size", "main", "main", CallOrigin{});
  ASSERT_FALSE(unknown.ok());
  EXPECT_EQ(unknown.error(), "Command plugin:window|set_size not allowed by ACL");
  auto denied = check_access(access_, "blocked", "main", "main", remote("https://app.example/"));
  ASSERT_FALSE(denied.ok());
  EXPECT_EQ(denied.error(), "Command blocked not allowed by ACL");
}

TEST_F(AccessCheck, AdmitsTheChannelDataFetchWithoutGrant) {
  for (const CallOrigin& origin : {CallOrigin{}, remote("https://elsewhere.test/")}) {
    // The table has no entry for this command, so it succeeds with an empty list. Success, not the
    // number of grants, tells that a call is admitted.
    auto result = check_access(access_, kFetchChannelDataCommand, "splash", "splash", origin);
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->empty());
  }
}

TEST(AccessRouting, SplitsPluginCommands) {
  auto window = split_plugin_command("plugin:window|inner_size");
  ASSERT_TRUE(window);
  EXPECT_EQ(window->group, "window");
  EXPECT_EQ(window->command, "inner_size");
  // Without a `|` the rest is the group and the command is empty; without the `plugin:` prefix
  // there is no split.
  auto bare = split_plugin_command("plugin:tray");
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->group, "tray");
  EXPECT_EQ(bare->command, "");
  EXPECT_FALSE(split_plugin_command("tovik_window_ctl"));
  EXPECT_FALSE(split_plugin_command("plugin"));
}

}  // namespace
}  // namespace tovik::shell
