// Speech-call benchmark (reports, asserts nothing): how long one `tts_speak`
// holds the GUI thread of the real program. The panel page sends a
// `tts_speak` and, right behind it, the cached `tts_available` (the same road
// through the bridge and the dispatcher with no process started), which the
// GUI thread answers only once it is free again; the round trip of that
// `tts_available`, less the round trip of one sent alone, is the time the
// speech call held the GUI thread. The page also reports the round trip of
// `tts_speak` itself. The speech tool is an `spd-say` that returns at once
// (/bin/true under that name), so only the shell's own work is measured.
//
//   speech_bench PROGRAM PKI_DIR [ROUNDS]
//
// Runs inside tests/harness/run-session --display.
#include <httplib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/harness/reuse_address.h"

namespace {

// The panel: ROUNDS rounds of CALLS calls each, speech then the reference,
// after a warm-up; posts the mean round trip of every batch to /report.
constexpr char kPanelPage[] = R"(<!doctype html><html><head><meta charset=utf-8><title>panel</title></head>
<body><h1>speech</h1><script>
(async function () {
  var rounds = @ROUNDS@, calls = 20;
  while (!window.__TOVIK_SHELL__) await new Promise(function (r) { setTimeout(r, 5); });
  var invoke = window.__TOVIK_SHELL__.core.invoke;
  var speak = { text: "hello there", lang: "en-US", rate: 1 };
  // Mean round trips over a batch: of tts_available sent alone, of
  // tts_available sent right behind a tts_speak, and of that tts_speak.
  async function batch() {
    var alone = 0, behind = 0, spoken = 0;
    for (var i = 0; i < calls; i++) {
      var t0 = performance.now();
      await invoke("tts_available", {});
      alone += performance.now() - t0;
      var t1 = performance.now();
      var said = invoke("tts_speak", speak).then(function () { spoken += performance.now() - t1; });
      await invoke("tts_available", {});
      behind += performance.now() - t1;
      await said;
    }
    return { alone: alone / calls, behind: behind / calls, speak: spoken / calls };
  }
  var result = { rounds: [], error: null };
  try {
    await batch();
    for (var r = 0; r < rounds; r++) result.rounds.push(await batch());
  } catch (e) {
    result.error = String(e);
  }
  await fetch("/report", { method: "POST", body: JSON.stringify(result) });
})();
</script></body></html>)";

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: speech_bench PROGRAM PKI_DIR [ROUNDS]\n");
    return 64;
  }
  std::string program = argv[1], pki = argv[2];
  int rounds = argc > 3 ? std::atoi(argv[3]) : 11;

  // An spd-say that returns at once, first on PATH.
  char dir_template[] = "/tmp/tovik-speech-bench.XXXXXX";
  if (mkdtemp(dir_template) == nullptr) return 70;
  std::filesystem::path tools = dir_template;
  std::filesystem::create_symlink("/bin/true", tools / "spd-say");
  const char* path = std::getenv("PATH");
  setenv("PATH", (tools.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")).c_str(), 1);
  setenv("TOVIK_SHARED_SIGNIN", "0", 1);

  std::string page = kPanelPage;
  page.replace(page.find("@ROUNDS@"), 8, std::to_string(rounds));

  std::mutex mutex;
  std::condition_variable reported;
  std::optional<nlohmann::json> report;
  httplib::SSLServer server((pki + "/server.pem").c_str(), (pki + "/server.key").c_str());
  server.Get("/app/typing", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content(page, "text/html; charset=utf-8");
  });
  server.Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    report = nlohmann::json::parse(req.body, nullptr, false);
    reported.notify_all();
    res.set_content("ok", "text/plain");
  });
  tovik::testing::reuse_address_only(server);
  if (!server.bind_to_port("127.0.0.1", 443)) {
    std::fprintf(stderr, "speech_bench: cannot listen on 127.0.0.1:443 (run as root)\n");
    return 69;
  }
  std::thread serving([&] { server.listen_after_bind(); });

  pid_t pid = fork();
  if (pid == 0) {
    std::string panel = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";
    execl(program.c_str(), program.c_str(), panel.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  {
    std::unique_lock lock(mutex);
    reported.wait_for(lock, std::chrono::seconds(120), [&] { return report.has_value(); });
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  server.stop();
  serving.join();
  std::filesystem::remove_all(tools);

  if (!report || report->is_discarded()) {
    std::fprintf(stderr, "speech_bench: the page did not report\n");
    return 1;
  }
  if (!(*report)["error"].is_null()) {
    std::fprintf(stderr, "speech_bench: a call failed: %s\n", (*report)["error"].dump().c_str());
    return 1;
  }
  std::vector<double> speak, alone, blocked;
  for (const auto& round : (*report)["rounds"]) {
    speak.push_back(round["speak"]);
    alone.push_back(round["alone"]);
    blocked.push_back(round["behind"].get<double>() - alone.back());
    std::printf("round %zu: tts_speak %.2f ms, tts_available alone %.3f ms, behind tts_speak %.3f ms: "
                "GUI thread held %.2f ms\n",
                blocked.size() - 1, speak.back(), alone.back(), round["behind"].get<double>(), blocked.back());
  }
  std::printf("\nmedians over %zu rounds: tts_speak round trip %.2f ms, tts_available alone %.3f ms\n", blocked.size(),
              median(speak), median(alone));
  std::printf("GUI thread held per tts_speak: %.2f ms (goal <= 5)\n", median(blocked));
  return 0;
}
