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

struct TrustedCertificate {
  std::string pem_path;
  std::vector<std::string> hosts;
};

// `context` must outlive the web context (the scheme handler reads its
// assets).
base::Result<WebKitWebContext*> create_web_context(const AppContext& context,
                                                   const std::optional<TrustedCertificate>& trusted);

// Where the web views keep their data: $XDG_DATA_HOME/<identifier> and
// $XDG_CACHE_HOME/<identifier>.
std::string web_data_directory(const std::string& identifier);
std::string web_cache_directory(const std::string& identifier);

}  // namespace tovik::shell
