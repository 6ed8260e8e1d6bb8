// Access control of page commands: the permission vocabulary, the resolved
// grant tables and the check the bridge runs before any command handler.
// Built once with the application context; read-only afterwards, so every
// function here may be called from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "window-shell/url.h"

namespace tovik::shell {

struct Permission {
  std::string identifier;  // "allow-<command>" / "deny-<command>", "_" written "-"
  std::optional<std::uint64_t> version;
  std::optional<std::string> description;
  std::vector<std::string> allow;
  std::vector<std::string> deny;
  std::optional<std::vector<nlohmann::json>> allow_scopes;
  std::optional<std::vector<nlohmann::json>> deny_scopes;
  std::optional<std::vector<std::string>> platforms;  // nothing: all platforms
  friend bool operator==(const Permission&, const Permission&) = default;
};

struct PermissionSet {
  std::string identifier;
  std::string description;
  std::vector<std::string> permissions;  // in stored order
  friend bool operator==(const PermissionSet&, const PermissionSet&) = default;
};

struct PermissionManifest {
  std::optional<PermissionSet> default_set;
  std::map<std::string, Permission> permissions;  // by identifier
  std::map<std::string, PermissionSet> sets;
  std::optional<nlohmann::json> global_scope_schema;
  friend bool operator==(const PermissionManifest&, const PermissionManifest&) = default;
};

// A window-label glob: "*" matches any run of characters (also none), every
// other character matches itself. Compiling fails only for text that is not
// UTF-8.
class Glob {
 public:
  static base::Result<Glob> compile(std::string_view pattern);
  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }
  friend bool operator==(const Glob& a, const Glob& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};

// A compiled URL Pattern (constructor-string form) for a remote grant origin;
// see window-shell/core/url_pattern.h.
class UrlPattern;

struct GrantOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string pattern_text;                   // Remote only
  std::shared_ptr<const UrlPattern> pattern;  // Remote only
  friend bool operator==(const GrantOrigin& a, const GrantOrigin& b) {
    return a.kind == b.kind && a.pattern_text == b.pattern_text;
  }

  static GrantOrigin local() { return {}; }
  // Compiles the origin of a remote grant from a constructor string of the URL
  // Pattern standard ("https://host", "https://*.domain"). A query or fragment
  // that is missing or empty becomes "*", and so does a path that is missing,
  // empty or "/": the grant covers every page of the origin. A pattern without
  // a port admits only the scheme's default port (URLs hold no port then).
  static base::Result<GrantOrigin> remote(std::string_view pattern_text);
};

struct CommandGrant {
  std::optional<std::uint64_t> scope_id;
  std::vector<Glob> window_globs;
  std::vector<Glob> webview_globs;
  GrantOrigin origin;
  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

using CommandGrantTable = std::map<std::string, std::vector<CommandGrant>>;

// One grant for each of `origins`, in their order, each naming the windows
// `window_globs`.
std::vector<CommandGrant> grants_for_origins(const std::vector<Glob>& window_globs,
                                             std::vector<GrantOrigin> origins);

// Where a call comes from: the app's own pages, or a remote address.
struct CallOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::optional<Url> url;  // Remote only
};

// Whether a grant's origin admits a call: Local only Local, Remote only a
// remote call whose address the pattern admits.
bool origin_admits(const GrantOrigin& grant, const CallOrigin& call);

struct AccessControl {
  std::map<std::string, PermissionManifest> manifests;  // by manifest key
  CommandGrantTable allowed;
  CommandGrantTable denied;
  std::map<std::uint64_t, nlohmann::json> command_scopes;
  std::map<std::uint64_t, nlohmann::json> global_scopes;
  friend bool operator==(const AccessControl&, const AccessControl&) = default;
};

// The command through which the page API fetches the data a command streams
// back to its page on a channel. It carries nothing of its own, so it is
// admitted without a grant from every window and origin; the shell must hand
// out a channel's data only to the web view the channel belongs to.
inline constexpr std::string_view kFetchChannelDataCommand = "__shell_fetch_channel_data";

// "Command {} not allowed by ACL".
std::string not_allowed_by_acl_text(std::string_view command);

// The check the bridge runs for every page call: the grants of `command` whose
// origin admits the call and one of whose web-view globs matches
// `webview_label` or, failing that, one of whose window globs matches
// `window_label`, in table order. A command without such a grant, or one that
// a matching denied grant holds, is refused with not_allowed_by_acl_text.
// The exempt channel-data fetch is admitted with no grants.
base::Result<std::vector<CommandGrant>> check_access(const AccessControl& access, std::string_view command,
                                                     std::string_view window_label,
                                                     std::string_view webview_label, const CallOrigin& origin);

// A command key "plugin:<group>|<command>" split into its group and command;
// nothing for any other key (a command of the program itself).
struct PluginCommand {
  std::string_view group;
  std::string_view command;
};
std::optional<PluginCommand> split_plugin_command(std::string_view key);

}  // namespace tovik::shell
