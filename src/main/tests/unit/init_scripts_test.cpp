#include "src/main/windows/init_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "settings/build_settings.h"
#include "src/main/windows/injected_page_scripts.h"
#include "src/main/windows/page_script_domain.h"

namespace tovik::app {
namespace {

TEST(InitScripts, SplashScriptIsOnlyTheLanguage) {
  EXPECT_EQ(splash_script("fa"), R"(window.__TV_LANG="fa";)");
  EXPECT_EQ(splash_script(""), R"(window.__TV_LANG="";)");
}

TEST(InitScripts, MainScriptSetsTheGlobalsThenCarriesTheLiteral) {
  std::string script = main_script("https://app.tovik.localhost/a?q=\"x\\y\"", "en");
  std::string head =
      "window.__TV_PANEL_URL=\"https://app.tovik.localhost/a?q=\\\"x\\\\y\\\"\";\n"
      "window.__TV_BOOT_LANG=\"en\";\n";
  ASSERT_EQ(script.substr(0, head.size()), head);
  EXPECT_EQ(script.substr(head.size()), injected_page_scripts());
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(InitScripts, LiteralIsTheBlocksJoinedInOrder) {
  std::string expected;
  for (const char* block : {"desktop_bridge.js", "scope_guard.js", "catalogue_bridge.js", "splash_ready.js"}) {
    std::string path = std::string(TOVIK_SOURCE_DIR) + "/page-scripts/" + block;
    if (std::filesystem::exists(path)) expected += read_file(path);
  }
  ASSERT_NE(expected.find("tovik_app_ready"), std::string::npos);
  EXPECT_EQ(injected_page_scripts(), with_service_domain(expected, settings::service_domain));
}

}  // namespace
}  // namespace tovik::app
