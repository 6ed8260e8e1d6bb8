// The remote-desktop commands in the typing build: its built-in panel address
// is not the remote-desktop panel's, so through the page API all four refuse
// (a password call without its argument fails on that first) and nothing is
// run: neither systemctl nor pkexec, which are fakes that record any call.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/env.h"
#include "shared-signin/src/url/handoff.h"
#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class RemoteCommands : public E2eTest {};

TEST_F(RemoteCommands, TheTypingBuildRefusesAllFour) {
  auto* session = new_session("remote");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("remote");
  const auto bin = session->root() / "remote-bin";
  std::filesystem::create_directories(bin);
  const auto fake = std::filesystem::path(TOVIK_SOURCE_DIR) / "src/remote/tests/fakes/recording-tool";
  for (const char* tool : {"systemctl", "pkexec"}) std::filesystem::create_symlink(fake, bin / tool);
  const auto log = session->root() / "remote-calls.log";

  const json calls = json::array({call("tovik_rd_set_password"), call("tovik_rd_info"), call("tovik_rd_start"),
                                  call("tovik_rd_new_password"),
                                  call("tovik_rd_set_password", {{"password", "long enough"}})});
  const std::string url =
      service_base() + "/app/main-probe?calls=" + signin::percent_encode(calls.dump()) + "&manual=1&m=" + mark;
  auto* program = start(*session, {.args = {url},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"},
                                           {"PATH", bin.string() + ":" + base::env_bytes("PATH").value_or("/usr/bin:/bin")},
                                           {"TOVIK_FAKE_LOG", log.string()}}});
  ASSERT_TRUE(program);

  auto reports = service().wait_for_reports(page_report("main-probe", mark), 1, 30s);
  ASSERT_EQ(reports.size(), 1u);
  const json refused = failed("not the remote-desktop app");
  EXPECT_EQ(reports.front().body.value("results", json()),
            json::array({failed("invalid args `password` for command `tovik_rd_set_password`: "
                                "command tovik_rd_set_password missing required key password"),
                         refused, refused, refused, refused}));
  EXPECT_FALSE(std::filesystem::exists(log));
}

}  // namespace
}  // namespace tovik::e2e
