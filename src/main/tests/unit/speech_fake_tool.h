// A search path for the speech commands' tests: a folder of its own that
// holds "which" and, when a test wants it, the fake spd-say of tests/bin
// (which records each call into a log). Nothing else is on PATH, so the real
// speech tool never runs, even where it is installed.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/process.h"
#include "src/main/tests/unit/own_stream.h"
#include "src/main/tests/unit/scoped_env.h"

namespace tovik::app::testing {

class FakeSpeechTool {
 public:
  FakeSpeechTool() {
    char pattern[] = "/tmp/tovik-speech-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    root_ = made != nullptr ? made : "/tmp";
    bin_ = root_ / "bin";
    log_ = root_ / "spd-say.log";
    std::filesystem::create_directories(bin_);
    auto which = base::find_on_path("which");
    EXPECT_TRUE(which.has_value()) << "no which on PATH";
    if (which) std::filesystem::create_symlink(*which, bin_ / "which");
    env_ = std::make_unique<ScopedEnv>(std::initializer_list<const char*>{"TOVIK_FAKE_SPD_SAY_EXIT"},
                                       std::initializer_list<std::pair<const char*, const char*>>{
                                           {"PATH", bin_.c_str()}, {"TOVIK_FAKE_SPD_SAY_LOG", log_.c_str()}});
  }
  ~FakeSpeechTool() {
    env_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  FakeSpeechTool(const FakeSpeechTool&) = delete;
  FakeSpeechTool& operator=(const FakeSpeechTool&) = delete;

  // Puts the fake spd-say on PATH, or takes it off.
  void install() {
    std::filesystem::create_symlink(std::filesystem::path(TOVIK_SOURCE_DIR) / "tests/bin/spd-say",
                                    bin_ / "spd-say");
  }
  void uninstall() { std::filesystem::remove(bin_ / "spd-say"); }
  // An spd-say that "which" finds but that cannot be executed.
  void install_broken() {
    std::ofstream(bin_ / "spd-say") << "not a program\n";
    std::filesystem::permissions(bin_ / "spd-say", std::filesystem::perms::owner_all);
  }

  // Every call recorded so far, oldest first.
  std::vector<nlohmann::json> calls() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
  // Waits until `n` calls are recorded (the speaking run is not waited for
  // by the command, so its line can come a little later).
  std::vector<nlohmann::json> wait_for_calls(std::size_t n) const {
    for (int i = 0; i < 1000 && calls().size() < n; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return calls();
  }
  void clear_log() {
    std::error_code ignored;
    std::filesystem::remove(log_, ignored);
  }

 private:
  std::filesystem::path root_, bin_, log_;
  std::unique_ptr<ScopedEnv> env_;
};

}  // namespace tovik::app::testing
