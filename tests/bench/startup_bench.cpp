// Start-up benchmark (reports, asserts nothing): the time from exec to the
// splash window being mapped and to the main window being shown, for a panel
// page that reports ready at once with the shared sign-in off, beside the
// floor (a bare WebKitGTK program mapping one window on a local page), and
// the peak resident memory (VmHWM) of each program's own process.
//
//   startup_bench PROGRAM FLOOR PKI_DIR [RUNS]
//
// Runs inside tests/harness/run-session --display. Windows are seen through
// X11 MapNotify events on the root window: without a window manager the
// program's top-level windows are the root's children.
#include <httplib.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/reuse_address.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPanelPage[] =
    "<!doctype html><html><head><meta charset=utf-8><title>panel</title></head>"
    "<body style='background:#234'><h1>ready</h1></body></html>";

struct Map {
  double ms;
  int width;
  int height;
};

struct Run {
  std::vector<Map> maps;
  long vm_hwm_kb = -1;
};

long vm_hwm_kb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Starts `argv`, records the first `wanted` top-level maps, reads the
// process's peak memory `settle` after the last one, then ends it.
Run measure(Display* display, std::vector<std::string> argv, std::size_t wanted, std::chrono::milliseconds settle) {
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);  // drop events of earlier runs

  auto start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }

  Run run;
  auto deadline = start + std::chrono::seconds(40);
  while (run.maps.size() < wanted && Clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd pfd{ConnectionNumber(display), POLLIN, 0};
      poll(&pfd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type != MapNotify || event.xmap.override_redirect) continue;
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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

double median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: startup_bench PROGRAM FLOOR PKI_DIR [RUNS]\n");
    return 64;
  }
  std::string program = argv[1], floor = argv[2], pki = argv[3];
  int runs = argc > 4 ? std::atoi(argv[4]) : 7;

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

  setenv("TOVIK_SHARED_SIGNIN", "0", 1);
  setenv("WEBKIT_DISABLE_DMABUF_RENDERER", "1", 1);
  setenv("WEBKIT_DISABLE_COMPOSITING_MODE", "1", 1);
  std::string panel = "https://app.tovik.localhost/app/typing?standalone=1&sv=2.5.0.18";

  std::vector<double> floor_map, floor_mem, splash_map, main_shown, app_mem;
  for (int i = 0; i < runs; ++i) {
    // Alternate, so that both see the same state of the machine's caches.
    Run f = measure(display, {floor, "file://" + floor_page}, 1, std::chrono::milliseconds(2500));
    Run a = measure(display, {program, panel}, 2, std::chrono::milliseconds(1000));
    if (f.maps.size() < 1 || a.maps.size() < 2) {
      std::fprintf(stderr, "startup_bench: run %d saw %zu floor and %zu program windows\n", i, f.maps.size(),
                   a.maps.size());
      continue;
    }
    floor_map.push_back(f.maps[0].ms);
    floor_mem.push_back(f.vm_hwm_kb / 1024.0);
    splash_map.push_back(a.maps[0].ms);
    main_shown.push_back(a.maps[1].ms);
    app_mem.push_back(a.vm_hwm_kb / 1024.0);
    std::printf("run %d: floor map %.0f ms (%dx%d), %.1f MB; splash map %.0f ms (%dx%d), main shown %.0f ms (%dx%d), %.1f MB\n",
                i, f.maps[0].ms, f.maps[0].width, f.maps[0].height, floor_mem.back(), a.maps[0].ms,
                a.maps[0].width, a.maps[0].height, a.maps[1].ms, a.maps[1].width, a.maps[1].height, app_mem.back());
  }
  server.stop();
  serving.join();
  std::remove(floor_page.c_str());
  XCloseDisplay(display);

  double fm = median(floor_map), sm = median(splash_map), ms = median(main_shown);
  double fmem = median(floor_mem), amem = median(app_mem);
  std::printf("\nmedians over %zu runs\n", floor_map.size());
  std::printf("floor: window mapped %.0f ms, peak memory %.1f MB\n", fm, fmem);
  std::printf("tovik-typing: splash mapped %.0f ms, main shown %.0f ms, peak memory %.1f MB\n", sm, ms, amem);
  std::printf("splash map / floor map = %.2f (goal <= 1.15); memory over floor = %+.1f MB (goal <= 15)\n", sm / fm,
              amem - fmem);
  return floor_map.empty() ? 1 : 0;
}
