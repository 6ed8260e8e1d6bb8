// Serves the app's own pages on tovik://localhost/ from the context's asset
// source. GUI thread (WebKit calls the handler there).
#pragma once

#include <webkit2/webkit2.h>

namespace tovik::shell {

// A WebKitURISchemeRequestCallback; `data` is the const AppContext*.
void serve_asset_request(WebKitURISchemeRequest* request, gpointer data);

}  // namespace tovik::shell
