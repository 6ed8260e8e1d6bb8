// The one WebKit web context of the application: per-user data and caches,
// the app's own asset scheme, and certificates trusted besides the system
// store. GUI thread.
#pragma once

#include <string>
#include <vector>

#include <webkit2/webkit2.h>

#include "base/result.h"
#include "window-shell/context.h"

namespace tovik::shell {

// A certificate trusted for HTTPS to `hosts` besides the system store, as
// read from its file.
struct TrustedCertificate {
  std::string pem_path;
  std::string pem;
  std::vector<std::string> hosts;
};

// Reads the file; fails with "cannot read the trusted certificate <path>:
// <reason>".
base::Result<TrustedCertificate> read_trusted_certificate(std::string pem_path, std::vector<std::string> hosts);

// `context` must outlive the web context (the scheme handler reads its
// assets).
base::Result<WebKitWebContext*> create_web_context(const AppContext& context);

// Trusts the first certificate of `trusted` for its hosts. Making it loads
// GIO's TLS backend, which takes a while, so the shell does this once the
// first window is on screen, before any window loads a web address. Fails
// with the same text as read_trusted_certificate().
base::Status trust_certificate(WebKitWebContext* web, const TrustedCertificate& trusted);

// Where the web views keep their data: $XDG_DATA_HOME/<identifier> and
// $XDG_CACHE_HOME/<identifier>.
std::string web_data_directory(const std::string& identifier);
std::string web_cache_directory(const std::string& identifier);

}  // namespace tovik::shell
