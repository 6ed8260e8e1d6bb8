// What the catalogue tests share: a throw-away folder with a HOME and a
// download directory, the recording fakes of pkexec and apt-get first on
// PATH (tests/bin), and small file helpers.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "src/downloads/tests/download_test_files.h"
#include "src/main/tests/unit/scoped_env.h"

namespace tovik::app::testing {

namespace fs = std::filesystem;

using test_files::read_file;

inline void write_file(const fs::path& path, const std::string& bytes, fs::perms bits = fs::perms(0644)) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  fs::permissions(path, bits);
}

inline unsigned mode_of(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// One JSON object per line of a fake's log.
inline std::vector<nlohmann::json> log_lines(const fs::path& log) {
  std::vector<nlohmann::json> out;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line, nullptr, false));
  return out;
}

class SornikTest : public ::testing::Test {
 protected:
  fs::path root() const { return root_; }
  fs::path home() const { return root() / "home"; }
  fs::path applications() const { return home() / "Applications"; }
  fs::path downloads() const { return root() / "tmp" / "tovik-sornik"; }
  fs::path pkexec_log() const { return root() / "pkexec.log"; }
  fs::path apt_get_log() const { return root() / "apt-get.log"; }

  // A download file of the catalogue directory.
  fs::path download(const std::string& name, const std::string& bytes) const {
    const fs::path path = downloads() / name;
    write_file(path, bytes);
    return path;
  }

  // HOME and the fakes' logs point into the folder; the fakes exit as
  // TOVIK_FAKE_<NAME>_EXIT says (set by the test).
  ScopedEnv env_{{"TOVIK_FAKE_PKEXEC_EXIT", "TOVIK_FAKE_APT_GET_EXIT"},
                 {{"HOME", ""}, {"PATH", ""}, {"TOVIK_FAKE_PKEXEC_LOG", ""}, {"TOVIK_FAKE_APT_GET_LOG", ""}}};

  void SetUp() override {
    // No family word in the folder's name: the launch tests decide by the
    // words in a path.
    std::string pattern = (fs::temp_directory_path() / "catalogue-test.XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::create_directories(home());
    setenv("HOME", home().c_str(), 1);
    setenv("PATH", (std::string(TOVIK_SOURCE_DIR) + "/tests/bin:/usr/bin:/bin").c_str(), 1);
    setenv("TOVIK_FAKE_PKEXEC_LOG", pkexec_log().c_str(), 1);
    setenv("TOVIK_FAKE_APT_GET_LOG", apt_get_log().c_str(), 1);
  }

  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

 private:
  fs::path root_;
};

}  // namespace tovik::app::testing
