// The installed list read from a real "Applications" directory, and real
// programs started by path.
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "src/sornik/installed_apps.h"
#include "src/sornik/launch.h"
#include "src/sornik/tests/support/sornik_fixture.h"

namespace tovik::app {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

class Installed : public testing::SornikTest {};

TEST_F(Installed, AppImagesOfAnyCaseInDirectoryOrder) {
  for (const char* name : {"Editor-1.4.2-x86_64.AppImage", "notes.APPIMAGE", ".hidden-2.0.AppImage", "readme.txt",
                           "Tool.AppImage.bak"})
    write_file(applications() / name, "x");
  fs::create_directories(applications() / "Folder-3.1.AppImage");
  json expected = json::array();
  for (const auto& entry : fs::directory_iterator(applications())) {
    const std::string name = entry.path().filename();
    if (name.ends_with(".txt") || name.ends_with(".bak")) continue;
    expected.push_back(installed_app(applications().native(), name));
  }
  const json apps = sornik_scan_installed();
  EXPECT_EQ(apps, expected);
  ASSERT_EQ(apps.size(), 4u);
  for (const json& app : apps) {
    if (app["key"] == "notes.APPIMAGE") {
      EXPECT_EQ(app["name"], "notes.APPIMAGE");
    }
    if (app["key"] == "Editor-1.4.2-x86_64.AppImage") {
      EXPECT_EQ(app["location"], (applications() / "Editor-1.4.2-x86_64.AppImage").native());
      EXPECT_EQ(app["version"], "1.4.2");
    }
  }
}

TEST_F(Installed, NothingToReadIsAnEmptyList) {
  EXPECT_EQ(sornik_scan_installed(), json::array()) << "no Applications directory";
  write_file(applications(), "a file");
  EXPECT_EQ(sornik_scan_installed(), json::array()) << "Applications is a file";
  testing::ScopedEnv no_home({"HOME"});
  EXPECT_EQ(sornik_scan_installed(), json::array()) << "no HOME";
}

class Launch : public testing::SornikTest {};

TEST_F(Launch, StartsTheProgramWithNoArgumentsAndDoesNotWait) {
  const fs::path marker = root() / "started";
  const fs::path program = applications() / "Tovik-Demo.AppImage";
  // Writes its argument count once a moment has passed, so a launch that
  // waited for it would take that long.
  write_file(program, "#!/bin/sh\nsleep 2\necho \"$#\" > '" + marker.native() + "'\n", fs::perms(0755));
  const auto began = std::chrono::steady_clock::now();
  auto answer = sornik_launch("\"" + program.native() + "\"");
  ASSERT_TRUE(answer) << answer.error();
  EXPECT_TRUE(answer->is_null());
  EXPECT_LT(std::chrono::steady_clock::now() - began, 1500ms);
  for (int i = 0; i < 100 && read_file(marker).empty(); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(read_file(marker), "0\n");
}

TEST_F(Launch, AFileThatCannotRunAnswersTheSystemsText) {
  const fs::path plain = applications() / "Tovik-Notes.AppImage";
  write_file(plain, "#!/bin/sh\nexit 0\n", fs::perms(0644));
  EXPECT_EQ(sornik_launch(plain.native()).error(), "Permission denied (os error 13)");
  const fs::path dir = applications() / "tovik-folder";
  fs::create_directories(dir);
  EXPECT_EQ(sornik_launch(dir.native()).error(), "Permission denied (os error 13)");
  // The family word in the directory is enough.
  const fs::path nested = home() / "tovik" / "editor";
  write_file(nested, "#!/bin/sh\nexit 0\n", fs::perms(0755));
  EXPECT_TRUE(sornik_launch(nested.native()));
  const fs::path other = applications() / "Editor";
  write_file(other, "#!/bin/sh\nexit 0\n", fs::perms(0755));
  EXPECT_EQ(sornik_launch(other.native()).error(), "not a Tovik program");
}

}  // namespace
}  // namespace tovik::app
