// The gate and app-ready commands through real page calls: the own panel page
// may show the main window early and say it is ready; pages on the service's
// other hosts are refused; granted names without a command are not found and
// unreadable arguments come back with the shell's texts.
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared-signin/src/url/handoff.h"
#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"
#include "tests/e2e/support/x_windows.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

class MainCommands : public E2eTest {};

// The probe page's address on `origin`, running `calls` ([command, args]
// pairs) and then the rest of the query.
std::string probe(std::string_view origin, const json& calls, std::string_view more = {}) {
  std::string url = std::string(origin) + "/app/main-probe?calls=" + signin::percent_encode(calls.dump());
  if (!more.empty()) url += "&" + std::string(more);
  return url;
}

json results_of(const std::vector<fake::Report>& reports) {
  return reports.empty() ? json() : reports.front().body.value("results", json());
}

const json kNull = ok(nullptr);

TEST_F(MainCommands, OwnPageShowsTheMainWindowEarlyAndSaysItIsReady) {
  auto* session = new_session("gate");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("gate");
  // Extra keys are ignored; the page opts out of the automatic ready call and
  // says it is ready when the test lets it.
  const json calls = json::array({call("tovik_gate_open"), call("tovik_gate_show", {{"extra", 1}})});
  // The fragment's quote and backslash reach the page's globals unchanged.
  const std::string start_url = probe(service_base(), calls, "manual=1&ready_on=" + mark + "&m=" + mark) + "#q=\"x\\y";
  auto* program = start(*session, {.args = {start_url},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}, {"LC_ALL", {}}, {"LC_MESSAGES", "de_DE.UTF-8"}}});
  ASSERT_TRUE(program);

  auto reports = service().wait_for_reports(page_report("main-probe", mark), 1, 20s);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(results_of(reports), json::array({kNull, kNull}));
  EXPECT_EQ(reports.front().body.value("panel_url", ""), start_url);
  EXPECT_EQ(reports.front().body.value("boot_lang", ""), "de");

  // Shown behind the splash, which stays: the gate neither closes it nor
  // marks the page ready.
  auto windows = wait_for_windows(
      program->pid(), [](const ShownWindows& shown) { return has_window_sized(shown, 1280, 800); }, 5s);
  EXPECT_TRUE(has_window_sized(windows, 1280, 800));
  EXPECT_TRUE(has_window_sized(windows, 640, 400));

  // Past the watchdog's first look, and before the page's own ready call:
  // the watchdog goes on waiting.
  std::this_thread::sleep_for(2500ms);
  EXPECT_TRUE(program->stderr_matching(containing("splash: closed after")).empty());
  EXPECT_TRUE(has_window_sized(viewable_windows_of(program->pid()), 640, 400));
  service().script("/app/main-signal", fake::Reply{.status = 200, .body = "{}"}, fake::param_is("m", mark));

  auto ready = service().wait_for_reports(
      [&](const fake::Report& r) { return page_report("main-probe", mark)(r) && r.body.value("event", "") == "ready"; },
      1, 20s);
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready.front().body.value("result", json()), kNull);
  auto line = program->wait_for_stderr(std::regex(R"(^splash: closed after [0-9]+ ms \(page ready\)$)"), 10s);
  EXPECT_TRUE(line);
}

TEST_F(MainCommands, PagesOnOtherHostsOfTheServiceAreNotTheAppsOwn) {
  auto* session = new_session("foreign");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("foreign");
  const json calls = json::array({call("tovik_gate_open"), call("tovik_gate_show"), call("tovik_app_ready")});
  const std::string globe = probe("https://globe.tovik.localhost", calls, "manual=1&m=" + mark);
  const std::string other =
      probe("https://other.tovik.localhost", calls, "manual=1&m=" + mark + "&go=" + signin::percent_encode(globe));
  auto* program = start(*session, {.args = {probe(service_base(), json::array(),
                                                  "manual=1&go=" + signin::percent_encode(other))},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  const json refused = json::array({failed("gate: not the application's own page"),
                                    failed("gate: not the application's own page"),
                                    failed("ready: not the application's own page")});
  for (const char* host : {"other.tovik.localhost", "globe.tovik.localhost"}) {
    auto reports = service().wait_for_reports(
        [&](const fake::Report& r) { return page_report("main-probe", mark)(r) && r.host == host; }, 1, 20s);
    ASSERT_EQ(reports.size(), 1u) << host;
    EXPECT_EQ(results_of(reports), refused) << host;
  }
  // Nothing was shown early.
  auto windows = viewable_windows_of(program->pid());
  EXPECT_FALSE(has_window_sized(windows, 1280, 800));
}

TEST_F(MainCommands, UnknownNamesAndArgumentErrorsReachThePage) {
  auto* session = new_session("not-found");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("not-found");
  const json calls = json::array({call("fenu_devtools"), call("fenu_private_window"),
                                  call("fenu_set_options", {{"a", 1}}), call("TOVIK_APP_READY"),
                                  call("tts_speak", {{"lang", "fa"}}), call("tts_speak", {{"text", "a"}, {"lang", 5}})});
  auto* program = start(*session, {.args = {probe(service_base(), calls, "manual=1&m=" + mark)},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);
  auto reports = service().wait_for_reports(page_report("main-probe", mark), 1, 20s);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(results_of(reports),
            json::array({failed("Command fenu_devtools not found"), failed("Command fenu_private_window not found"),
                         failed("Command fenu_set_options not found"),
                         // No grant holds this spelling, so the access check stops it first.
                         failed("Command TOVIK_APP_READY not allowed by ACL"),
                         failed("invalid args `text` for command `tts_speak`: command tts_speak missing required key text"),
                         failed("invalid args `lang` for command `tts_speak`: invalid type: integer `5`, expected a string")}));
}

}  // namespace
}  // namespace tovik::e2e
