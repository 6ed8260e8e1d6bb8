// tovik-fake-service: the local stand-in of the family service as a program of
// its own, for the demo and for trying pages by hand.
//   tovik-fake-service [--pki DIR] [--pages DIR] [--port N]
// DIR defaults: $TOVIK_TEST_PKI_DIR and the pages folder of the source tree.
// Serves until SIGINT or SIGTERM; prints one line per request (method, host
// and path only: queries and bodies carry tickets and tokens).
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/fake-service/fake_service.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;

void on_signal(int) { g_stop = 1; }

int usage() {
  std::fprintf(stderr, "usage: tovik-fake-service [--pki DIR] [--pages DIR] [--port N]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  tovik::fake::FakeService::Options options;
  if (const char* pki = std::getenv("TOVIK_TEST_PKI_DIR")) options.pki_dir = pki;
  options.pages_dir = TOVIK_FAKE_SERVICE_PAGES;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--pki") {
      options.pki_dir = value;
    } else if (arg == "--pages") {
      options.pages_dir = value;
    } else if (arg == "--port") {
      options.port = std::atoi(value.c_str());
    } else {
      return usage();
    }
  }
  if (options.pki_dir.empty()) return usage();

  auto service = tovik::fake::FakeService::start(options);
  if (!service) {
    std::fprintf(stderr, "tovik-fake-service: %s\n", service.error().c_str());
    return 1;
  }
  std::signal(SIGINT, on_signal);
  std::signal(SIGTERM, on_signal);
  std::printf("tovik-fake-service: serving https on %s:%d\n", options.address.c_str(), (*service)->port());
  std::fflush(stdout);
  std::size_t shown = 0;
  while (!g_stop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto requests = (*service)->requests();
    for (; shown < requests.size(); ++shown) {
      const auto& request = requests[shown];
      std::printf("%s %s%s\n", request.method.c_str(), request.host.c_str(), request.path.c_str());
    }
    std::fflush(stdout);
  }
  return 0;
}
