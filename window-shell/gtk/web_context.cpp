/*
 * Sets up the web context that the application's views share, with data and cache folders named
 * after its identifier. create_web_context joins those folders, a persistent cookie store and the
 * asset scheme into one context. Certificates go in two steps: read_trusted_certificate only loads
 * the file, and trust_certificate later parses that text and admits it per host, so a malformed
 * file surfaces in the second step.
 */
#include "window-shell/gtk/web_context.h"

#include "window-shell/gtk/asset_scheme.h"
#include "window-shell/gtk/bridge_protocol.h"

namespace tovik::shell {
namespace {

// For example, "org.example.app" is kept, while "a/b", ".." and the empty name all map to one
// fallback folder.
std::string folder_name(const std::string& identifier) {
  // An identifier is a reverse-DNS name; anything that could leave the
  // folder is not one.
  if (identifier.empty() || identifier.find('/') != std::string::npos || identifier == "." || identifier == "..") {
    return "window-shell";
  }
  return identifier;
}

std::string joined(const char* base, const std::string& identifier) {
  gchar* path = g_build_filename(base, folder_name(identifier).c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

// Frees the error, so a caller must not touch it afterwards; a null error still gives a text.
std::string error_text(GError* error) {
  std::string text = error != nullptr ? error->message : "unknown error";
  if (error != nullptr) g_error_free(error);
  return text;
}

std::string unreadable_text(const std::string& pem_path, GError* error) {
  return "cannot read the trusted certificate " + pem_path + ": " + error_text(error);
}

}  // namespace

std::string web_data_directory(const std::string& identifier) {
  return joined(g_get_user_data_dir(), identifier);
}

std::string web_cache_directory(const std::string& identifier) {
  return joined(g_get_user_cache_dir(), identifier);
}

base::Result<TrustedCertificate> read_trusted_certificate(std::string pem_path, std::vector<std::string> hosts) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(pem_path.c_str(), &contents, &length, &error)) {
    return base::err(unreadable_text(pem_path, error));
  }
  // The explicit length keeps the bytes as read, even past a zero byte; pem_path is moved only
  // here, after the failure text had its use for it.
  TrustedCertificate trusted{std::move(pem_path), std::string(contents, length), std::move(hosts)};
  g_free(contents);
  return trusted;
}

base::Result<WebKitWebContext*> create_web_context(const AppContext& context) {
  std::string data_dir = web_data_directory(context.config.identifier);
  std::string cache_dir = web_cache_directory(context.config.identifier);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);

  // Cookies survive a restart (the panel's sign-in session lives in them).
  gchar* cookies = g_build_filename(data_dir.c_str(), "cookies.sqlite", nullptr);
  webkit_cookie_manager_set_persistent_storage(webkit_website_data_manager_get_cookie_manager(data), cookies,
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  g_free(cookies);
  // The context holds its own reference to the data manager, so this one can go.
  g_object_unref(data);

  std::string scheme(kAssetScheme);
  // The handler gets the address of the caller's context with no destroy notifier, so nothing here
  // extends its life.
  webkit_web_context_register_uri_scheme(web, scheme.c_str(), serve_asset_request,
                                         const_cast<AppContext*>(&context), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  return web;
}

base::Status trust_certificate(WebKitWebContext* web, const TrustedCertificate& trusted) {
  GError* error = nullptr;
  // The first certificate of the file is the one the server presents.
  GTlsCertificate* certificate = g_tls_certificate_new_from_pem(trusted.pem.c_str(), gssize(trusted.pem.size()), &error);
  if (certificate == nullptr) return base::err(unreadable_text(trusted.pem_path, error));
  // Each host is allowed by itself; an empty list leaves the context unchanged.
  for (const std::string& host : trusted.hosts) {
    webkit_web_context_allow_tls_certificate_for_host(web, certificate, host.c_str());
  }
  g_object_unref(certificate);
  return {};
}

}  // namespace tovik::shell
