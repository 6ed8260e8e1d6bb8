#include "window-shell/gtk/base_directories.h"

#include <glib.h>

#include <array>

namespace tovik::shell {
namespace {

struct SpecialDirectory {
  std::string_view name;
  GUserDirectory directory;
};

constexpr std::array kSpecialDirectories{
    SpecialDirectory{"desktop", G_USER_DIRECTORY_DESKTOP},     SpecialDirectory{"document", G_USER_DIRECTORY_DOCUMENTS},
    SpecialDirectory{"download", G_USER_DIRECTORY_DOWNLOAD},   SpecialDirectory{"picture", G_USER_DIRECTORY_PICTURES},
    SpecialDirectory{"audio", G_USER_DIRECTORY_MUSIC},         SpecialDirectory{"video", G_USER_DIRECTORY_VIDEOS},
    SpecialDirectory{"public", G_USER_DIRECTORY_PUBLIC_SHARE}, SpecialDirectory{"template", G_USER_DIRECTORY_TEMPLATES},
};

constexpr std::array<std::string_view, 21> kNames{
    "home",     "config",   "data",      "localData", "cache",        "runtime",  "temp",
    "desktop",  "document", "download",  "picture",   "audio",        "video",    "public",
    "template", "font",     "appConfig", "appData",   "appLocalData", "appCache", "appLog",
};

std::string under(const char* base, std::string_view rest) { return std::string(base) + "/" + std::string(rest); }

}  // namespace

base::Result<std::string> base_directory(std::string_view name, std::string_view app_identifier) {
  if (name == "home") return std::string(g_get_home_dir());
  if (name == "config") return std::string(g_get_user_config_dir());
  if (name == "data" || name == "localData") return std::string(g_get_user_data_dir());
  if (name == "cache") return std::string(g_get_user_cache_dir());
  if (name == "runtime") return std::string(g_get_user_runtime_dir());
  if (name == "temp") return std::string(g_get_tmp_dir());
  if (name == "font") return under(g_get_user_data_dir(), "fonts");
  if (name == "appConfig") return under(g_get_user_config_dir(), app_identifier);
  if (name == "appData" || name == "appLocalData") return under(g_get_user_data_dir(), app_identifier);
  if (name == "appCache") return under(g_get_user_cache_dir(), app_identifier);
  if (name == "appLog") return under(g_get_user_data_dir(), std::string(app_identifier) + "/logs");
  for (const SpecialDirectory& special : kSpecialDirectories) {
    if (name != special.name) continue;
    const char* directory = g_get_user_special_dir(special.directory);
    if (directory == nullptr) return base::err("the " + std::string(name) + " directory is not set");
    return std::string(directory);
  }
  return base::err("unknown directory `" + std::string(name) + "`");
}

std::span<const std::string_view> base_directory_names() { return kNames; }

}  // namespace tovik::shell
