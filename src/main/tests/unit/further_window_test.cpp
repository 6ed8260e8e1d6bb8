#include "src/main/windows/further_window.h"

#include <gtest/gtest.h>

#include "src/main/windows/init_scripts.h"
#include "src/main/windows/injected_page_scripts.h"

namespace tovik::app {
namespace {

TEST(FurtherWindow, LabelKeepsAsciiLettersDigitsUnderscoreAndDash) {
  struct Case {
    std::optional<std::string> label;
    std::string want;
  };
  const std::string sixty(60, 'a');
  const Case cases[] = {
      {std::nullopt, "tovik-game"},
      {"", "tovik-game"},
      {"  #()!. ", "tovik-game"},
      {"tovik-battle-7", "tovik-battle-7"},
      {"tovik battle #7 (x)", "tovikbattle7x"},
      {"Private_Room-2", "Private_Room-2"},
      {sixty, std::string(48, 'a')},
      {"café-ü-名字-x", "caf---x"},
      {"مسابقه", "tovik-game"},
      // 48 kept characters count, not 48 bytes of the input.
      {std::string(10, ' ') + std::string(50, 'b'), std::string(48, 'b')},
      {"main", "main"},
  };
  for (const Case& c : cases) {
    const auto label = c.label ? std::optional<std::string_view>(*c.label) : std::nullopt;
    EXPECT_EQ(further_window_label(label), c.want) << c.label.value_or("(none)");
  }
}

TEST(FurtherWindow, ScriptSetsThePanelAddressAndCarriesTheInjectedScripts) {
  const std::string script = further_window_script("https://app.tovik.localhost/app/typing?a=\"1\"");
  const std::string head = "window.__TV_PANEL_URL=\"https://app.tovik.localhost/app/typing?a=\\\"1\\\"\";\n";
  ASSERT_GT(script.size(), head.size());
  EXPECT_EQ(script.substr(0, head.size()), head);
  EXPECT_EQ(script.substr(head.size()), injected_page_scripts());
  EXPECT_EQ(script.find("__TV_BOOT_LANG"), std::string::npos);
}

TEST(FurtherWindow, Options) {
  auto address = shell::Url::parse("https://app.tovik.localhost/app/game");
  ASSERT_TRUE(address);
  shell::WindowOptions o =
      further_window_options({.address = *address, .width = 100, .height = std::nullopt, .title = std::nullopt},
                             "tovik-battle-1", "https://panel.example/app/typing");
  EXPECT_EQ(o.label, "tovik-battle-1");
  EXPECT_EQ(o.content.kind, shell::WebContent::Kind::External);
  EXPECT_EQ(o.content.location, "https://app.tovik.localhost/app/game");
  EXPECT_EQ(o.title, "تویک");
  ASSERT_TRUE(o.inner_size);
  EXPECT_EQ(o.inner_size->width, 480);
  EXPECT_EQ(o.inner_size->height, 800);
  EXPECT_TRUE(o.focused);
  EXPECT_EQ(o.initialization_script, further_window_script("https://panel.example/app/typing"));
  // The shell's defaults for the rest.
  EXPECT_TRUE(o.visible);
  EXPECT_TRUE(o.decorations);
  EXPECT_TRUE(o.resizable);
  EXPECT_FALSE(o.maximized);
  EXPECT_FALSE(o.min_inner_size);

  // An empty title is kept.
  EXPECT_EQ(further_window_options({.address = *address, .title = ""}, "x", "p").title, "");
  EXPECT_EQ(further_window_options({.address = *address, .title = "Game"}, "x", "p").title, "Game");
}

}  // namespace
}  // namespace tovik::app
