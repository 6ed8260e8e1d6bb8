/*
 * Starts one fake service on the first request and hands the same instance to later callers. A
 * gtest environment, registered during static initialisation, destroys that instance in its
 * TearDown. One mutex guards the instance, the problem text and the flag that marks the attempt as
 * made.
 */
#include "tests/e2e/support/stand_in.h"

#include <cstdlib>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

namespace tovik::e2e {
namespace {

std::mutex g_mutex;
std::unique_ptr<fake::FakeService> g_service;
std::string g_problem;
bool g_tried = false;

// Stops the stand-in after the last test, while the test program still runs
// normally.
class StandInEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    std::lock_guard lock(g_mutex);
    g_service.reset();
  }
};
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new StandInEnvironment);

}  // namespace

fake::FakeService* stand_in() {
  std::lock_guard lock(g_mutex);
  if (!g_tried) {
    // Set before the attempt, so a failed start is not repeated: later calls return null and
    // g_problem keeps the first reason.
    g_tried = true;
    const char* pki = std::getenv("TOVIK_TEST_PKI_DIR");
    if (pki == nullptr || *pki == '\0') {
      g_problem = "TOVIK_TEST_PKI_DIR is not set";
    } else {
      auto started = fake::FakeService::start({.pki_dir = pki, .pages_dir = TOVIK_FAKE_SERVICE_PAGES});
      if (started) {
        g_service = std::move(started).value();
      } else {
        g_problem = started.error() + " (the end-to-end tests serve https on 127.0.0.1:443, which needs root "
                                      "or CAP_NET_BIND_SERVICE and a free port)";
      }
    }
  }
  return g_service.get();
}

const std::string& stand_in_problem() {
  std::lock_guard lock(g_mutex);
  return g_problem;
}

}  // namespace tovik::e2e
