// How the shell's own scheme answers a request for one of the app's pages:
// the request path is mapped onto the asset source's keys with the usual
// fallbacks (".html", "/index.html", then the start page), and the answer
// carries a status, a content type and the file's bytes.
// Any thread (the asset source is read-only).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window-shell/context.h"

namespace tovik::shell {

struct AssetResponse {
  int status = 200;  // 200, or 500 when no asset answers
  std::string content_type;
  std::vector<std::uint8_t> body;
};

// `request_path` is the path part of the request's address ("/", "/splash",
// "/icon.png"), still percent-encoded. Tries "/<path>", "/<path>.html",
// "/<path>/index.html", then "/index.html"; when none exists the answer is
// status 500 with the text "asset not found: <path>".
AssetResponse resolve_asset_request(const AssetSource& assets, std::string_view request_path);

// The content type of an asset: from its key's extension, else from its
// first bytes, else "application/octet-stream".
std::string asset_content_type(std::string_view key, const std::vector<std::uint8_t>& bytes);

}  // namespace tovik::shell
