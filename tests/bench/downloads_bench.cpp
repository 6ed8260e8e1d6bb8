// Download benchmark (reports, asserts nothing): a page of the program sends
// 64 MiB as base64 chunks of 2 MiB of bytes (about 2.7 MiB of text each, the
// size the catalogue bridge sends) through tovik_sornik_chunk into a file;
// beside it, in the same run, the floor: the same chunks decoded and appended
// to a file in C++ alone, opened and closed per chunk as the command does.
// The page encodes every chunk before its clock starts, so both figures time
// the decoding and the file work, and the page path adds the bridge.
//
//   downloads_bench PROGRAM PKI_DIR [RUNS]
//
// Runs inside tests/harness/run-session --display.
#include <fcntl.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/fd_io.h"
#include "src/downloads/base64.h"
#include "tests/harness/reuse_address.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kTotal = 64u << 20;
constexpr std::size_t kBlock = 2u << 20;
constexpr std::uint32_t kSeed = 0x2545F491u;

// The page makes the same bytes as fill_bytes() below (xorshift32, four
// little-endian bytes per step), encodes them like the catalogue bridge
// (pieces of 32768 bytes through btoa) and then times begin-to-last-chunk.
constexpr char kPage[] = R"(<!doctype html><html><head><meta charset=utf-8><title>download bench</title></head>
<body><script>
const query = new URLSearchParams(location.search);
const total = Number(query.get("total")), block = Number(query.get("block")), runs = Number(query.get("runs"));
const invoke = (cmd, args) => window.__TOVIK_SHELL__.core.invoke(cmd, args || {});
function bytes() {
  const words = new Uint32Array(total / 4);
  let x = Number(query.get("seed")) >>> 0;
  for (let i = 0; i < words.length; i++) {
    x ^= x << 13; x >>>= 0; x ^= x >>> 17; x ^= x << 5; x >>>= 0;
    words[i] = x;
  }
  return new Uint8Array(words.buffer);
}
function base64(b) {
  let s = "";
  for (let i = 0; i < b.length; i += 32768) s += String.fromCharCode.apply(null, b.subarray(i, i + 32768));
  return btoa(s);
}
async function run() {
  try {
    const all = bytes();
    const chunks = [];
    for (let off = 0; off < total; off += block) chunks.push(base64(all.subarray(off, off + block)));
    const ms = [];
    for (let r = 0; r < runs; r++) {
      await invoke("tovik_sornik_begin", { filename: "bench.AppImage", total });
      const t0 = performance.now();
      for (const c of chunks) await invoke("tovik_sornik_chunk", { data: c });
      ms.push(performance.now() - t0);
    }
    report({ ms, chunk_chars: chunks[0].length });
  } catch (e) {
    report({ error: String(e) });
  }
}
function report(body) {
  fetch("/report", { method: "POST", headers: { "content-type": "text/plain" }, body: JSON.stringify(body) });
}
run();
</script></body></html>)";

std::string fill_bytes() {
  std::string bytes(kTotal, '\0');
  std::uint32_t x = kSeed;
  for (std::size_t i = 0; i < kTotal; i += 4) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    std::memcpy(bytes.data() + i, &x, 4);  // little-endian, as the page's Uint32Array
  }
  return bytes;
}

std::string encode(std::string_view bytes) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (std::uint8_t(bytes[i]) << 16) | (std::uint8_t(bytes[i + 1]) << 8) | std::uint8_t(bytes[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += alphabet[(n >> shift) & 63];
  }
  if (i < bytes.size()) {
    std::uint32_t n = std::uint8_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= std::uint8_t(bytes[i + 1]) << 8;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// The floor: decode each chunk and append it, opening and closing the file
// per chunk. Milliseconds, or a negative number on a failure.
double floor_run(const std::vector<std::string>& chunks, const fs::path& file) {
  ::close(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  const auto start = Clock::now();
  for (const auto& chunk : chunks) {
    auto bytes = tovik::app::decode_base64(chunk);
    if (!bytes) return -1;
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0 || !tovik::base::write_all(fd, *bytes)) return -1;
    ::close(fd);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

double mb_per_s(double ms) { return kTotal / 1e6 / (ms / 1000.0); }

bool same_file(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::stringstream sa, sb;
  sa << fa.rdbuf();
  sb << fb.rdbuf();
  return sa.str().size() == kTotal && sa.str() == sb.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: downloads_bench PROGRAM PKI_DIR [RUNS]\n");
    return 64;
  }
  const std::string program = argv[1], pki = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 5;

  const fs::path tmp = fs::temp_directory_path() / ("tovik-bench-downloads-" + std::to_string(::getpid()));
  fs::create_directories(tmp);

  std::mutex mutex;
  std::condition_variable reported;
  std::optional<nlohmann::json> page_report;
  httplib::SSLServer server((pki + "/server.pem").c_str(), (pki + "/server.key").c_str());
  server.Get("/app/download-bench", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPage, "text/html; charset=utf-8");
  });
  server.Post("/report", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    page_report = nlohmann::json::parse(req.body, nullptr, false);
    reported.notify_all();
    res.set_content("{}", "application/json");
  });
  tovik::testing::reuse_address_only(server);
  if (!server.bind_to_port("127.0.0.1", 443)) {
    std::fprintf(stderr, "downloads_bench: cannot listen on 127.0.0.1:443 (run as root)\n");
    return 69;
  }
  std::thread serving([&] { server.listen_after_bind(); });

  // The floor first, on the same bytes the page makes.
  const std::string bytes = fill_bytes();
  std::vector<std::string> chunks;
  for (std::size_t off = 0; off < kTotal; off += kBlock) chunks.push_back(encode(std::string_view(bytes).substr(off, kBlock)));
  const fs::path floor_file = tmp / "floor.AppImage";
  std::vector<double> floor_ms;
  for (int i = 0; i < runs; ++i) floor_ms.push_back(floor_run(chunks, floor_file));

  setenv("TOVIK_SHARED_SIGNIN", "0", 1);
  setenv("TMPDIR", tmp.c_str(), 1);
  const std::string page = "https://app.tovik.localhost/app/download-bench?total=" + std::to_string(kTotal) +
                           "&block=" + std::to_string(kBlock) + "&seed=" + std::to_string(kSeed) +
                           "&runs=" + std::to_string(runs);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = ::open("/dev/null", O_WRONLY);
    ::dup2(null_fd, 1);
    ::execl(program.c_str(), program.c_str(), page.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  {
    std::unique_lock lock(mutex);
    reported.wait_for(lock, std::chrono::seconds(300), [&] { return page_report.has_value(); });
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  server.stop();
  serving.join();

  int status = 0;
  if (!page_report || !page_report->contains("ms")) {
    std::fprintf(stderr, "downloads_bench: the page reported %s\n", page_report ? page_report->dump().c_str() : "nothing");
    status = 1;
  } else {
    std::vector<double> page_ms = (*page_report)["ms"].get<std::vector<double>>();
    const bool same = same_file(tmp / "tovik-sornik" / "bench.AppImage", floor_file);
    for (std::size_t i = 0; i < page_ms.size() && i < floor_ms.size(); ++i)
      std::printf("run %zu: page path %.0f ms (%.0f MB/s), floor %.0f ms (%.0f MB/s)\n", i, page_ms[i],
                  mb_per_s(page_ms[i]), floor_ms[i], mb_per_s(floor_ms[i]));
    const double page_rate = mb_per_s(median(page_ms)), floor_rate = mb_per_s(median(floor_ms));
    std::printf("\n64 MiB in %zu chunks of %d base64 characters; medians over %d runs\n", chunks.size(),
                (*page_report).value("chunk_chars", 0), runs);
    std::printf("page path (tovik_sornik_chunk): %.0f MB/s\nfloor (decode + append in C++): %.0f MB/s\n", page_rate,
                floor_rate);
    std::printf("page path / floor = %.2f (goal >= 0.50); the page's file %s the floor's\n", page_rate / floor_rate,
                same ? "equals" : "DIFFERS FROM");
    if (!same) status = 1;
  }
  fs::remove_all(tmp);
  return status;
}
