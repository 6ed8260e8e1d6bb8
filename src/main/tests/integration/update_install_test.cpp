// Starting the self-update installer from a real download directory: the
// checks before it, the command line of each kind and what the started
// program is given.
#include "src/main/update/update_install.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "src/downloads/download_steps.h"
#include "src/downloads/tests/download_test_files.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;

using test_files::read_file;

// The file's text once it exists and ends in a line break (a started
// program writes it in its own time).
std::string wait_for_file(const fs::path& path, std::chrono::milliseconds timeout = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::string text = read_file(path);
    if (!text.empty() && text.back() == '\n') return text;
    std::this_thread::sleep_for(20ms);
  }
  return read_file(path);
}

// A script that writes its name, its arguments and where its standard streams
// lead to the file named by TOVIK_TEST_INSTALLER_MARK.
const std::string kRecordingScript =
    "#!/bin/sh\n"
    "in=$(readlink /proc/$$/fd/0) out=$(readlink /proc/$$/fd/1) err=$(readlink /proc/$$/fd/2)\n"
    "{ printf '%s|' \"$0\" \"$@\"; printf '\\n%s\\n%s\\n%s\\n' \"$in\" \"$out\" \"$err\"; }"
    " > \"$TOVIK_TEST_INSTALLER_MARK\"\n";

class UpdateInstall : public testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TOVIK_TEST_INSTALLER_MARK", mark_.c_str(), 1);
    ::setenv("TOVIK_FAKE_XDG_OPEN_LOG", xdg_log_.c_str(), 1);
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
    ::setenv("PATH", (std::string(TOVIK_SOURCE_DIR) + "/tests/bin:" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
  }

  // Begins a download of `name` and sends `bytes` in one chunk.
  void download(const std::string& name, const std::string& bytes, std::optional<std::uint64_t> total) {
    ASSERT_TRUE(begin_download(slot_, dir_, name, total));
    ASSERT_TRUE(append_chunk(slot_, test_files::encode_base64(bytes)));
  }

  // The command's answer (the path, or the error text) and whether it
  // arranged the exit.
  std::pair<std::string, int> install() {
    int exits = 0;
    auto r = launch_update_installer(slot_, [&] { ++exits; });
    return {r ? r->get<std::string>() : r.error(), exits};
  }

  test_files::ScratchDir scratch_{"update-install"};
  const fs::path root_ = scratch_.path();
  const fs::path dir_ = root_ / "tovik-update";
  const fs::path mark_ = root_ / "installer-ran";
  const fs::path xdg_log_ = root_ / "xdg-open.log";
  std::string old_path_;
  DownloadSlot slot_;
};

TEST_F(UpdateInstall, AnAppImageIsMadeExecutableAndStartedItself) {
  download("Tovik.AppImage", kRecordingScript, kRecordingScript.size());
  const fs::path path = dir_ / "Tovik.AppImage";
  EXPECT_EQ(install(), std::pair(path.native(), 1));

  std::istringstream lines(wait_for_file(mark_));
  std::string args, in, out, err;
  std::getline(lines, args);
  std::getline(lines, in);
  std::getline(lines, out);
  std::getline(lines, err);
  EXPECT_EQ(args, path.native() + "|");
  EXPECT_EQ(out, "/dev/null");
  EXPECT_EQ(err, "/dev/null");
  char own_stdin[256] = {};
  (void)!::readlink("/proc/self/fd/0", own_stdin, sizeof own_stdin - 1);
  EXPECT_EQ(in, own_stdin);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, static_cast<fs::perms>(0755));

  // Record and file stay.
  auto record = current_download(slot_);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->received, kRecordingScript.size());
  EXPECT_EQ(read_file(path), kRecordingScript);
}

TEST_F(UpdateInstall, AWindowsInstallerGetsTheSilentUpdateArguments) {
  download("SETUP.EXE", kRecordingScript, std::nullopt);
  const fs::path path = dir_ / "SETUP.EXE";
  // Not made executable by us: as it arrived, the system refuses it.
  EXPECT_EQ(install(), std::pair(std::string("Failed to start installer: Permission denied (os error 13)"), 0));
  fs::permissions(path, static_cast<fs::perms>(0755));
  EXPECT_EQ(install(), std::pair(path.native(), 1));
  EXPECT_TRUE(wait_for_file(mark_).starts_with(path.native() + "|/S|/UPDATE|/R|\n")) << read_file(mark_);
}

TEST_F(UpdateInstall, OtherKindsGoToTheDesktopOpener) {
  download("tovik_2.5.deb", "deb bytes", 9);
  const fs::path path = dir_ / "tovik_2.5.deb";
  EXPECT_EQ(install(), std::pair(path.native(), 1));
  EXPECT_EQ(wait_for_file(xdg_log_), path.native() + "\tstdout=/dev/null\tstderr=/dev/null\n");

  // Without an opener on the search path nothing starts and no exit follows.
  ::setenv("PATH", (root_ / "empty").c_str(), 1);
  EXPECT_EQ(install(), std::pair(std::string("Failed to start installer: No such file or directory (os error 2)"), 0));
}

TEST_F(UpdateInstall, TheChecksComeInTheirOrder) {
  EXPECT_EQ(install(), std::pair(std::string("no download in progress"), 0));

  // 600 of 1000 bytes arrived, all of them on disk.
  download("a.deb", std::string(600, 'x'), 1000);
  EXPECT_EQ(install(), std::pair(std::string("size mismatch"), 0));
  // Bytes lost from the file are reported first.
  fs::resize_file(dir_ / "a.deb", 599);
  EXPECT_EQ(install(), std::pair(std::string("incomplete download"), 0));
  fs::remove(dir_ / "a.deb");
  EXPECT_EQ(install(), std::pair(std::string("incomplete download"), 0));
  fs::remove_all(dir_);
  EXPECT_EQ(install(), std::pair(std::string("incomplete download"), 0));

  // An empty download, and one replaced by a link, are no installers.
  ASSERT_TRUE(begin_download(slot_, dir_, "b.deb", std::nullopt));
  EXPECT_EQ(install(), std::pair(std::string("incomplete download"), 0));
  download("c.deb", "abc", std::nullopt);
  std::ofstream(root_ / "theirs") << "abc";
  fs::remove(dir_ / "c.deb");
  fs::create_symlink(root_ / "theirs", dir_ / "c.deb");
  EXPECT_EQ(install(), std::pair(std::string("incomplete download"), 0));
  EXPECT_FALSE(fs::exists(xdg_log_));

  // Without an announced total the same partial file is started.
  download("d.deb", std::string(600, 'x'), std::nullopt);
  EXPECT_EQ(install(), std::pair((dir_ / "d.deb").native(), 1));
}

TEST_F(UpdateInstall, ADirectoryOfAnotherUserIsNotStartedFrom) {
  if (::geteuid() != 0) GTEST_SKIP() << "handing a directory to another user needs root";
  download("e.deb", "abc", 3);
  ASSERT_EQ(::chown(dir_.c_str(), 65534, 65534), 0);
  EXPECT_EQ(install(), std::pair(std::string("the download directory belongs to another user"), 0));
  EXPECT_FALSE(fs::exists(xdg_log_));
}

TEST_F(UpdateInstall, AnAppImageOnANoexecMountIsRefusedByTheSystem) {
  // A mount of our own, seen only by this process.
  if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
    GTEST_SKIP() << "no mount namespace here";
  fs::create_directories(dir_);
  if (::mount("tmpfs", dir_.c_str(), "tmpfs", MS_NOEXEC, "size=1m") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
  download("Tovik.AppImage", kRecordingScript, std::nullopt);
  EXPECT_EQ(install(), std::pair(std::string("Failed to start installer: Permission denied (os error 13)"), 0));
  EXPECT_EQ(fs::status(dir_ / "Tovik.AppImage").permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
  ::umount(dir_.c_str());
}

}  // namespace
}  // namespace tovik::app
