#include "context/access_tables.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/result.h"
#include "settings/build_settings.h"

namespace tovik::context {
namespace {

using shell::AccessControl;
using shell::CommandGrant;
using shell::Permission;
using shell::PermissionManifest;
using shell::PermissionSet;

constexpr std::string_view kAppManifest = "__app-acl__";
constexpr std::string_view kCoreManifest = "core";
constexpr std::string_view kCorePrefix = "core:";
constexpr std::string_view kDefaultSet = "default";

// One manifest as written down: its commands (in byte order) and the commands
// whose "allow-" permission its default set lists, in stored order. "core"
// lists other manifests' default sets instead.
struct ManifestLayout {
  std::string_view key;
  std::vector<std::string_view> commands;
  std::optional<std::vector<std::string_view>> default_set;
};

const std::vector<ManifestLayout>& manifest_layouts() {
  static const std::vector<ManifestLayout> layouts = {
      {kAppManifest,
       {"fenu_devtools",        "fenu_private_window",  "fenu_set_options",      "tovik_app_ready",
        "tovik_gate_open",      "tovik_gate_show",      "tovik_open_app_window", "tovik_open_window",
        "tovik_rd_info",        "tovik_rd_new_password", "tovik_rd_set_password", "tovik_rd_start",
        "tovik_signin_forget",  "tovik_signin_forget_here", "tovik_signin_mint", "tovik_signin_share",
        "tovik_signin_state",   "tovik_sornik_begin",   "tovik_sornik_cancel",   "tovik_sornik_chunk",
        "tovik_sornik_install", "tovik_sornik_installed", "tovik_sornik_launch", "tovik_update_begin",
        "tovik_update_chunk",   "tovik_update_install", "tovik_window_ctl",      "tts_available",
        "tts_speak",            "tts_stop"},
       std::nullopt},
      {kCoreManifest,
       {},
       std::vector<std::string_view>{"core:path:default", "core:event:default", "core:window:default",
                                     "core:webview:default", "core:app:default", "core:image:default",
                                     "core:resources:default", "core:menu:default", "core:tray:default"}},
      {"core:app",
       {"app_hide", "app_show", "bundle_type", "default_window_icon", "fetch_data_store_identifiers", "identifier",
        "name", "register_listener", "remove_data_store", "remove_listener", "set_app_theme", "set_dock_visibility",
        "supports_multiple_windows", "tovik_shell_version", "version"},
       std::vector<std::string_view>{"version", "name", "tovik_shell_version", "identifier", "bundle_type",
                                     "register_listener", "remove_listener", "supports_multiple_windows"}},
      {"core:event",
       {"emit", "emit_to", "listen", "unlisten"},
       std::vector<std::string_view>{"listen", "unlisten", "emit", "emit_to"}},
      {"core:image",
       {"from_bytes", "from_path", "new", "rgba", "size"},
       std::vector<std::string_view>{"new", "from_bytes", "from_path", "rgba", "size"}},
      {"core:menu",
       {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup", "prepend",
        "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
        "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon", "set_text",
        "text"},
       std::vector<std::string_view>{"new", "append", "prepend", "insert", "remove", "remove_at", "items", "get",
                                     "popup", "create_default", "set_as_app_menu", "set_as_window_menu", "text",
                                     "set_text", "is_enabled", "set_enabled", "set_accelerator",
                                     "set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp", "is_checked",
                                     "set_checked", "set_icon"}},
      {"core:path",
       {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"},
       std::vector<std::string_view>{"resolve_directory", "resolve", "normalize", "join", "dirname", "extname",
                                     "basename", "is_absolute"}},
      {"core:resources", {"close"}, std::vector<std::string_view>{"close"}},
      {"core:tray",
       {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_icon_with_as_template",
        "set_menu", "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"},
       std::vector<std::string_view>{"new", "get_by_id", "remove_by_id", "set_icon", "set_menu", "set_tooltip",
                                     "set_title", "set_visible", "set_temp_dir_path", "set_icon_as_template",
                                     "set_icon_with_as_template", "set_show_menu_on_left_click"}},
      {"core:webview",
       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
        "internal_toggle_devtools", "print", "reparent", "set_webview_auto_resize", "set_webview_background_color",
        "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom", "webview_close",
        "webview_hide", "webview_position", "webview_show", "webview_size"},
       std::vector<std::string_view>{"get_all_webviews", "webview_position", "webview_size",
                                     "internal_toggle_devtools"}},
      {"core:window",
       {"activity_name", "available_monitors", "center", "close", "create", "current_monitor", "cursor_position",
        "destroy", "get_all_windows", "hide", "inner_position", "inner_size", "internal_toggle_maximize",
        "is_always_on_top", "is_closable", "is_decorated", "is_enabled", "is_focused", "is_fullscreen",
        "is_maximizable", "is_maximized", "is_minimizable", "is_minimized", "is_resizable", "is_visible", "maximize",
        "minimize", "monitor_from_point", "outer_position", "outer_size", "primary_monitor",
        "request_user_attention", "scale_factor", "scene_identifier", "set_always_on_bottom", "set_always_on_top",
        "set_background_color", "set_badge_count", "set_badge_label", "set_closable", "set_content_protected",
        "set_cursor_grab", "set_cursor_icon", "set_cursor_position", "set_cursor_visible", "set_decorations",
        "set_effects", "set_enabled", "set_focus", "set_focusable", "set_fullscreen", "set_icon",
        "set_ignore_cursor_events", "set_max_size", "set_maximizable", "set_min_size", "set_minimizable",
        "set_overlay_icon", "set_position", "set_progress_bar", "set_resizable", "set_shadow",
        "set_simple_fullscreen", "set_size", "set_size_constraints", "set_skip_taskbar", "set_theme", "set_title",
        "set_title_bar_style", "set_visible_on_all_workspaces", "show", "start_dragging", "start_resize_dragging",
        "theme", "title", "toggle_maximize", "unmaximize", "unminimize"},
       std::vector<std::string_view>{"get_all_windows", "scale_factor", "inner_position", "outer_position",
                                     "inner_size", "outer_size", "is_fullscreen", "is_minimized", "is_maximized",
                                     "is_focused", "is_decorated", "is_resizable", "is_maximizable",
                                     "is_minimizable", "is_closable", "is_visible", "is_enabled", "title",
                                     "current_monitor", "primary_monitor", "monitor_from_point",
                                     "available_monitors", "cursor_position", "theme", "is_always_on_top",
                                     "activity_name", "scene_identifier", "internal_toggle_maximize"}},
  };
  return layouts;
}

Permission permission(std::string_view prefix, std::string_view command) {
  Permission p;
  p.identifier = permission_identifier(prefix, command);
  (prefix == "allow" ? p.allow : p.deny).emplace_back(command);
  return p;
}

PermissionManifest build_manifest(const ManifestLayout& layout) {
  PermissionManifest manifest;
  for (std::string_view command : layout.commands) {
    for (std::string_view prefix : {"allow", "deny"}) {
      Permission p = permission(prefix, command);
      manifest.permissions.emplace(p.identifier, std::move(p));
    }
  }
  if (layout.default_set) {
    PermissionSet set;
    set.identifier = std::string(kDefaultSet);
    for (std::string_view entry : *layout.default_set) {
      // "core" lists whole sets by reference; the others name commands.
      set.permissions.push_back(layout.key == kCoreManifest ? std::string(entry)
                                                          : permission_identifier("allow", entry));
    }
    manifest.default_set = std::move(set);
  }
  return manifest;
}

// The command keys that a manifest's default set grants, following set
// references ("core:<group>:default") into the other manifests. Commands of a
// shell group are keyed "plugin:<group>|<command>".
void collect_default_commands(const std::map<std::string, PermissionManifest>& manifests,
                              const std::string& key, std::vector<std::string>& out) {
  auto found = manifests.find(key);
  if (found == manifests.end() || !found->second.default_set) return;
  const PermissionManifest& manifest = found->second;
  const std::string suffix = ":" + std::string(kDefaultSet);
  const std::string group = key.starts_with(kCorePrefix) ? key.substr(kCorePrefix.size()) : std::string();
  for (const std::string& entry : manifest.default_set->permissions) {
    if (entry.ends_with(suffix)) {
      const std::string referenced = entry.substr(0, entry.size() - suffix.size());
      if (manifests.contains(referenced)) {
        collect_default_commands(manifests, referenced, out);
        continue;
      }
    }
    auto p = manifest.permissions.find(entry);
    if (p == manifest.permissions.end()) continue;
    for (const std::string& command : p->second.allow) {
      out.push_back(group.empty() ? command : "plugin:" + group + "|" + command);
    }
  }
}

// Every command key the program grants: its own commands (each "allow-"
// permission of its manifest) and what the default set of "core" reaches.
std::vector<std::string> granted_commands(const std::map<std::string, PermissionManifest>& manifests) {
  std::vector<std::string> commands;
  if (auto app = manifests.find(std::string(kAppManifest)); app != manifests.end()) {
    for (const auto& [identifier, p] : app->second.permissions) {
      commands.insert(commands.end(), p.allow.begin(), p.allow.end());
    }
  }
  collect_default_commands(manifests, std::string(kCoreManifest), commands);
  return commands;
}

base::Result<std::vector<CommandGrant>> build_grants() {
  std::vector<shell::Glob> windows;
  for (std::string_view text : kGrantedWindows) {
    auto glob = shell::Glob::compile(text);
    if (!glob) return base::err("window glob \"" + std::string(text) + "\": " + glob.error());
    windows.push_back(std::move(*glob));
  }
  std::vector<shell::GrantOrigin> origins{shell::GrantOrigin::local()};
  for (const std::string& text : {"https://" + std::string(settings::service_host),
                                  "https://" + std::string(settings::globe_host),
                                  "https://*." + std::string(settings::service_domain)}) {
    auto origin = shell::GrantOrigin::remote(text);
    if (!origin) return base::err(origin.error());
    origins.push_back(std::move(*origin));
  }
  return shell::grants_for_origins(windows, std::move(origins));
}

}  // namespace

std::string permission_identifier(std::string_view prefix, std::string_view command) {
  std::string identifier = std::string(prefix) + "-";
  for (char c : command) identifier += c == '_' ? '-' : c;
  return identifier;
}

AccessControl build_access_control() {
  AccessControl access;
  for (const ManifestLayout& layout : manifest_layouts()) access.manifests.emplace(layout.key, build_manifest(layout));
  auto grants = build_grants();
  if (!grants) {
    std::fprintf(stderr, "access tables: %s\n", grants.error().c_str());
    std::abort();
  }
  for (std::string& command : granted_commands(access.manifests)) {
    access.allowed.emplace(std::move(command), *grants);
  }
  return access;
}

}  // namespace tovik::context
