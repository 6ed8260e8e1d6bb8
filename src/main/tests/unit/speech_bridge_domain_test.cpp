// The service domain written into the injected desktop bridge.
#include <gtest/gtest.h>

#include <string>

#include "settings/build_settings.h"
#include "src/main/windows/injected_page_scripts.h"
#include "src/main/windows/page_script_domain.h"

namespace tovik::app {
namespace {

TEST(SpeechBridgeDomain, PlaceholderBecomesAQuotedScriptString) {
  EXPECT_EQ(with_service_domain(R"(var d = "@@TOVIK_SERVICE_DOMAIN@@";)", "tovik.localhost"),
            R"(var d = "tovik.localhost";)");
  // Every occurrence, and nothing else touched.
  EXPECT_EQ(with_service_domain(R"("@@TOVIK_SERVICE_DOMAIN@@"+"@@TOVIK_SERVICE_DOMAIN@@" @@TOVIK_SERVICE_DOMAIN@@)", "a.b"),
            R"("a.b"+"a.b" @@TOVIK_SERVICE_DOMAIN@@)");
  EXPECT_EQ(with_service_domain("no placeholder", "a.b"), "no placeholder");
  // A value that could end the string stays inside it.
  EXPECT_EQ(with_service_domain(R"(x="@@TOVIK_SERVICE_DOMAIN@@")", "a\";alert(1);\"\\\n"),
            R"(x="a\";alert(1);\"\\\n")");
}

TEST(SpeechBridgeDomain, InjectedScriptsCarryThisBuildsDomain) {
  const std::string_view scripts = injected_page_scripts();
  const std::string expected = "var serviceDomain = \"" + std::string(settings::service_domain) + "\";";
  EXPECT_NE(scripts.find(expected), std::string_view::npos);
  EXPECT_EQ(scripts.find("@@TOVIK_SERVICE_DOMAIN@@"), std::string_view::npos);
  // The bridge comes first in the literal.
  EXPECT_LT(scripts.find("__TOVIK_DESKTOP_BRIDGE_INSTALLED__"), scripts.find("tovik_app_ready"));
}

}  // namespace
}  // namespace tovik::app
