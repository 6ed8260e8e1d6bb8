/*
 * Answers WebKit's permission requests on the spot through permission_allowed. The allowed host is
 * fixed when the handler is connected, while the page's address is read anew for each request, so
 * the answer follows the view as it navigates.
 */
#include "src/main/windows/permission_policy.h"

#include <webkit2/webkit2.h>

#include "src/main/windows/permission_rule.h"

namespace tovik::app {
namespace {

PermissionKind kind_of(WebKitPermissionRequest* request) {
  GType type = G_OBJECT_TYPE(request);
  if (g_type_is_a(type, webkit_geolocation_permission_request_get_type())) return PermissionKind::Geolocation;
  if (g_type_is_a(type, webkit_user_media_permission_request_get_type())) return PermissionKind::UserMedia;
  return PermissionKind::Other;
}

gboolean on_permission_request(WebKitWebView* web_view, WebKitPermissionRequest* request, gpointer data) {
  const auto* allowed_host = static_cast<const std::optional<std::string>*>(data);
  // WebKit gives null while the view has no address. That stays an empty optional, which the rule
  // denies; a string_view must not be built from null.
  const char* uri = webkit_web_view_get_uri(web_view);
  std::optional<std::string_view> current;
  if (uri != nullptr) current = uri;
  if (permission_allowed(*allowed_host, current, kind_of(request)))
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;  // handled: nothing else may answer it
}

// GLib calls this when the connection ends. The cast must name the exact type allocated in
// connect_permission_handler.
void release_host(gpointer data, GClosure*) { delete static_cast<std::optional<std::string>*>(data); }

}  // namespace

void connect_permission_handler(shell::NativeWebView* web_view, std::optional<std::string> allowed_host) {
  auto* owned = new std::optional<std::string>(std::move(allowed_host));
  g_signal_connect_data(web_view, "permission-request", G_CALLBACK(on_permission_request), owned,
                        release_host, GConnectFlags(0));
}

}  // namespace tovik::app
