// Installing a downloaded package for real: AppImages copied into a
// throw-away HOME, Debian packages handed to the recording fakes of pkexec
// and apt-get, and what becomes of the download file in each case.
#include "src/sornik/package_install.h"

#include <gtest/gtest.h>

#include "src/sornik/tests/support/sornik_fixture.h"

namespace tovik::app {
namespace {

using nlohmann::json;
using testing::log_lines;
using testing::mode_of;
using testing::read_file;
using testing::write_file;
namespace fs = std::filesystem;

class PackageInstall : public testing::SornikTest {};

TEST_F(PackageInstall, AppImageReplacesAnInstalledFileOfTheSameName) {
  const fs::path installed = applications() / "Tovik-Demo-1.0.AppImage";
  write_file(installed, "the old version, longer than the new one", fs::perms(0600));
  const fs::path file = download("Tovik-Demo-1.0.AppImage", "new bytes");
  fs::permissions(file, fs::perms(0640));

  auto result = sornik_install_blocking(file, "");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ(result->dump(), json({{"exit", 0}, {"path", installed.native()}}).dump());
  EXPECT_EQ(read_file(installed), "new bytes");
  EXPECT_EQ(mode_of(installed), 0755u);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(pkexec_log())) << "an AppImage needs no privileges";
}

TEST_F(PackageInstall, AppImageCreatesApplicationsAndTakesTheKindOverDeb) {
  const fs::path file = download("tool.deb", "deb bytes meant as an AppImage");
  auto result = sornik_install_blocking(file, "AppImage");
  ASSERT_TRUE(result) << result.error();
  EXPECT_EQ((*result)["path"], (applications() / "tool.deb").native());
  EXPECT_EQ(read_file(applications() / "tool.deb"), "deb bytes meant as an AppImage");
  EXPECT_EQ(mode_of(applications() / "tool.deb"), 0755u);
  EXPECT_FALSE(fs::exists(pkexec_log()));
}

TEST_F(PackageInstall, AppImageFailuresBeforeTheCopyLeaveTheDownload) {
  const fs::path file = download("Tovik.AppImage", "bytes");
  {
    testing::ScopedEnv no_home({"HOME"});
    EXPECT_EQ(sornik_install_blocking(file, "").error(), "no home");
  }
  {
    // A HOME that is no UTF-8 text counts as none.
    testing::ScopedEnv bad_home({}, {{"HOME", "/tmp/\xff"}});
    EXPECT_EQ(sornik_install_blocking(file, "").error(), "no home");
  }
  write_file(home() / "Applications", "a file where the directory belongs");
  EXPECT_EQ(sornik_install_blocking(file, "").error(), "Not a directory (os error 20)");
  fs::remove(home() / "Applications");
  fs::create_directories(applications() / "Tovik.AppImage");
  EXPECT_EQ(sornik_install_blocking(file, "").error(), "Is a directory (os error 21)");
  EXPECT_EQ(read_file(file), "bytes");
}

TEST_F(PackageInstall, DebianPackageGoesToAptThroughPkexecAndIsRemoved) {
  struct Case {
    const char* pkexec_exit;   // "" runs the fake apt-get
    const char* apt_get_exit;
    int answered;
    bool apt_ran;
  };
  const Case cases[] = {
      {"", "0", 0, true},
      {"", "100", 100, true},
      {"126", "", 126, false},  // the user dismissed the prompt
      {"", "signal", -1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("pkexec ") + c.pkexec_exit + ", apt-get " + c.apt_get_exit);
    fs::remove(pkexec_log());
    fs::remove(apt_get_log());
    testing::ScopedEnv exits({}, {{"TOVIK_FAKE_PKEXEC_EXIT", c.pkexec_exit}, {"TOVIK_FAKE_APT_GET_EXIT", c.apt_get_exit}});
    const fs::path file = download("tovik-editor_1.2_amd64.deb", "package");
    auto result = sornik_install_blocking(file, "");
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->dump(), json({{"exit", c.answered}}).dump());
    EXPECT_FALSE(fs::exists(file));
    const auto pkexec = log_lines(pkexec_log());
    ASSERT_EQ(pkexec.size(), 1u);
    EXPECT_EQ(pkexec[0]["args"], json({"apt-get", "install", "-y", file.native()}));
    EXPECT_EQ(pkexec[0]["files"], json({file.native()}));
    const auto apt = log_lines(apt_get_log());
    ASSERT_EQ(apt.size(), c.apt_ran ? 1u : 0u);
    if (c.apt_ran) {
      EXPECT_EQ(apt[0]["args"], json({"install", "-y", file.native()}));
    }
  }
}

TEST_F(PackageInstall, NoPkexecOrNoKnownKindLeavesTheDownload) {
  const fs::path deb = download("tovik.DEB", "package");
  {
    testing::ScopedEnv without_fakes({}, {{"PATH", root().c_str()}});
    EXPECT_EQ(sornik_install_blocking(deb, "").error(), "No such file or directory (os error 2)");
  }
  EXPECT_TRUE(fs::exists(deb));
  for (const char* name : {"setup.exe", "setup.msi"}) {
    const fs::path file = download(name, "windows");
    EXPECT_EQ(sornik_install_blocking(file, "deb").error(), "unknown package kind") << name;
    EXPECT_TRUE(fs::exists(file)) << name;
  }
  EXPECT_FALSE(fs::exists(pkexec_log()));
}

}  // namespace
}  // namespace tovik::app
