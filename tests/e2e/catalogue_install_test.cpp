// The catalogue install bridge through the real program: a catalogue page on
// the stand-in ("/app/sornik-desktop") asks the bridge, with window messages
// only, to install packages that the stand-in serves, to list what is
// installed and to start it; the test looks at the replies, at the user's
// "Applications" directory and at the download directory.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/e2e/support/e2e_test.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr auto kWait = 90s;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small program in AppImage clothing: a shell script that leaves a mark in
// HOME, followed by 3 MiB of bytes of every value, so that the download
// travels in more than one chunk.
std::string demo_program() {
  std::string bytes = "#!/bin/sh\necho ran > \"$HOME/launched\"\nexit 0\n";
  std::mt19937 random(12);
  for (int i = 0; i < 3 * 1024 * 1024; ++i) bytes.push_back(static_cast<char>(random() & 0xff));
  return bytes;
}

fake::Reply package(std::string body) {
  return fake::Reply{.status = 200, .body = std::move(body), .content_type = "application/octet-stream"};
}

class CatalogueInstall : public E2eTest {
 protected:
  // Runs the catalogue page with `plan` (see sornik-desktop.html) in a new
  // session and gives the bridge's replies, in order; null when the page did
  // not finish.
  json run_catalogue(const json& plan) {
    session_ = new_session("catalogue");
    if (!session_) return json();
    run_ = unique_text("catalogue");
    service().script("/app/sornik-plan", fake::Reply::json(200, plan), fake::param_is("run", run_));
    const ProgramOptions options{
        .args = {page_url("sornik-desktop", "run=" + run_)},
        .env = {{"TOVIK_SHARED_SIGNIN", "0"}, {"TMPDIR", (session_->root() / "tmp").string()}},
    };
    if (!start(*session_, options)) return json();
    auto reports = service().wait_for_reports(page_report("sornik-desktop", "run=" + run_), 1, kWait);
    return reports.empty() ? json() : reports.front().body["replies"];
  }

  fs::path applications() const { return session_->home() / "Applications"; }
  fs::path downloads() const { return session_->root() / "tmp" / "tovik-sornik"; }

  // Everything left under the download directory.
  std::vector<std::string> left_in_downloads() const {
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(downloads(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      names.push_back(fs::relative(it->path(), downloads()).string());
    return names;
  }

  Session* session_ = nullptr;
  std::string run_;
};

// The replies about one job's key, of one kind ("state" or "progress").
std::vector<json> about(const json& replies, const std::string& key, const std::string& op) {
  std::vector<json> out;
  for (const json& r : replies)
    if (r.value("key", "") == key && r["op"] == op) out.push_back(r);
  return out;
}

std::vector<std::string> states_of(const json& replies, const std::string& key) {
  std::vector<std::string> out;
  for (const json& r : about(replies, key, "state")) out.push_back(r["state"]);
  return out;
}

TEST_F(CatalogueInstall, DownloadsInstallsListsAndLaunchesAnAppImage) {
  const std::string program = demo_program();
  service().script("/dl/Tovik-Demo-1.0.AppImage", package(program));
  const json plan = {
      {{"install",
        {{"key", "demo"}, {"url", "/dl/Tovik-Demo-1.0.AppImage"}, {"size", program.size()}, {"kind", "appimage"}}}},
      {{"installed", true}},
      {{"launch", "demo"}},
  };
  const json replies = run_catalogue(plan);
  ASSERT_TRUE(replies.is_array()) << "the catalogue page did not finish";
  const fs::path installed = applications() / "Tovik-Demo-1.0.AppImage";

  EXPECT_EQ(replies[0], json({{"tovikSornikReply", 1}, {"op", "hello"}, {"ok", true}}));
  EXPECT_EQ(states_of(replies, "demo"), (std::vector<std::string>{"downloading", "verifying", "installing", "installed"}));
  EXPECT_EQ(about(replies, "demo", "state").back()["path"], installed.string());
  const auto progress = about(replies, "demo", "progress");
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back()["received"], program.size());
  EXPECT_EQ(progress.back()["total"], program.size());
  EXPECT_EQ(progress.back()["rate"], 0);

  EXPECT_EQ(read_file(installed), program) << "the installed file differs from the download";
  struct stat info {};
  ASSERT_EQ(::stat(installed.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_TRUE(left_in_downloads().empty()) << "the download file was not removed";

  json listed, launched;
  for (const json& r : replies) {
    if (r["op"] == "installed") listed = r;
    if (r["op"] == "launched") launched = r;
  }
  const json app = {{"key", "Tovik-Demo-1.0.AppImage"},
                    {"location", installed.string()},
                    {"name", "Tovik-Demo-1.0"},
                    {"version", "1.0"}};
  EXPECT_EQ(listed, json({{"tovikSornikReply", 1}, {"op", "installed"}, {"id", 1}, {"apps", {app}}}));
  EXPECT_EQ(launched, json({{"tovikSornikReply", 1}, {"op", "launched"}, {"id", 2}}));
  const fs::path mark = session_->home() / "launched";
  for (int i = 0; i < 100 && read_file(mark).empty(); ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(read_file(mark), "ran\n") << "the installed program did not run";

  // Downloaded with the page's credentials.
  const auto downloads = service().requests("/dl/Tovik-Demo-1.0.AppImage");
  ASSERT_EQ(downloads.size(), 1u);
  EXPECT_NE(downloads[0].header("cookie").value_or("").find("sornik-e2e=" + run_), std::string::npos);
}

TEST_F(CatalogueInstall, RefusedFailedAndCancelledDownloadsLeaveNoFile) {
  service().script("/dl/Tovik-Missing.AppImage", fake::Reply{.status = 404, .body = "gone", .content_type = "text/plain"});
  service().script("/dl/Tovik-Short.AppImage", package(std::string(10000, 'x')));
  service().script("/dl/Tovik-Slow.AppImage",
                   fake::Reply{.status = 200, .content_type = "application/octet-stream", .stall_after_status = true,
                               .stall = 20s});
  const json plan = {
      {{"install", {{"key", "refused"}, {"url", "https://evil.localhost/dl/Tovik-Refused.AppImage"}}}},
      {{"install", {{"key", "missing"}, {"url", "/dl/Tovik-Missing.AppImage"}}}},
      {{"install", {{"key", "short"}, {"url", "/dl/Tovik-Short.AppImage"}, {"size", 14097}}}},
      {{"install", {{"key", "slow"}, {"url", "/dl/Tovik-Slow.AppImage"}, {"size", 5000}}}, {"cancelAfterMs", 1500}},
  };
  const json replies = run_catalogue(plan);
  ASSERT_TRUE(replies.is_array()) << "the catalogue page did not finish";

  const auto final_of = [&](const std::string& key) { return about(replies, key, "state").back(); };
  EXPECT_EQ(about(replies, "refused", "state"),
            std::vector<json>{json({{"tovikSornikReply", 1}, {"op", "state"}, {"key", "refused"}, {"state", "failed"},
                                    {"reason", "not a Tovik address"}})});
  EXPECT_TRUE(service().requests("/dl/Tovik-Refused.AppImage").empty()) << "a refused address was fetched";

  EXPECT_EQ(states_of(replies, "missing"), (std::vector<std::string>{"downloading", "failed"}));
  EXPECT_EQ(final_of("missing")["reason"], "download 404");

  EXPECT_EQ(states_of(replies, "short"), (std::vector<std::string>{"downloading", "verifying", "failed"}));
  EXPECT_EQ(final_of("short")["reason"], "size differs from the catalogue");

  EXPECT_EQ(states_of(replies, "slow"), (std::vector<std::string>{"downloading", "cancelled"}));
  EXPECT_FALSE(service().requests("/dl/Tovik-Slow.AppImage").empty());

  // The short download reached the shell and the slow one had begun; both
  // files went with their jobs, and nothing was installed.
  EXPECT_TRUE(fs::is_directory(downloads()));
  EXPECT_TRUE(left_in_downloads().empty());
  EXPECT_FALSE(fs::exists(applications()));
}

}  // namespace
}  // namespace tovik::e2e
