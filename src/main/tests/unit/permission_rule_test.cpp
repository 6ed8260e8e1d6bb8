#include "src/main/windows/permission_rule.h"

#include <gtest/gtest.h>

namespace tovik::app {
namespace {

TEST(PermissionRule, AllowsLocationAndMediaOnlyOnTheStartHost) {
  const std::optional<std::string> host = "app.tovik.localhost";
  struct Case {
    std::optional<std::string_view> current;
    PermissionKind kind;
    bool allowed;
  };
  const Case cases[] = {
      {"https://app.tovik.localhost/app/typing", PermissionKind::Geolocation, true},
      {"https://app.tovik.localhost/app/typing", PermissionKind::UserMedia, true},
      {"http://app.tovik.localhost:8080/x", PermissionKind::UserMedia, true},  // only the host counts
      {"https://APP.tovik.localhost/", PermissionKind::Geolocation, true},     // parser lower-cases
      {"https://app.tovik.localhost/app/typing", PermissionKind::Other, false},
      {"https://other.tovik.localhost/", PermissionKind::Geolocation, false},
      {"https://sub.app.tovik.localhost/", PermissionKind::Geolocation, false},
      {"tovik://localhost/index.html", PermissionKind::Geolocation, false},
      {"not a url", PermissionKind::Geolocation, false},
      {std::nullopt, PermissionKind::Geolocation, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(permission_allowed(host, c.current, c.kind), c.allowed) << c.current.value_or("(none)");
}

TEST(PermissionRule, WithoutAnAllowedHostEverythingIsDenied) {
  EXPECT_FALSE(permission_allowed(std::nullopt, "https://app.tovik.localhost/", PermissionKind::Geolocation));
}

TEST(PermissionRule, HostOfAnAddress) {
  EXPECT_EQ(host_of("https://App.Tovik.Localhost:9/x"), "app.tovik.localhost");
  EXPECT_EQ(host_of("http://[::1]/"), "[::1]");
  EXPECT_EQ(host_of("mailto:x@y"), std::nullopt);
  EXPECT_EQ(host_of("http//nope"), std::nullopt);
}

}  // namespace
}  // namespace tovik::app
