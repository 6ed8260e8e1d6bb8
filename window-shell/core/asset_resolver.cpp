/*
 * Turns a request path into an asset and its content type. resolve_asset_request normalises the
 * path, asks the source for up to four keys in order and takes the first that exists.
 * asset_content_type then labels the bytes by key suffix, by leading bytes, or by an HTML opening.
 * No state is kept between requests.
 */
#include "window-shell/core/asset_resolver.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "base/text.h"
#include "base/utf8.h"
#include "window-shell/core/url_percent.h"

namespace tovik::shell {
namespace {

// "%XX" becomes its byte ("%" without two hex digits stays as it is); the
// bytes are then read as UTF-8, ill-formed sequences replaced.
std::string decode_request_path(std::string_view text) {
  return base::utf8_lossy(url_detail::percent_decode(text));
}

struct Extension {
  std::string_view suffix;
  std::string_view type;
};

// Suffixes must be lower case, since the key is lowered before comparing. The array size must
// equal the number of entries: a spare slot would have an empty suffix, which matches every key.
constexpr std::array<Extension, 17> kExtensions{{
    {".html", "text/html"},
    {".htm", "text/html"},
    {".js", "text/javascript"},
    {".mjs", "text/javascript"},
    {".css", "text/css"},
    {".json", "application/json"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".gif", "image/gif"},
    {".webp", "image/webp"},
    {".ico", "image/vnd.microsoft.icon"},
    {".woff2", "font/woff2"},
    {".woff", "font/woff"},
    {".ttf", "font/ttf"},
    {".wasm", "application/wasm"},
}};

struct Signature {
  std::string_view magic;
  std::string_view type;
};

// The last magic begins with a NUL byte, so its length is given explicitly; built from the bare
// literal, the view would be empty.
constexpr std::array<Signature, 6> kSignatures{{
    {"\x89PNG\r\n\x1a\n", "image/png"},
    {"\xff\xd8\xff", "image/jpeg"},
    {"GIF8", "image/gif"},
    {"wOF2", "font/woff2"},
    {"wOFF", "font/woff"},
    {std::string_view("\0asm", 4), "application/wasm"},
}};

bool starts_with_bytes(const std::vector<std::uint8_t>& bytes, std::string_view magic) {
  if (bytes.size() < magic.size()) return false;
  for (std::size_t i = 0; i < magic.size(); ++i) {
    // The cast matters where char is signed: there byte 0x89 would be compared as -119 and never
    // equal 137.
    if (bytes[i] != std::uint8_t(magic[i])) return false;
  }
  return true;
}

}  // namespace

std::string asset_content_type(std::string_view key, const std::vector<std::uint8_t>& bytes) {
  const std::string lower = base::ascii_lowercase(key);
  for (const auto& e : kExtensions) {
    if (std::string_view(lower).ends_with(e.suffix)) return std::string(e.type);
  }
  for (const auto& s : kSignatures) {
    if (starts_with_bytes(bytes, s.magic)) return std::string(s.type);
  }
  // Only the first 64 bytes are lowered, fewer for a short file. The tag must stand at the very
  // start; leading blanks are not skipped.
  const std::string head = base::ascii_lowercase(
      std::string_view(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 64)));
  if (std::string_view(head).starts_with("<!doctype html") || std::string_view(head).starts_with("<html")) {
    return "text/html";
  }
  return "application/octet-stream";
}

AssetResponse resolve_asset_request(const AssetSource& assets, std::string_view request_path) {
  // One trailing slash goes before decoding, so "/splash/" and "/splash" try the same keys, while
  // an encoded slash at the end survives.
  if (request_path.ends_with('/')) request_path.remove_suffix(1);
  std::string path = decode_request_path(request_path);
  if (path.empty()) {
    path = "index.html";
  } else if (path.front() == '/') {
    path.erase(0, 1);
  }

  const std::array<std::string, 4> candidates{"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                              "/index.html"};
  for (const auto& key : candidates) {
    // This tests presence, not size: an empty file still answers.
    if (auto bytes = assets.get(key)) {
      AssetResponse response;
      // The type follows the key that answered, so "/splash" served from "/splash.html" is
      // text/html.
      response.content_type = asset_content_type(key, *bytes);
      response.body = std::move(*bytes);
      return response;
    }
  }
  // Reached only if "/index.html" is absent too; otherwise an unknown path gets the start page
  // with status 200.
  const std::string text = "asset not found: " + path;
  return {500, "text/plain", std::vector<std::uint8_t>(text.begin(), text.end())};
}

}  // namespace tovik::shell
