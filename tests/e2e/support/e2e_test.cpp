#include "tests/e2e/support/e2e_test.h"

#include "tests/harness/loopback_https.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <random>

namespace tovik::e2e {

void E2eTest::SetUp() {
  service_ = stand_in();
  if (service_ == nullptr) {
    TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS("no stand-in of the service: " << stand_in_problem());
  }
}

void E2eTest::TearDown() {
  // TOVIK_E2E_VERBOSE=1 shows every program's output, also when all passed.
  const char* verbose = std::getenv("TOVIK_E2E_VERBOSE");
  const bool failed = HasFailure() || (verbose != nullptr && std::string_view(verbose) == "1");
  // Programs end before the sessions whose bus and folders they use. The transcript is taken after
  // terminate(), so it includes what was written while shutting down.
  for (auto& program : programs_) {
    program->terminate();
    if (failed) std::fprintf(stderr, "%s\n", program->transcript().c_str());
  }
  programs_.clear();
  sessions_.clear();
}

Session* E2eTest::new_session(std::string_view name) {
  auto session = Session::create(name);
  if (!session) {
    ADD_FAILURE() << "cannot start a session: " << session.error();
    return nullptr;
  }
  sessions_.push_back(std::move(session).value());
  // The vector holds unique_ptrs, so this pointer stays good when a later session makes the vector
  // grow.
  return sessions_.back().get();
}

ChildProcess* E2eTest::start(const Session& session, ProgramOptions options) {
  auto program = start_program(session, std::move(options));
  if (!program) {
    ADD_FAILURE() << "cannot start the program: " << program.error();
    return nullptr;
  }
  programs_.push_back(std::move(program).value());
  return programs_.back().get();
}

// The counter separates calls, the pid separates processes running side by side, and the salt
// helps when a pid comes round again. The third call with "flood" in process 412 and a salt of
// 81234567 gives "flood-412-3-34567".
std::string unique_text(std::string_view prefix) {
  static std::atomic<int> counter{0};
  static const unsigned long long salt = std::random_device{}();
  return std::string(prefix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
         std::to_string(salt % 100000);
}

std::function<bool(const fake::Report&)> page_report(std::string page, std::string href_part) {
  return [page = std::move(page), href_part = std::move(href_part)](const fake::Report& report) {
    // The object check comes first because value() throws on any other kind of JSON.
    if (!report.body.is_object() || report.body.value("page", "") != page) return false;
    return href_part.empty() || report.body.value("href", "").find(href_part) != std::string::npos;
  };
}

std::function<bool(const fake::Report&)> report_at(std::string href, std::string page) {
  return [href = std::move(href), page = std::move(page)](const fake::Report& report) {
    if (!report.body.is_object() || report.body.value("href", "") != href) return false;
    return page.empty() || report.body.value("page", "") == page;
  };
}

}  // namespace tovik::e2e
