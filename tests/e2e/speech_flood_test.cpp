// A page that floods the speech commands must not freeze the program: it
// calls tts_speak (and now and then tts_stop) as fast as it can for 300 ms
// and then navigates. The next page has to commit within 2 s, a further
// call must be answered at once, the page that was left must stop calling,
// and the program's memory must come back to within 20 MB of what it was. The speech tool is a stand-in that returns at
// once, so what is measured is the program, not the tool.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/process.h"
#include "tests/e2e/support/e2e_test.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class SpeechFlood : public E2eTest {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Resident memory of a process in KiB; nothing once it is gone.
std::optional<long> resident_kib(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// Resident memory of the program's web processes together, in KiB.
long web_processes_kib(pid_t program) {
  long total = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string pid, comm, state;
    long parent = 0;
    stat >> pid >> comm >> state >> parent;
    if (parent == program && comm.rfind("(WebKitWebProces", 0) == 0) total += resident_kib(std::stoi(pid)).value_or(0);
  }
  return total;
}

// A folder for PATH with "which" and an spd-say that returns at once,
// leaving one byte in `runs` each time it runs.
std::string path_with_instant_tool(const Session& session, const std::filesystem::path& runs) {
  const auto dir = session.root() / "bin-instant-speech";
  std::filesystem::create_directories(dir);
  if (auto which = base::find_on_path("which")) std::filesystem::create_symlink(*which, dir / "which");
  std::ofstream(dir / "spd-say") << "#!/bin/sh\nprintf x >> '" << runs.string() << "'\n";
  std::filesystem::permissions(dir / "spd-say", std::filesystem::perms::owner_all);
  return dir.string();
}

std::uintmax_t runs_so_far(const std::filesystem::path& runs) {
  std::error_code ignored;
  const auto size = std::filesystem::file_size(runs, ignored);
  return size == static_cast<std::uintmax_t>(-1) ? 0 : size;
}

TEST_F(SpeechFlood, NavigationCommitsSoonAndMemoryComesBack) {
  auto* session = new_session("speech-flood");
  ASSERT_TRUE(session);
  const std::string run = unique_text("flood");
  const auto runs = session->root() / "speech-tool-runs";
  auto* program =
      start(*session, {.args = {page_url("speech-flood", "run=" + run + "&stage=flood")},
                       .env = {{"TOVIK_SHARED_SIGNIN", "0"}, {"PATH", path_with_instant_tool(*session, runs)}}});
  ASSERT_TRUE(program);
  auto reported = [&](const std::string& event, std::chrono::milliseconds limit) {
    auto match = [&](const fake::Report& r) {
      return page_report("speech-flood", "run=" + run)(r) && r.body.value("event", "") == event;
    };
    auto found = service().wait_for_reports(match, 1, limit);
    return found.empty() ? json() : found.front().body;
  };
  ASSERT_TRUE(reported("ready", 40s).is_object()) << "the page did not load";
  const auto before = resident_kib(program->pid());
  ASSERT_TRUE(before);
  const long web_before = web_processes_kib(program->pid());

  const json after = reported("after", 40s);
  ASSERT_TRUE(after.is_object()) << "the next page did not come within 40 s";
  const auto flood_end = std::chrono::steady_clock::now();
  std::printf("flood: %d calls in 300 ms; next page committed after %d ms; tts_available then took %d ms\n",
              after.value("calls", 0), after.value("commitMs", -1), after.value("availableMs", -1));
  EXPECT_LT(after.value("commitMs", 1 << 30), 2000);
  EXPECT_EQ(after["available"], json({{"ok", true}}));
  EXPECT_LT(after.value("availableMs", 1 << 30), 2000);

  // The page that was left sends nothing more: the tool soon stops running.
  auto seen = runs_so_far(runs);
  for (auto steady_since = std::chrono::steady_clock::now();
       std::chrono::steady_clock::now() - steady_since < 1s && std::chrono::steady_clock::now() - flood_end < 10s;) {
    std::this_thread::sleep_for(100ms);
    if (const auto now = runs_so_far(runs); now != seen) {
      seen = now;
      steady_since = std::chrono::steady_clock::now();
    }
  }
  std::printf("the speech tool ran %ju times; %.1f s after the next page it had stopped\n", seen,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - flood_end).count());
  EXPECT_LT(std::chrono::steady_clock::now() - flood_end, 10s) << "the speech tool still runs";

  // Every call is answered and what it took is given back. AddressSanitizer
  // holds freed memory back in its quarantine, so there the figure says
  // nothing about the program and is only shown.
  std::optional<long> now = resident_kib(program->pid());
  long peak = now.value_or(0);
  while (!kAddressSanitizer && now && *now > *before + 20 * 1024 &&
         std::chrono::steady_clock::now() - flood_end < 20s) {
    std::this_thread::sleep_for(200ms);
    now = resident_kib(program->pid());
    if (now && *now > peak) peak = *now;
  }
  ASSERT_TRUE(now) << "the program ended";
  std::printf("memory of the program: %ld KiB before, peak %ld KiB, %ld KiB at the end (%.1f s after the next page)\n",
              *before, peak, *now,
              std::chrono::duration<double>(std::chrono::steady_clock::now() - flood_end).count());
  std::printf("memory of its web processes: %ld KiB before, %ld KiB at the end\n", web_before,
              web_processes_kib(program->pid()));
  if (!kAddressSanitizer) {
    EXPECT_LE(*now, *before + 20 * 1024);
  }
}

}  // namespace
}  // namespace tovik::e2e
