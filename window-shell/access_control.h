// Access control of page commands: the permission vocabulary, the resolved
// grant tables and the check the bridge runs before any command handler.
// Built once with the application context; read-only afterwards.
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

// A window-label glob: "*" matches any run of characters, every other
// character matches itself.
class Glob {
 public:
  static base::Result<Glob> compile(std::string_view pattern);
  bool matches(std::string_view label) const;
  const std::string& text() const { return text_; }
  friend bool operator==(const Glob& a, const Glob& b) { return a.text_ == b.text_; }

 private:
  std::string text_;
};

// A compiled URL Pattern (constructor-string form) for a remote grant origin.
class UrlPattern;

struct GrantOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::string pattern_text;                   // Remote only
  std::shared_ptr<const UrlPattern> pattern;  // Remote only
  friend bool operator==(const GrantOrigin& a, const GrantOrigin& b) {
    return a.kind == b.kind && a.pattern_text == b.pattern_text;
  }
};

struct CommandGrant {
  std::optional<std::uint64_t> scope_id;
  std::vector<Glob> window_globs;
  std::vector<Glob> webview_globs;
  GrantOrigin origin;
  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

using CommandGrantTable = std::map<std::string, std::vector<CommandGrant>>;

// Where a call comes from: the app's own pages, or a remote address.
struct CallOrigin {
  enum class Kind { Local, Remote };
  Kind kind = Kind::Local;
  std::optional<Url> url;  // Remote only
};

struct AccessControl {
  std::map<std::string, PermissionManifest> manifests;  // by manifest key
  CommandGrantTable allowed;
  CommandGrantTable denied;
  std::map<std::uint64_t, nlohmann::json> command_scopes;
  std::map<std::uint64_t, nlohmann::json> global_scopes;
  friend bool operator==(const AccessControl&, const AccessControl&) = default;
};

}  // namespace tovik::shell
