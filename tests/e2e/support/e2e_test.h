// The fixture of the end-to-end tests: the shared stand-in of the service
// (the test is skipped, with the reason, when it cannot serve), sessions and
// programs owned by the test and ended after it, and on failure (or with
// TOVIK_E2E_VERBOSE=1) the captured output of every program the test started.
//
//   class MyTest : public tovik::e2e::E2eTest {};
//   TEST_F(MyTest, Something) {
//     auto* session = new_session("something");
//     ASSERT_TRUE(session->store_record(R"({...})"));
//     auto* program = start(*session, {.args = {page_url("typing")}});
//     ASSERT_TRUE(program->wait_for_stderr(exact_line("[tovik-signin] start: off"), 20s));
//     auto reports = service().wait_for_reports(..., 1, 20s);
//   }
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/support/child_process.h"
#include "tests/e2e/support/program.h"
#include "tests/e2e/support/session.h"
#include "tests/e2e/support/stand_in.h"
#include "tests/fake-service/fake_service.h"

namespace tovik::e2e {

class E2eTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  fake::FakeService& service() { return *service_; }
  // A new session, or nothing (with the test failed) when it cannot start.
  Session* new_session(std::string_view name = "session");
  // The program started in `session`; nothing (with the test failed) when it
  // cannot start. Ended when the test ends.
  ChildProcess* start(const Session& session, ProgramOptions options = {});

 private:
  fake::FakeService* service_ = nullptr;
  std::vector<std::unique_ptr<ChildProcess>> programs_;
  std::vector<std::unique_ptr<Session>> sessions_;
};

// A text no other test or scenario uses ("<prefix>-<pid>-<counter>-<random>"),
// for tokens and tickets that tell one scenario's requests from another's.
std::string unique_text(std::string_view prefix);

// Reports of the page named `page` (the "page" member) whose "href" contains
// `href_part`.
std::function<bool(const fake::Report&)> page_report(std::string page, std::string href_part = {});
// Reports whose "href" is exactly `href`, of the page named `page` when given.
std::function<bool(const fake::Report&)> report_at(std::string href, std::string page = {});

}  // namespace tovik::e2e
