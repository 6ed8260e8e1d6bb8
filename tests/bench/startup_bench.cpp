// Start-up benchmark (reports, asserts nothing), in interleaved rounds so that
// a machine whose load drifts hits both sides of each pair alike:
//  - the time from exec to the splash window being mapped and to the main
//    window being shown, for a panel page that reports ready at once with the
//    shared sign-in off, beside the floor (a bare WebKitGTK program mapping
//    one window on a local page), and the peak resident memory (VmHWM) of
//    each program's own process;
//  - the command-line state mode (--tovik-signin-state) beside
//    `secret-tool lookup` of the same item, in the same keyring session.
// Each figure is reported as the median of its paired ratios (one pair per
// round, or per call of the command-line pair).
//
//   startup_bench PROGRAM FLOOR PKI_DIR [ROUNDS [EARLIER_PROGRAM]]
//
// With EARLIER_PROGRAM (an earlier build of the program), every round runs it
// too and the same figures are reported for it, so that a change is seen
// before and after in the same run.
// Runs inside tests/harness/run-session --display. Windows are seen through
// X11 MapNotify events on the root window: without a window manager the
// program's top-level windows are the root's children.
// httplib before Xlib, whose macros (Success, None, ...) would break it.
#include <httplib.h>

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/build_settings.h"
#include "tests/harness/reuse_address.h"

namespace {

using Clock = std::chrono::steady_clock;
using Argv = std::vector<std::string>;

constexpr char kPanelPage[] =
    "<!doctype html><html><head><meta charset=utf-8><title>panel</title></head>"
    "<body style='background:#234'><h1>ready</h1></body></html>";
// A valid shared record, so that the state mode takes its "signed in" road.
constexpr char kRecord[] =
    R"({"v":1,"user_id":"bench","refresh_token":"bench-refresh-token-0123456789","updated_at":1700000000000})";
constexpr int kCliCallsPerRound = 6;

struct Map {
  double ms;
  int width;
  int height;
};

struct Run {
  std::vector<Map> maps;
  long vm_hwm_kb = -1;
};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

long vm_hwm_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Starts `argv` with standard output on `out_fd` (inherited when -1) and
// standard input from `in_fd` (inherited when -1).
pid_t start(const Argv& argv, int out_fd = -1, int in_fd = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    if (out_fd >= 0) dup2(out_fd, 1);
    if (in_fd >= 0) dup2(in_fd, 0);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Starts `argv`, records the first `wanted` top-level maps, reads the
// process's peak memory `settle` after the last one, then ends it.
Run measure_windows(Display* display, const Argv& argv, std::size_t wanted, std::chrono::milliseconds settle) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop events of earlier runs

  auto started = Clock::now();
  pid_t pid = start(argv);

  Run run;
  auto deadline = started + std::chrono::seconds(40);
  while (run.maps.size() < wanted && Clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd pfd{ConnectionNumber(display), POLLIN, 0};
      poll(&pfd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify || event.xmap.override_redirect) continue;
    double ms = ms_since(started);
    XWindowAttributes attrs;
    XGetWindowAttributes(display, event.xmap.window, &attrs);
    run.maps.push_back({ms, attrs.width, attrs.height});
  }
  std::this_thread::sleep_for(settle);
  run.vm_hwm_kb = vm_hwm_kb(pid);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return run;
}

// Wall time of one run of `argv` to its end, standard output to the null
// device; negative when it failed.
double timed_run(const Argv& argv) {
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  auto started = Clock::now();
  pid_t pid = start(argv, null);
  int status = 0;
  waitpid(pid, &status, 0);
  double ms = ms_since(started);
  close(null);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ms : -1;
}

// The whole standard output of `argv`.
std::string output_of(const Argv& argv) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return {};
  pid_t pid = start(argv, fds[1]);
  close(fds[1]);
  std::string out;
  char buffer[512];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, std::size_t(n));
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return out;
}

bool store_record(const Argv& item) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return false;
  Argv argv = {"secret-tool", "store", "--label=bench"};
  argv.insert(argv.end(), item.begin(), item.end());
  pid_t pid = start(argv, -1, fds[0]);
  close(fds[0]);
  bool written = write(fds[1], kRecord, sizeof kRecord - 1) == ssize_t(sizeof kRecord - 1);
  close(fds[1]);
  int status = 0;
  waitpid(pid, &status, 0);
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

std::size_t count_at_most(const std::vector<double>& v, double limit) {
  return std::size_t(std::count_if(v.begin(), v.end(), [limit](double x) { return x <= limit; }));
}

// One program measured against the floor: its figures of every round.
struct Subject {
  std::string name;
  std::string path;
  std::vector<double> splash_map, main_shown, mem, map_ratio, mem_over, state_ms, cli_ratio, lookup_ms;
};

void report(const Subject& s, const std::vector<double>& floor_map, const std::vector<double>& floor_mem) {
  std::printf("\n%s: medians over %zu rounds\n", s.name.c_str(), s.map_ratio.size());
  std::printf("floor: window mapped %.1f ms, peak memory %.1f MB\n", median(floor_map), median(floor_mem));
  std::printf("program: splash mapped %.1f ms, main shown %.1f ms, peak memory %.1f MB\n", median(s.splash_map),
              median(s.main_shown), median(s.mem));
  std::printf("splash map / floor map: median of paired ratios %.3f (%zu of %zu rounds <= 1.10), pooled %.3f\n",
              median(s.map_ratio), count_at_most(s.map_ratio, 1.10), s.map_ratio.size(),
              median(s.splash_map) / median(floor_map));
  std::printf("peak memory over floor: median of paired differences %+.1f MB (goal <= +15)\n", median(s.mem_over));
  std::printf("--tovik-signin-state %.1f ms, secret-tool lookup %.1f ms: median of %zu paired ratios %.2f "
              "(goal <= 2.0)\n",
              median(s.state_ms), median(s.lookup_ms), s.cli_ratio.size(), median(s.cli_ratio));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bench PROGRAM FLOOR PKI_DIR [ROUNDS [EARLIER_PROGRAM]]\n");
    return 64;
  }
  std::string floor = argv[2], pki = argv[3];
  int rounds = argc > 4 ? std::atoi(argv[4]) : 11;
  std::vector<Subject> subjects = {{.name = "program", .path = argv[1]}};
  if (argc > 5) subjects.push_back({.name = "earlier program", .path = argv[5]});

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_bench: no X display\n");
    return 69;
  }

  httplib::SSLServer server((pki + "/server.pem").c_str(), (pki + "/server.key").c_str());
  server.Get("/app/typing", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(kPanelPage, "text/html; charset=utf-8");
  });
  // The panel's own host on the default port: the access tables grant the
  // app-ready command to that origin only.
  tovik::testing::reuse_address_only(server);
  if (!server.bind_to_port("127.0.0.1", 443)) {
    std::fprintf(stderr, "startup_bench: cannot listen on 127.0.0.1:443 (run as root)\n");
    return 69;
  }
  std::thread serving([&] { server.listen_after_bind(); });

  std::string floor_page = "/tmp/tovik-bench-floor-" + std::to_string(getpid()) + ".html";
  std::ofstream(floor_page) << kPanelPage;
  const Argv floor_argv = {floor, "file://" + floor_page};

  // The item of the shared record, and the two ways of reading it.
  const Argv item = {"service", std::string(tovik::settings::vault_service), "username", "shared",
                     "target", "default"};
  Argv lookup = {"secret-tool", "lookup"};
  lookup.insert(lookup.end(), item.begin(), item.end());
  if (!store_record(item)) std::fprintf(stderr, "startup_bench: secret-tool store failed\n");
  for (const auto& subject : subjects) {
    std::printf("%s: state mode answers: %s", subject.name.c_str(),
                output_of({subject.path, "--tovik-signin-state"}).c_str());
  }

  setenv("TOVIK_SHARED_SIGNIN", "0", 1);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  std::string panel = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";
  const auto settle = std::chrono::milliseconds(2500);

  // Warm the caches of every program and of secret-tool once, unmeasured.
  measure_windows(display, floor_argv, 1, std::chrono::milliseconds(0));
  for (const auto& subject : subjects) measure_windows(display, {subject.path, panel}, 2, std::chrono::milliseconds(0));
  timed_run(lookup);

  std::vector<double> floor_map, floor_mem;
  for (int i = 0; i < rounds; ++i) {
    // The floor and the programs in a turning order, so that none always
    // follows another.
    std::vector<int> order;
    for (int k = 0; k <= int(subjects.size()); ++k) order.push_back((k + i) % int(subjects.size() + 1));
    Run f;
    std::vector<Run> runs(subjects.size());
    for (int who : order) {
      if (who == int(subjects.size())) {
        f = measure_windows(display, floor_argv, 1, settle);
      } else {
        runs[std::size_t(who)] = measure_windows(display, {subjects[std::size_t(who)].path, panel}, 2, settle);
      }
    }
    if (f.maps.empty()) {
      std::fprintf(stderr, "startup_bench: round %d saw no floor window\n", i);
      continue;
    }
    floor_map.push_back(f.maps[0].ms);
    floor_mem.push_back(f.vm_hwm_kb / 1024.0);
    std::printf("round %d: floor map %.0f ms (%dx%d), %.1f MB", i, f.maps[0].ms, f.maps[0].width, f.maps[0].height,
                floor_mem.back());
    for (std::size_t k = 0; k < subjects.size(); ++k) {
      Subject& s = subjects[k];
      const Run& a = runs[k];
      if (a.maps.size() < 2) {
        std::printf("; %s saw %zu windows", s.name.c_str(), a.maps.size());
        continue;
      }
      s.splash_map.push_back(a.maps[0].ms);
      s.main_shown.push_back(a.maps[1].ms);
      s.mem.push_back(a.vm_hwm_kb / 1024.0);
      s.map_ratio.push_back(a.maps[0].ms / f.maps[0].ms);
      s.mem_over.push_back(s.mem.back() - floor_mem.back());
      std::printf("; %s: splash map %.0f ms (%dx%d), main shown %.0f ms (%dx%d), %.1f MB, ratio %.2f",
                  s.name.c_str(), a.maps[0].ms, a.maps[0].width, a.maps[0].height, a.maps[1].ms, a.maps[1].width,
                  a.maps[1].height, s.mem.back(), s.map_ratio.back());
    }
    std::printf("\n");

    for (int c = 0; c < kCliCallsPerRound; ++c) {
      for (auto& s : subjects) {
        const Argv state = {s.path, "--tovik-signin-state"};
        double l, t;
        if (c % 2 == 0) {
          l = timed_run(lookup);
          t = timed_run(state);
        } else {
          t = timed_run(state);
          l = timed_run(lookup);
        }
        if (l <= 0 || t <= 0) continue;
        s.lookup_ms.push_back(l);
        s.state_ms.push_back(t);
        s.cli_ratio.push_back(t / l);
      }
    }
  }
  server.stop();
  serving.join();
  std::remove(floor_page.c_str());
  XCloseDisplay(display);

  for (const auto& s : subjects) report(s, floor_map, floor_mem);
  return floor_map.empty() ? 1 : 0;
}
