// The window shell's request resolution over the program's own table.
#include <string>

#include <gtest/gtest.h>

#include "assets/embedded_assets.h"
#include "window-shell/core/asset_resolver.h"

namespace tovik::assets {
namespace {

TEST(EmbeddedResolution, RequestsAnswerTheRightFile) {
  // The expected bodies come from this same table, so the test checks which file a request
  // reaches, not what the file contains.
  const AssetTable table = embedded_assets();
  struct Case {
    const char* request;
    const char* key;
    const char* content_type;
  };
  // In the escaped request %61 stands for the letter a, so it names the splash page.
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/splash", "/splash.html", "text/html"},
      {"/splash.html/", "/splash.html", "text/html"},
      {"/spl%61sh.html", "/splash.html", "text/html"},
      {"/icon.png", "/icon.png", "image/png"},
      {"/vazirmatn.woff2", "/vazirmatn.woff2", "font/woff2"},
      // Nothing of its own: the placeholder page, never the error.
      {"/no-such-page", "/index.html", "text/html"},
      {"/Icon.png", "/index.html", "text/html"},
      {"/app/typing", "/index.html", "text/html"},
  };
  for (const auto& c : cases) {
    const auto response = shell::resolve_asset_request(table, c.request);
    EXPECT_EQ(response.status, 200) << c.request;
    EXPECT_EQ(response.content_type, c.content_type) << c.request;
    // The content type cannot tell the two pages apart; the body can. Each expected key must exist
    // in the table, because the optional is dereferenced unchecked.
    EXPECT_EQ(response.body, *table.get(c.key)) << c.request;
  }
}

}  // namespace
}  // namespace tovik::assets
