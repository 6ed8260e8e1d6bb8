// The program's access tables: the manifests as the program defines them,
// the grants resolved from their default sets, and what the check admits
// from which window and page.
#include "context/access_tables.h"

#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "settings/build_settings.h"

namespace tovik::context {
namespace {

using shell::AccessControl;
using shell::CallOrigin;

// Built on the first call and then shared by the tests here, which only read it.
const AccessControl& tables() {
  static const AccessControl access = build_access_control();
  return access;
}

std::string s(std::string_view v) { return std::string(v); }

TEST(AccessTables, ManifestsAndTheirSizes) {
  // What one manifest should hold. An absent default_set means the manifest has no default set at
  // all, which is not the same as an empty one.
  struct Expected {
    std::size_t commands;
    std::optional<std::size_t> default_set;
  };
  // Keyed by manifest, as {commands, size of the default set}. "core" has no command of its own,
  // yet its default set has nine entries, because those name the default sets of the other core
  // manifests.
  const std::map<std::string, Expected> expected = {
      {"__app-acl__", {30, std::nullopt}}, {"core", {0, 9}},         {"core:app", {15, 8}},
      {"core:event", {4, 4}},              {"core:image", {5, 5}},   {"core:menu", {22, 22}},
      {"core:path", {8, 8}},               {"core:resources", {1, 1}}, {"core:tray", {12, 12}},
      {"core:webview", {18, 4}},           {"core:window", {78, 28}},
  };
  const auto& manifests = tables().manifests;
  // Equal sizes together with the lookup of each key below prove that both maps have the same
  // keys, since a map holds no key twice.
  ASSERT_EQ(manifests.size(), 11u);
  std::size_t permissions = 0;
  for (const auto& [key, manifest] : manifests) {
    // Stops the test here for an unexpected key; at() on the next line would throw for it.
    ASSERT_TRUE(expected.contains(key)) << key;
    const Expected& want = expected.at(key);
    // A command brings two permissions, one to allow and one to deny it: "core:app" with 15
    // commands has 30.
    EXPECT_EQ(manifest.permissions.size(), 2 * want.commands) << key;
    EXPECT_EQ(manifest.default_set.has_value(), want.default_set.has_value()) << key;
    if (manifest.default_set) {
      EXPECT_EQ(manifest.default_set->identifier, "default");
      EXPECT_EQ(manifest.default_set->description, "");
      EXPECT_EQ(manifest.default_set->permissions.size(), *want.default_set) << key;
    }
    EXPECT_TRUE(manifest.sets.empty());
    EXPECT_FALSE(manifest.global_scope_schema);
    permissions += manifest.permissions.size();
  }
  EXPECT_EQ(manifests.begin()->first, "__app-acl__");  // "_" sorts before the letters
  // The commands above add up to 193 (30 + 0 + 15 + 4 + 5 + 22 + 8 + 1 + 12 + 18 + 78), so twice
  // that many permissions.
  EXPECT_EQ(permissions, 386u);
  EXPECT_EQ(permissions / 2, 193u);
}

// Checks the naming rule that ties a permission to its command, in both directions: the identifier
// must lead back to the command, and the allowed and denied commands of a manifest must be the
// same set.
TEST(AccessTables, EveryPermissionNamesItsOneCommand) {
  for (const auto& [key, manifest] : tables().manifests) {
    std::set<std::string> allowed, denied;
    for (const auto& [identifier, p] : manifest.permissions) {
      EXPECT_EQ(identifier, p.identifier);
      EXPECT_FALSE(p.version || p.description || p.allow_scopes || p.deny_scopes || p.platforms) << identifier;
      const bool allow = identifier.starts_with("allow-");
      ASSERT_TRUE(allow || identifier.starts_with("deny-")) << identifier;
      // The prefix decides which list carries the command; the other list has to be empty, so no
      // permission both allows and denies.
      const auto& commands = allow ? p.allow : p.deny;
      EXPECT_TRUE((allow ? p.deny : p.allow).empty()) << identifier;
      ASSERT_EQ(commands.size(), 1u) << identifier;
      // Back from the identifier to the command: "-" is "_" after the prefix.
      std::string back = identifier.substr(allow ? 6 : 5);
      // For example "allow-tovik-signin-forget-here" loses its six-character prefix and becomes
      // "tovik_signin_forget_here".
      for (char& c : back) c = c == '-' ? '_' : c;
      EXPECT_EQ(back, commands[0]) << key << " " << identifier;
      (allow ? allowed : denied).insert(commands[0]);
    }
    EXPECT_EQ(allowed, denied) << key << ": every command has both permissions";
  }
  const auto& app = tables().manifests.at("__app-acl__");
  EXPECT_EQ(app.permissions.at("allow-tovik-signin-forget-here").allow[0], "tovik_signin_forget_here");
  EXPECT_EQ(tables().manifests.at("core:window").permissions.at("deny-inner-size").deny[0], "inner_size");
  EXPECT_TRUE(tables().manifests.at("core").permissions.empty());
}

// Compares vectors, not sets, so a reordered default set fails even when its members are
// unchanged. For the 28 window entries only the first and the last are pinned.
TEST(AccessTables, DefaultSetsKeepTheirStoredOrder) {
  const auto& m = tables().manifests;
  EXPECT_EQ(m.at("core").default_set->permissions,
            (std::vector<std::string>{"core:path:default", "core:event:default", "core:window:default",
                                      "core:webview:default", "core:app:default", "core:image:default",
                                      "core:resources:default", "core:menu:default", "core:tray:default"}));
  EXPECT_EQ(m.at("core:app").default_set->permissions,
            (std::vector<std::string>{"allow-version", "allow-name", "allow-tovik-shell-version",
                                      "allow-identifier", "allow-bundle-type", "allow-register-listener",
                                      "allow-remove-listener", "allow-supports-multiple-windows"}));
  EXPECT_EQ(m.at("core:webview").default_set->permissions,
            (std::vector<std::string>{"allow-get-all-webviews", "allow-webview-position", "allow-webview-size",
                                      "allow-internal-toggle-devtools"}));
  const auto& window = m.at("core:window").default_set->permissions;
  EXPECT_EQ(window.front(), "allow-get-all-windows");
  EXPECT_EQ(window.back(), "allow-internal-toggle-maximize");
  // Each default set lists permissions its manifest has.
  for (const auto& [key, manifest] : m) {
    // The entries of "core" have the form "core:path:default" and name sets of other manifests, so
    // they cannot be found among its own permissions.
    if (!manifest.default_set || key == "core") continue;
    for (const auto& id : manifest.default_set->permissions) EXPECT_TRUE(manifest.permissions.contains(id)) << id;
  }
}

TEST(AccessTables, GrantTableHoldsTheDefaultSetsAndTheOwnCommands) {
  const auto& allowed = tables().allowed;
  // 30 own commands plus 92 from the default sets (8 + 4 + 5 + 22 + 8 + 1 + 12 + 4 + 28).
  ASSERT_EQ(allowed.size(), 122u);
  std::map<std::string, int> per_group;
  for (const auto& [key, grants] : allowed) {
    // Takes the text between "plugin:" and "|": in "plugin:window|inner_size" the bar is at index
    // 13, so six characters from index 7 give "window". A key without the prefix counts as the
    // program's own.
    per_group[key.starts_with("plugin:") ? key.substr(7, key.find('|') - 7) : "own"]++;
  }
  EXPECT_EQ(per_group, (std::map<std::string, int>{{"own", 30}, {"app", 8}, {"event", 4}, {"image", 5},
                                                   {"menu", 22}, {"path", 8}, {"resources", 1}, {"tray", 12},
                                                   {"webview", 4}, {"window", 28}}));
  for (std::string_view key : {"tovik_window_ctl", "tts_speak", "fenu_devtools", "plugin:event|listen",
                               "plugin:window|inner_size", "plugin:webview|internal_toggle_devtools",
                               "plugin:app|tovik_shell_version", "plugin:tray|set_icon", "plugin:path|join"}) {
    EXPECT_TRUE(allowed.contains(s(key))) << key;
  }
  // Besides ungranted plugin commands, this tries a plugin command's bare name, a key made from a
  // set name and a manifest's own key; none of these may turn up as a command.
  for (std::string_view key : {"plugin:window|set_size", "plugin:window|close", "plugin:webview|create_webview_window",
                               "plugin:webview|set_webview_zoom", "plugin:app|app_show", "set_size",
                               "plugin:core|default", "__app-acl__"}) {
    EXPECT_FALSE(allowed.contains(s(key))) << key;
  }
  // The manifests do define deny permissions, but none of them is resolved into the tables.
  EXPECT_TRUE(tables().denied.empty());
  EXPECT_TRUE(tables().command_scopes.empty());
  EXPECT_TRUE(tables().global_scopes.empty());
}

// Pins the order of the grants as well as their content: local pages first, then the service host,
// the globe host and the sub-domains of the service.
TEST(AccessTables, EveryKeyHasTheFourGrants) {
  // Indexed like the grants. The first entry is empty because the local grant has no address
  // pattern.
  const std::vector<std::string> origins = {"", "https://" + s(settings::service_host),
                                            "https://" + s(settings::globe_host),
                                            "https://*." + s(settings::service_domain)};
  for (const auto& [key, grants] : tables().allowed) {
    // Must stop the test on a mismatch, since the loop below indexes four grants; the check on the
    // globs guards their indexing in the same way.
    ASSERT_EQ(grants.size(), 4u) << key;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& grant = grants[i];
      EXPECT_EQ(grant.origin.kind, i == 0 ? shell::GrantOrigin::Kind::Local : shell::GrantOrigin::Kind::Remote);
      EXPECT_EQ(grant.origin.pattern_text, origins[i]) << key;
      EXPECT_EQ(grant.origin.pattern != nullptr, i != 0) << key;
      ASSERT_EQ(grant.window_globs.size(), 3u);
      EXPECT_EQ(grant.window_globs[0].text(), "main");
      EXPECT_EQ(grant.window_globs[1].text(), "tovik-battle-*");
      EXPECT_EQ(grant.window_globs[2].text(), "private-*");
      EXPECT_TRUE(grant.webview_globs.empty());
      EXPECT_FALSE(grant.scope_id);
    }
  }
}

// Uses EXPECT because the ASSERT macros need a function returning void. An address that does not
// parse is reported and gives an origin without a URL, so the failed result is never dereferenced.
CallOrigin remote(const std::string& address) {
  auto url = shell::Url::parse(address);
  EXPECT_TRUE(url.ok()) << address;
  return CallOrigin{CallOrigin::Kind::Remote, url.ok() ? std::optional<shell::Url>(*url) : std::nullopt};
}

// How many grants admit a call of `command`; -1 for a refusal.
int admitted(std::string_view command, std::string_view label, const CallOrigin& origin) {
  // The one label is passed in both label positions, so these tests do not cover a call where the
  // two differ.
  auto result = shell::check_access(tables(), command, label, label, origin);
  if (!result) {
    EXPECT_EQ(result.error(), "Command " + s(command) + " not allowed by ACL");
    return -1;
  }
  // Zero is a valid answer here and differs from -1: the call was admitted although no grant
  // matched it.
  return static_cast<int>(result->size());
}

// Tries 11 labels on 14 origins with two commands. A call passes only when both the label and the
// origin match, so an unlisted label must be refused even on a local page.
TEST(AccessCheck, WindowsAgainstOrigins) {
  const std::string host = s(settings::service_host), globe = s(settings::globe_host),
                    domain = s(settings::service_domain);
  // The service and globe hosts lie under the domain, so the sub-domain
  // grant admits them too.
  ASSERT_TRUE(host.ends_with("." + domain) && globe.ends_with("." + domain));
  struct Origin {
    std::string name;
    CallOrigin origin;
    int grants;  // for an admitted window
  };
  // Port 443 is the default for https and so equals no port, while 8443 is refused. The wildcard
  // spans several labels, as "a.b." shows, but needs the dot before the domain: the bare domain
  // and the look-alike both lack it. The scheme must be https, so http and wss fail on the right
  // host too.
  const std::vector<Origin> origins = {
      {"local", CallOrigin{}, 1},
      {"service host", remote("https://" + host + "/"), 2},
      {"service host page", remote("https://" + host + "/app/typing?standalone=1"), 2},
      {"service host, port 443", remote("https://" + host + ":443/x#y"), 2},
      {"globe host", remote("https://" + globe + "/globe"), 2},
      {"sub-domain", remote("https://sub." + domain + "/"), 1},
      {"deeper sub-domain", remote("https://a.b." + domain + "/"), 1},
      {"http service host", remote("http://" + host + "/"), -1},
      {"bare domain", remote("https://" + domain + "/"), -1},
      {"look-alike", remote("https://evil" + domain + "/"), -1},
      {"domain as sub-domain elsewhere", remote("https://" + domain + ".evil.test/"), -1},
      {"another host", remote("https://other.test/"), -1},
      {"other port", remote("https://" + host + ":8443/"), -1},
      {"wss service host", remote("wss://" + host + "/"), -1},
  };
  // The star also matches nothing, so "private-" passes, but "tovik-battle" lacks the final
  // hyphen. Matching is case-sensitive and covers the whole label, which rules out "Main" and
  // "mainx".
  const std::map<std::string, bool> windows = {
      {"main", true},   {"tovik-battle-x", true}, {"tovik-battle-", true}, {"private-", true},
      {"private-x", true}, {"splash", false},    {"tovik-game", false},   {"Main", false},
      {"mainx", false}, {"tovik-battle", false},  {"", false},
  };
  for (const auto& [label, granted] : windows) {
    for (const auto& o : origins) {
      // One own command and one plugin command, as their keys are formed differently.
      for (std::string_view command : {"tovik_window_ctl", "plugin:event|listen"}) {
        EXPECT_EQ(admitted(command, label, o.origin), granted ? o.grants : -1)
            << command << " from \"" << label << "\" on " << o.name;
      }
    }
  }
}

TEST(AccessCheck, UngrantedCommandsAndTheExemptFetch) {
  // An origin and a label that are granted for other commands, so a refusal below can only be due
  // to the command.
  const CallOrigin panel = remote("https://" + s(settings::service_host) + "/app/typing");
  for (std::string_view command :
       {"plugin:window|set_size", "plugin:window|close", "plugin:webview|create_webview_window", "unknown"}) {
    EXPECT_EQ(admitted(command, "main", panel), -1) << command;
    EXPECT_EQ(admitted(command, "main", CallOrigin{}), -1) << command;
  }
  // Neither label matches a window glob and the second address matches no origin pattern, so the
  // result shows that this command passes without a grant.
  EXPECT_EQ(admitted(shell::kFetchChannelDataCommand, "splash", CallOrigin{}), 0);
  EXPECT_EQ(admitted(shell::kFetchChannelDataCommand, "tovik-game", remote("https://other.test/")), 0);
}

}  // namespace
}  // namespace tovik::context
