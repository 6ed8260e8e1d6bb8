/*
 * Decides whether a page call may run its command. check_access searches the denied table first
 * and the allowed one second, and origin_admits judges the call's origin in both passes, while
 * labels count only in the second. GrantOrigin::remote and grants_for_origins build values of the
 * kind those tables hold. The access tables are only read here, and a refusal comes back as an
 * error result with one fixed wording.
 */
#include "window-shell/access_control.h"

#include <algorithm>

#include "window-shell/core/url_pattern.h"

namespace tovik::shell {

base::Result<GrantOrigin> GrantOrigin::remote(std::string_view pattern_text) {
  auto init = parse_url_pattern_constructor_string(pattern_text);
  if (!init) return base::err("origin pattern \"" + std::string(pattern_text) + "\": " + init.error());
  // These defaults have to be in place before UrlPattern::create, which compiles the edited
  // components.
  auto wildcard_if_empty = [&](UrlComponent c) {
    auto& value = (*init)[c];
    if (!value || value->empty()) value = "*";
  };
  wildcard_if_empty(UrlComponent::Search);
  wildcard_if_empty(UrlComponent::Hash);
  auto& path = (*init)[UrlComponent::Pathname];
  // Any longer path is kept and narrows the grant: "/" becomes "*", but "/docs" stays "/docs".
  if (!path || path->empty() || *path == "/") path = "*";
  auto pattern = UrlPattern::create(*init);
  if (!pattern) return base::err("origin pattern \"" + std::string(pattern_text) + "\": " + pattern.error());
  GrantOrigin origin;
  origin.kind = Kind::Remote;
  // The text is kept as written because operator== compares it instead of the compiled pattern.
  origin.pattern_text = std::string(pattern_text);
  origin.pattern = std::make_shared<const UrlPattern>(std::move(*pattern));
  return origin;
}

// Each grant gets its own copy of the globs. scope_id and webview_globs stay empty, so these
// grants match by window label alone. No origins give no grants.
std::vector<CommandGrant> grants_for_origins(const std::vector<Glob>& window_globs,
                                             std::vector<GrantOrigin> origins) {
  std::vector<CommandGrant> grants;
  for (auto& origin : origins) {
    CommandGrant grant;
    grant.window_globs = window_globs;
    grant.origin = std::move(origin);
    grants.push_back(std::move(grant));
  }
  return grants;
}

bool origin_admits(const GrantOrigin& grant, const CallOrigin& call) {
  if (grant.kind == GrantOrigin::Kind::Local) return call.kind == CallOrigin::Kind::Local;
  // A remote grant without a compiled pattern, or a remote call without an address, is refused
  // rather than dereferenced.
  if (call.kind != CallOrigin::Kind::Remote || !call.url || !grant.pattern) return false;
  return grant.pattern->test(*call.url);
}

std::string not_allowed_by_acl_text(std::string_view command) {
  return "Command " + std::string(command) + " not allowed by ACL";
}

namespace {

bool label_admitted(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label) {
  // any_of over an empty list is false, so a grant with no globs of either kind admits no label.
  auto matches = [](std::string_view label) { return [label](const Glob& glob) { return glob.matches(label); }; };
  return std::any_of(grant.webview_globs.begin(), grant.webview_globs.end(), matches(webview_label)) ||
         std::any_of(grant.window_globs.begin(), grant.window_globs.end(), matches(window_label));
}

// The labels first: their globs are cheap beside a remote origin's pattern.
bool grant_matches(const CommandGrant& grant, std::string_view window_label, std::string_view webview_label,
                   const CallOrigin& origin) {
  return label_admitted(grant, window_label, webview_label) && origin_admits(grant.origin, origin);
}

}  // namespace

base::Result<std::vector<CommandGrant>> check_access(const AccessControl& access, std::string_view command,
                                                     std::string_view window_label,
                                                     std::string_view webview_label, const CallOrigin& origin) {
  // Success with an empty list: callers must test the result itself, not whether it holds grants.
  if (command == kFetchChannelDataCommand) return std::vector<CommandGrant>{};
  auto refuse = [&] { return base::err(not_allowed_by_acl_text(command)); };
  const std::string key(command);
  if (auto denied = access.denied.find(key); denied != access.denied.end()) {
    // A denial applies to the origins it names, whatever the window.
    for (const CommandGrant& grant : denied->second) {
      if (origin_admits(grant.origin, origin)) return refuse();
    }
  }
  auto allowed = access.allowed.find(key);
  if (allowed == access.allowed.end()) return refuse();
  std::vector<CommandGrant> matching;
  for (const CommandGrant& grant : allowed->second) {
    if (grant_matches(grant, window_label, webview_label, origin)) matching.push_back(grant);
  }
  // A command whose grants all fail to match gets the same text as one absent from the table.
  if (matching.empty()) return refuse();
  return matching;
}

// "plugin:window|close" gives "window" and "close". Only the first bar splits, and without a bar
// the whole rest is the group and the command is empty. Both views point into the caller's text,
// which must outlive them.
std::optional<PluginCommand> split_plugin_command(std::string_view key) {
  constexpr std::string_view kPrefix = "plugin:";
  if (!key.starts_with(kPrefix)) return std::nullopt;
  key.remove_prefix(kPrefix.size());
  std::size_t bar = key.find('|');
  if (bar == std::string_view::npos) return PluginCommand{key, {}};
  return PluginCommand{key.substr(0, bar), key.substr(bar + 1)};
}

}  // namespace tovik::shell
