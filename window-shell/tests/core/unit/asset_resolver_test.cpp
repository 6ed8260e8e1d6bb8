/*
 * Checks which asset resolve_asset_request serves for a request path, and with what status, body
 * and content type. Each test fills an in-memory source, sends it request paths and compares the
 * response. The source also logs the keys it is asked for, so the order of the fallbacks can be
 * checked as well as their result. With an empty source each lookup misses, which brings out the
 * 500 answer and its text.
 */
#include "window-shell/core/asset_resolver.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tovik::shell {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Assets by key; remembers which keys were asked for, in order.
class MapSource final : public AssetSource {
 public:
  explicit MapSource(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<Bytes> get(std::string_view key) const override {
    // Logged before the lookup, so that misses are recorded too; the order test sees nothing but
    // misses.
    asked.emplace_back(key);
    const auto it = files_.find(std::string(key));
    if (it == files_.end()) return std::nullopt;
    return bytes(it->second);
  }
  std::vector<std::string> keys() const override {
    std::vector<std::string> out;
    for (const auto& [k, v] : files_) out.push_back(k);
    return out;
  }
  std::vector<std::string> csp_hashes(std::string_view) const override { return {}; }
  // Mutable because get() is const in the interface and still has to log.
  mutable std::vector<std::string> asked;

 private:
  std::map<std::string, std::string> files_;
};

std::string body(const AssetResponse& r) { return std::string(r.body.begin(), r.body.end()); }

TEST(AssetResolver, FallbacksInOrder) {
  const MapSource source({{"/index.html", "start"},
                          {"/about.html", "about page"},
                          {"/docs/index.html", "docs"},
                          {"/both", "plain both"},
                          {"/both.html", "html both"}});
  // "/docs" misses as "/docs" and "/docs.html" and is found as "/docs/index.html". "/about/" first
  // loses its "/", then matches with ".html". "/nothing" ends at "/index.html", so an unknown path
  // still answers 200.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "start"},
      {"", "start"},
      {"/index.html", "start"},
      {"/about", "about page"},
      {"/about.html", "about page"},
      {"/about/", "about page"},
      {"/docs", "docs"},
      {"/docs/", "docs"},
      {"/both", "plain both"},  // the exact key wins over ".html"
      {"/nothing", "start"},
      {"/About", "start"},  // keys are case-sensitive
      {"about", "about page"},  // a path without its leading "/"
  };
  for (const auto& [request, expected] : cases) {
    const auto r = resolve_asset_request(source, request);
    EXPECT_EQ(r.status, 200) << request;
    EXPECT_EQ(body(r), expected) << request;
  }
}

TEST(AssetResolver, TriesTheFourKeysThenFails) {
  const MapSource empty({});
  const auto r = resolve_asset_request(empty, "/guide/");
  // Comparing the whole list also proves that no key is asked for twice and that "/guide/" itself
  // is never tried.
  EXPECT_EQ(empty.asked,
            (std::vector<std::string>{"/guide", "/guide.html", "/guide/index.html", "/index.html"}));
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(body(r), "asset not found: guide");
}

TEST(AssetResolver, NotFoundNamesThePathAfterDecoding) {
  const MapSource empty({});
  // "/%2Fslash" decodes to "//slash"; one leading "/" is dropped, which leaves "/slash". Were the
  // "/" dropped first, the text would come out the same only by losing that order.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/", "asset not found: index.html"},
      {"", "asset not found: index.html"},
      {"/a%20b", "asset not found: a b"},
      {"/page//", "asset not found: page/"},  // only one trailing "/" goes
      {"/caf%C3%A9", "asset not found: caf\u00e9"},
      {"/bad%FFbyte", "asset not found: bad\ufffdbyte"},  // invalid UTF-8 replaced
      {"/100%", "asset not found: 100%"},  // a lone "%" stays
      {"/%zz", "asset not found: %zz"},
      {"/%2Fslash", "asset not found: /slash"},  // decoding comes before the leading "/" goes
  };
  for (const auto& [request, expected] : cases) {
    const auto r = resolve_asset_request(empty, request);
    EXPECT_EQ(r.status, 500) << request;
    EXPECT_EQ(body(r), expected) << request;
  }
}

TEST(AssetResolver, PercentDecodedPathsFindTheirAsset) {
  // The keys hold decoded text. The first request decodes to a key without an extension, misses,
  // and is found by the ".html" fallback, so the fallbacks must work on the decoded path.
  const MapSource source({{"/caf\u00e9.html", "accented"}, {"/a b.png", "spaced"}});
  EXPECT_EQ(body(resolve_asset_request(source, "/caf%C3%A9")), "accented");
  EXPECT_EQ(body(resolve_asset_request(source, "/a%20b.png")), "spaced");
}

TEST(AssetResolver, ContentTypeFromExtensionThenBytes) {
  struct Case {
    const char* key;
    std::string bytes;
    const char* type;
  };
  // Rows with empty bytes can be told by their extension alone, in either case of letters. Rows
  // without an extension can be told by their first bytes alone. What neither settles is
  // application/octet-stream.
  const Case cases[] = {
      {"/index.html", "<p>", "text/html"},
      {"/icon.png", "", "image/png"},
      {"/font.woff2", "", "font/woff2"},
      {"/PHOTO.PNG", "", "image/png"},
      {"/app.js", "", "text/javascript"},
      {"/style.css", "", "text/css"},
      {"/image", "\x89PNG\r\n\x1a\n....", "image/png"},
      {"/font", "wOF2....", "font/woff2"},
      {"/page", "<!DOCTYPE html><html>", "text/html"},
      {"/page2", "<html lang=en>", "text/html"},
      {"/data.bin", "\x01\x02", "application/octet-stream"},
      {"/empty", "", "application/octet-stream"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(asset_content_type(c.key, bytes(c.bytes)), c.type) << c.key;
  }
  // "/unknown.png" is answered with "/index.html", and the type must follow the asset served, not
  // the ".png" that was asked for.
  const MapSource source({{"/index.html", "start"}, {"/logo", "\x89PNG\r\n\x1a\n"}});
  EXPECT_EQ(resolve_asset_request(source, "/logo").content_type, "image/png");
  EXPECT_EQ(resolve_asset_request(source, "/unknown.png").content_type, "text/html");  // the placeholder
}

}  // namespace
}  // namespace tovik::shell
