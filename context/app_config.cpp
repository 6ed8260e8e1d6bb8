#include "context/app_config.h"

#include <string>

#include "settings/build_settings.h"

namespace tovik::context {

shell::AppConfig app_config() {
  shell::AppConfig config;
  config.product_name = std::string(kProductName);
  config.version = std::string(kVersion);
  config.identifier = std::string(settings::app_identifier);
  // Every page gets the shell's page API, which the injected scripts call.
  config.expose_global_api = true;
  // Where the build took the embedded files from; never read at run time.
  config.frontend_dir = TOVIK_FRONTEND_DIR;
  // Packaging values: kept for packagers, never read at run time.
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.png",
                         "icons/icon.ico"};
  config.rpm_release = "1";
  config.minimum_ios_version = "14.0";
  config.minimum_macos_version = "10.13";
  return config;
}

}  // namespace tovik::context
