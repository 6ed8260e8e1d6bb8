// What the conformance data does not pin down: the accessors' absent versus
// empty parts, origin(), the error texts, bases rebuilt from a parsed Url,
// and that long inputs parse in linear time.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "window-shell/url.h"

namespace tovik::shell {
namespace {

// Parses an input that must be valid, against a base if one is given. On failure it records the
// error and returns a default Url, so the caller goes on and its own checks may fail as well.
Url parse_ok(const std::string& input, const Url* base = nullptr) {
  auto url = Url::parse(input, base);
  EXPECT_TRUE(url.ok()) << input << ": " << (url.ok() ? "" : url.error());
  return url.ok() ? *url : Url();
}

// In the optional fields nullopt means that the part is absent, and "" that it is there but empty.
// Username and password have no such difference: both cases read as "".
struct AccessorCase {
  const char* input;
  const char* scheme;
  const char* username;
  const char* password;
  std::optional<std::string_view> host;
  std::optional<std::uint16_t> port;
  const char* path;
  std::optional<std::string_view> query;
  std::optional<std::string_view> fragment;
  bool opaque;
};

TEST(UrlAccessors, AbsentAndEmptyPartsAreTold) {
  const AccessorCase cases[] = {
      {"https://example.com", "https", "", "", "example.com", std::nullopt, "/", std::nullopt, std::nullopt, false},
      {"https://example.com/?#", "https", "", "", "example.com", std::nullopt, "/", "", "", false},
      {"HTTP://u:p@H:81/p?q#f", "http", "u", "p", "h", 81, "/p", "q", "f", false},
      {"http://u@h/", "http", "u", "", "h", std::nullopt, "/", std::nullopt, std::nullopt, false},
      {"http://:p@h/", "http", "", "p", "h", std::nullopt, "/", std::nullopt, std::nullopt, false},
      {"https://h:443/", "https", "", "", "h", std::nullopt, "/", std::nullopt, std::nullopt, false},
      {"https://h:0/", "https", "", "", "h", 0, "/", std::nullopt, std::nullopt, false},
      {"file:///x", "file", "", "", "", std::nullopt, "/x", std::nullopt, std::nullopt, false},
      {"sc://", "sc", "", "", "", std::nullopt, "", std::nullopt, std::nullopt, false},
      {"sc:/a", "sc", "", "", std::nullopt, std::nullopt, "/a", std::nullopt, std::nullopt, false},
      {"mailto:x?y#z", "mailto", "", "", std::nullopt, std::nullopt, "x", "y", "z", true},
      {"web+demo:/.//not-a-host/", "web+demo", "", "", std::nullopt, std::nullopt, "//not-a-host/", std::nullopt,
       std::nullopt, false},
  };
  for (const AccessorCase& c : cases) {
    // Adds the input to the message of each check that fails in this round, also to those inside
    // parse_ok.
    SCOPED_TRACE(c.input);
    const Url u = parse_ok(c.input);
    EXPECT_EQ(u.scheme(), c.scheme);
    EXPECT_EQ(u.username(), c.username);
    EXPECT_EQ(u.password(), c.password);
    EXPECT_EQ(u.host(), c.host);
    EXPECT_EQ(u.port(), c.port);
    EXPECT_EQ(u.path(), c.path);
    EXPECT_EQ(u.query(), c.query);
    EXPECT_EQ(u.fragment(), c.fragment);
    EXPECT_EQ(u.has_opaque_path(), c.opaque);
  }
}

TEST(UrlAccessors, OriginIsTheTupleOrNull) {
  const std::pair<const char*, const char*> cases[] = {
      {"https://A.example:443/x?q", "https://a.example"},
      {"http://h:8080/", "http://h:8080"},
      {"ws://[::1]:81/", "ws://[::1]:81"},
      {"wss://h/", "wss://h"},
      {"ftp://u:p@h:21/", "ftp://h"},
      {"file:///etc/hosts", "null"},
      {"mailto:a@b", "null"},
      {"sc://h:1/", "null"},
      {"blob:https://h:8443/uuid", "https://h:8443"},
      {"blob:ftp://h/", "null"},
      {"blob:not a url", "null"},
  };
  for (const auto& [input, origin] : cases) EXPECT_EQ(parse_ok(input).origin(), origin) << input;
}

TEST(UrlAccessors, FailuresCarryTheirTexts) {
  // Several rows lie just past a limit: 65536 for a 16-bit port, 0x100000000 for a 32-bit address,
  // nine groups where IPv6 has eight. "%25" decodes to "%", which a host may not contain. "%C2%AD"
  // is a soft hyphen, which domain mapping removes; the empty name left over is a domain name
  // error, not "empty host".
  const std::pair<const char*, const char*> cases[] = {
      {"x", "relative URL without a base"},
      {"", "relative URL without a base"},
      {"http://", "empty host"},
      {"http://user@/", "empty host"},
      {"sc://:1/", "empty host"},
      {"http://h:65536/", "invalid port number"},
      {"http://h:8a/", "invalid port number"},
      {"http://1.2.3.256/", "invalid IPv4 address"},
      {"http://0x100000000/", "invalid IPv4 address"},
      {"http://[::1/", "invalid IPv6 address"},
      {"http://[1:2:3:4:5:6:7:8:9]/", "invalid IPv6 address"},
      {"http://a<b/", "invalid domain character"},
      {"http://a%25b/", "invalid domain character"},
      {"sc://a b/", "invalid domain character"},
      {"http://xn--a.com/", "invalid international domain name"},
      {"http://%C2%AD/", "invalid international domain name"},
  };
  for (const auto& [input, text] : cases) {
    auto url = Url::parse(input);
    // Stops the test here on a wrong success, since there would be no error text to read below.
    ASSERT_FALSE(url.ok()) << input << " parsed as " << url->href();
    EXPECT_EQ(url.error(), text) << input;
  }
}

TEST(UrlAccessors, BasesResolveFromTheirParsedForm) {
  const Url no_host_double_slash = parse_ok("web+demo:/.//not-a-host/");
  // The base's path is "//not-a-host/". The result must be written with "/." again, or it would
  // read back with "not-a-host" as its host.
  EXPECT_EQ(parse_ok("x", &no_host_double_slash).href(), "web+demo:/.//not-a-host/x");
  const Url empty_path = parse_ok("sc://h");
  EXPECT_EQ(parse_ok("x", &empty_path).href(), "sc://h/x");
  const Url opaque = parse_ok("mailto:a?b#c");
  EXPECT_EQ(parse_ok("#d", &opaque).href(), "mailto:a?b#d");
  // An opaque path has no segments to resolve against, so such a base takes a lone fragment, as
  // above, and nothing else.
  EXPECT_FALSE(Url::parse("d", &opaque).ok());
  const Url drive = parse_ok("file:///C:/dir/file");
  EXPECT_EQ(parse_ok("/x", &drive).href(), "file:///C:/x");
  // Backslashes count as "/" in a file URL. Three ".." are more than the path has directories, and
  // the drive letter still stays.
  EXPECT_EQ(parse_ok("..\\..\\..\\y", &drive).href(), "file:///C:/y");
  const Url full = parse_ok("http://u:p@h:81/a/b?q#f");
  // An empty reference keeps the query and drops the fragment; "?r" replaces the query; "//g"
  // keeps only the scheme.
  EXPECT_EQ(parse_ok("", &full).href(), "http://u:p@h:81/a/b?q");
  EXPECT_EQ(parse_ok("?r", &full).href(), "http://u:p@h:81/a/b?r");
  EXPECT_EQ(parse_ok("//g", &full).href(), "http://g/");
  EXPECT_EQ(parse_ok("c", &full), parse_ok("http://u:p@h:81/a/c"));
}

// A parser that rescans per "@" or per "..", or rebuilds strings per
// character, would take minutes on these instead of milliseconds (the test's
// time limit catches that).
TEST(UrlAccessors, LongInputsParse) {
  const std::size_t n = 200000;
  std::string many_at = "http://";
  // Only the last "@" ends the user info. The n - 1 before it become "%40", which gives 199999 * 4
  // + 1 = 799997 characters.
  for (std::size_t i = 0; i < n; ++i) many_at += "a@";
  many_at += "h/";
  const Url u = parse_ok(many_at);
  EXPECT_EQ(u.host(), "h");
  EXPECT_EQ(u.username().size(), (n - 1) * 4 + 1);  // "a%40" per earlier "@", then "a"

  std::string dots = "http://h";
  for (std::size_t i = 0; i < n; ++i) dots += "/a/..";
  EXPECT_EQ(parse_ok(dots + "/x").href(), "http://h/x");

  // The spaces lie inside the opaque path and stay as they are: "x", n spaces and "y" make n + 2.
  const std::string spaces = "sc:x" + std::string(n, ' ') + "y";
  EXPECT_EQ(parse_ok(spaces).path().size(), n + 2);
  EXPECT_EQ(parse_ok("http://h/" + std::string(n, '%') + "?" + std::string(n, '\'')).href().size(), 9 + n + 1 + 3 * n);
}

}  // namespace
}  // namespace tovik::shell
