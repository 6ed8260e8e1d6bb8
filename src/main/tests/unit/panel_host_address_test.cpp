#include "src/main/windows/panel_host_address.h"

#include <gtest/gtest.h>

#include <string>

namespace tovik::app {
namespace {

constexpr char kPanel[] = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";

struct Case {
  const char* url;
  const char* open_window;      // the answer of tovik_open_window: the address, or the refusal
  const char* open_app_window;  // the same for tovik_open_app_window
};

TEST(PanelHostAddress, OnlyHttpsOnThePanelsHostInBothWordings) {
  const Case cases[] = {
      {"https://app.tovik.localhost/app/other?x=1#f", "https://app.tovik.localhost/app/other?x=1#f",
       "https://app.tovik.localhost/app/other?x=1#f"},
      // Port, path and user information are not compared; the host is
      // compared as the parser normalises it.
      {"https://app.tovik.localhost:8443/elsewhere", "https://app.tovik.localhost:8443/elsewhere",
       "https://app.tovik.localhost:8443/elsewhere"},
      {"https://user:pw@app.tovik.localhost/", "https://user:pw@app.tovik.localhost/",
       "https://user:pw@app.tovik.localhost/"},
      {"HTTPS://APP.Tovik.LocalHost", "https://app.tovik.localhost/", "https://app.tovik.localhost/"},
      {"https://app.tovik.localhost./", "tovik_open_window: foreign host refused", "foreign host refused"},
      {"http://app.tovik.localhost/app/typing", "tovik_open_window: foreign host refused", "foreign host refused"},
      {"wss://app.tovik.localhost/", "tovik_open_window: foreign host refused", "foreign host refused"},
      {"https://other.tovik.localhost/app/typing", "tovik_open_window: foreign host refused",
       "foreign host refused"},
      {"https://tovik.localhost/", "tovik_open_window: foreign host refused", "foreign host refused"},
      {"https://app.tovik.localhost.evil.example/", "tovik_open_window: foreign host refused",
       "foreign host refused"},
      {"data:text/html,hi", "tovik_open_window: foreign host refused", "foreign host refused"},
      {"/app/typing", "tovik_open_window: bad address", "bad address"},
      {"app.tovik.localhost/app/typing", "tovik_open_window: bad address", "bad address"},
      {"not an address", "tovik_open_window: bad address", "bad address"},
      {"", "tovik_open_window: bad address", "bad address"},
      {"https://", "tovik_open_window: bad address", "bad address"},
  };
  auto answer = [](std::string_view url, const AddressRefusals& refusals) {
    auto checked = check_panel_host_address(kPanel, url, refusals);
    return checked ? checked->href() : checked.error();
  };
  for (const Case& c : cases) {
    EXPECT_EQ(answer(c.url, kOpenWindowRefusals), c.open_window) << c.url;
    EXPECT_EQ(answer(c.url, kOpenAppWindowRefusals), c.open_app_window) << c.url;
  }
}

TEST(PanelHostAddress, AnUnreadablePanelAddressRefusesEverything) {
  auto a = check_panel_host_address("https://", "https://app.tovik.localhost/", kOpenWindowRefusals);
  ASSERT_FALSE(a);
  EXPECT_EQ(a.error(), "tovik_open_window: no panel address");
  auto b = check_panel_host_address("", "https://app.tovik.localhost/", kOpenAppWindowRefusals);
  ASSERT_FALSE(b);
  EXPECT_EQ(b.error(), "tovik_open_app_window: no panel address");
}

}  // namespace
}  // namespace tovik::app
