// The directories the path group resolves by name, from a made-up home and
// XDG configuration (set before GLib reads them, once per process).
#include "window-shell/gtk/base_directories.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tovik::shell {
namespace {

TEST(BaseDirectories, XdgAndTheApplicationsOwn) {
  // The process id in the name keeps two runs at the same time from sharing a home, and from
  // deleting each other's at the end.
  auto home = std::filesystem::temp_directory_path() / ("base-dirs-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "config");
  // The unnamed stream is destroyed at the end of this statement, so the file is written and
  // closed before GLib reads it. GLib expands `$HOME` itself, so "download" is expected at the
  // made-up home plus `/Dl`.
  std::ofstream(home / "config" / "user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Dl\"\n";
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
  const std::string h = home.string();
  const std::string id = "example.app";
  struct Case {
    const char* name;
    std::string path;
  };
  const Case cases[] = {
      {"home", h},
      {"config", h + "/config"},
      {"data", h + "/data"},
      {"localData", h + "/data"},
      {"cache", h + "/cache"},
      {"font", h + "/data/fonts"},
      {"download", h + "/Dl"},
      {"desktop", h + "/Desktop"},  // GLib's own fallback
      {"temp", g_get_tmp_dir()},
      {"runtime", g_get_user_runtime_dir()},
      {"appConfig", h + "/config/example.app"},
      {"appData", h + "/data/example.app"},
      {"appLocalData", h + "/data/example.app"},
      {"appCache", h + "/cache/example.app"},
      {"appLog", h + "/data/example.app/logs"},
  };
  for (const Case& c : cases) {
    auto path = base_directory(c.name, id);
    // A failed lookup holds no path, so the test stops here before `*path` is read.
    ASSERT_TRUE(path) << c.name << ": " << path.error();
    EXPECT_EQ(*path, c.path) << c.name;
  }
  // `user-dirs.dirs` above sets only the download directory, and GLib has a fallback for the
  // desktop but none for videos.
  EXPECT_EQ(base_directory("video", id).error(), "the video directory is not set");
  // Names match by exact case: "home" resolves above, "Home" does not.
  EXPECT_EQ(base_directory("Home", id).error(), "unknown directory `Home`");
  EXPECT_EQ(base_directory("", id).error(), "unknown directory ``");
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace tovik::shell
