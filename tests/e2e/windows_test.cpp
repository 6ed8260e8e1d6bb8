// Window control, further windows, second copies and the launcher scope
// guard through real page calls: sizes as the page sees them, the requests a
// window sends to the (absent) window manager, which windows may call
// commands, labels that bring a window forward instead of building one, the
// second copy's command line, and the guard's bounces.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "shared-signin/src/url/handoff.h"
#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"
#include "tests/e2e/support/wm_requests.h"
#include "tests/e2e/support/x_windows.h"

namespace tovik::e2e {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Adds nothing to E2eTest. Each test gives its pages unique marks and looks up their reports by
// mark, so a report from another page or window does not count as the one awaited.
class Windows : public E2eTest {};

// The entry a step leaves in a probe's results when its command succeeds and returns nothing.
const json kNull = ok(nullptr);

// The windows probe on `origin` with mark `m`, running `steps`, then the rest
// of the query.
std::string probe(std::string_view origin, std::string_view mark, const json& steps, std::string_view more = {}) {
  // The steps are JSON, full of quotes, brackets and, in some tests, whole addresses with their
  // own query, so they are percent-encoded to stay one value. A probe address nested in another
  // probe's steps is therefore encoded once more at each level.
  std::string url = std::string(origin) + "/app/windows-probe?m=" + std::string(mark) +
                    "&steps=" + signin::percent_encode(steps.dump());
  // `more` goes in as it stands, so callers encode the values inside it themselves, as the `go=`
  // and `frame=` users below do.
  if (!more.empty()) url += "&" + std::string(more);
  return url;
}

// Matches one event of one probe page. The page check runs first, so reports from other pages are
// turned down before their "m" and "event" are read.
std::function<bool(const fake::Report&)> probe_event(std::string mark, std::string event) {
  return [mark = std::move(mark), event = std::move(event)](const fake::Report& r) {
    return page_report("windows-probe")(r) && r.body.value("m", "") == mark && r.body.value("event", "") == event;
  };
}

// The results the probe with `mark` reported, or null after `timeout`.
json results_of(fake::FakeService& service, const std::string& mark, std::chrono::milliseconds timeout = 30s) {
  // One match is enough and the oldest is taken. A timeout gives a null json, which equals none of
  // the arrays the tests compare with, so a page that never finishes shows up as a failed
  // expectation and not as a crash on front().
  auto reports = service.wait_for_reports(probe_event(mark, "results"), 1, timeout);
  return reports.empty() ? json() : reports.front().body.value("results", json());
}

// The list of pairs a caller writes becomes a JSON object, so {{"op", "front"}} arrives as {"op":
// "front"}.
json window_ctl(json args) { return call("tovik_window_ctl", std::move(args)); }
// What an "until_inner" step reports once the page has seen that size, such as {"inner": [320,
// 240]}.
json inner_size(int width, int height) { return json{{"inner", {width, height}}}; }

// With `present` false the condition holds when no shown window has the title. That is also true
// before the window has appeared, so a test that waits for a window to go must first know that it
// was there.
std::function<bool(const ShownWindows&)> titled(std::string title, bool present = true) {
  return [title = std::move(title), present](const ShownWindows& shown) {
    bool found = false;
    for (const auto& w : shown) found = found || w.title == title;
    return found == present;
  };
}

// Returns every match and not just the first, so a test can also prove that a title is shown
// exactly once or not at all.
std::vector<ShownWindow> with_title(const ShownWindows& shown, const std::string& title) {
  std::vector<ShownWindow> found;
  for (const auto& w : shown)
    if (w.title == title) found.push_back(w);
  return found;
}

// The error a page gets when its window's label holds no grant for the command. It differs from
// the command's own errors, so a test can tell a refused call from one that reached the command.
const std::string kNotAllowed = "Command tovik_window_ctl not allowed by ACL";

TEST_F(Windows, WindowControlSizesTheCallersInnerAreaAndLeavesFullscreenAndMaximizedFirst) {
  auto* session = new_session("size");
  ASSERT_TRUE(session);
  // Started before the program, so that no state request the window sends can come before the
  // recording.
  auto recorder = WmStateRecorder::start();
  ASSERT_TRUE(recorder) << recorder.error();
  const std::string mark = unique_text("size"), battle = unique_text("battle");
  const std::string title = "sized-" + battle;
  // Each "size" is followed by a wait for the inner size the page should see. 100 by 100 ends at
  // 320 by 240, the smallest size; a null width and a missing height give 1280 by 800; 700.4
  // becomes 700. Fullscreen and maximize come just before the last valid "size", which must leave
  // both. The last four calls are malformed and must change nothing.
  const json battle_steps = json::array({
      window_ctl({{"op", "size"}, {"width", 100}, {"height", 100}}),
      json::array({"until_inner", 320, 240}),
      window_ctl({{"op", "size"}, {"width", nullptr}}),
      json::array({"until_inner", 1280, 800}),
      window_ctl({{"op", "fullscreen"}}),
      window_ctl({{"op", "maximize"}}),
      window_ctl({{"op", "size"}, {"width", 700.4}, {"height", 500}}),
      json::array({"until_inner", 700, 500}),
      window_ctl({{"op", "Size"}}),
      window_ctl({{"op", ""}}),
      window_ctl({{"width", 1}}),
      window_ctl({{"op", "size"}, {"width", "wide"}}),
  });
  // The main page only opens the window under test. The "tovik-battle-" label is what lets that
  // window's page call the window command, and the unique title is how the test finds the window
  // on the display.
  const json main_steps = json::array({call(
      "tovik_open_window",
      {{"url", probe(service_base(), battle, battle_steps)}, {"label", "tovik-battle-" + battle}, {"title", title}})});
  auto* program = start(*session, {.args = {probe(service_base(), mark, main_steps)},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  EXPECT_EQ(results_of(service(), mark), json::array({kNull}));
  // Twelve results for twelve steps, in order. An op is matched by exact case, so "Size" is
  // unknown, just like the empty string, while a missing op or a width of the wrong type fails
  // earlier, when the arguments are read.
  EXPECT_EQ(results_of(service(), battle),
            json::array({kNull, inner_size(320, 240), kNull, inner_size(1280, 800), kNull, kNull, kNull,
                         inner_size(700, 500), failed("tovik_window_ctl: unknown op"),
                         failed("tovik_window_ctl: unknown op"),
                         failed("invalid args `op` for command `tovik_window_ctl`: command tovik_window_ctl "
                                "missing required key op"),
                         failed("invalid args `width` for command `tovik_window_ctl`: invalid type: string "
                                "\"wide\", expected f64")}));

  // Without a window manager the states never take effect; what the window
  // asked for shows that each "size" left fullscreen and maximized first.
  auto shown = wait_for_windows(program->pid(), titled(title), 5s);
  auto sized = with_title(shown, title);
  // Stops the test here if the window is missing or doubled, since front() below needs an element.
  ASSERT_EQ(sized.size(), 1u);
  EXPECT_EQ(sized.front().width, 700);
  EXPECT_EQ(sized.front().height, 500);
  std::vector<std::string> asked;
  // Turns each recorded request into one line of text, the action and then its states, such as
  // "add _NET_WM_STATE_FULLSCREEN", so that the whole sequence can be compared at once and in
  // order.
  for (const auto& r : (*recorder)->requests_of(sized.front().id)) {
    // Other states (GTK's own "hidden" when it maps a window) do not matter.
    const bool sizing = std::any_of(r.states.begin(), r.states.end(), [](const std::string& s) {
      // The prefix covers both the _VERT and the _HORZ state, which the window asks for together
      // in one request.
      return s == "_NET_WM_STATE_FULLSCREEN" || s.starts_with("_NET_WM_STATE_MAXIMIZED");
    });
    if (!sizing) continue;
    std::string line = r.action;
    for (const auto& state : r.states) line += " " + state;
    asked.push_back(line);
  }
  const std::string leave_fullscreen = "remove _NET_WM_STATE_FULLSCREEN";
  const std::string leave_maximized = "remove _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ";
  // The first two sizes each send the pair of removals although neither state was set. Then come
  // the two additions, and the third valid size sends the pair again. That makes eight requests;
  // the refused calls after it add none.
  EXPECT_EQ(asked, (std::vector<std::string>{leave_fullscreen, leave_maximized, leave_fullscreen, leave_maximized,
                                             "add _NET_WM_STATE_FULLSCREEN",
                                             "add _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ",
                                             leave_fullscreen, leave_maximized}));
}

TEST_F(Windows, FrontShowsAHiddenWindowCloseEndsOnlyTheCallerAndUngrantedLabelsAreRefused) {
  auto* session = new_session("front");
  ASSERT_TRUE(session);
  // One mark for each probe page, so that the results of the four windows can be told apart.
  const std::string mark = unique_text("front"), game = unique_text("game"), closing = unique_text("close"),
                    splash = unique_text("splash");
  const std::string closing_title = "close-" + closing;
  // Used for two windows, the one opened without a label and the one labelled "splash"; both must
  // be refused.
  const json refused_steps = json::array({window_ctl({{"op", "front"}})});
  // The main window loads hidden; the page brings it forward itself, opens
  // its further windows, says it is ready and, once the splash has gone,
  // opens a window under the splash's label.
  const json main_steps = json::array({
      json::array({"sleep", 300}),
      window_ctl({{"op", "front"}}),
      call("tovik_open_window", {{"url", probe(service_base(), game, refused_steps)}}),
      call("tovik_open_window", {{"url", probe(service_base(), closing, json::array({json::array({"sleep", 1500}),
                                                                                    window_ctl({{"op", "close"}})}))},
                                 {"label", "tovik-battle-" + closing},
                                 {"title", closing_title}}),
      call("tovik_app_ready"),
      json::array({"until_signal"}),
      call("tovik_open_window", {{"url", probe(service_base(), splash, refused_steps)}, {"label", "splash"}}),
  });
  // With "manual=1" the page does not announce itself as ready, so the steps decide when the main
  // window shows and when the splash may go.
  auto* program = start(*session, {.args = {probe(service_base(), mark, main_steps, "manual=1")},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  // Shown long before the watchdog's time limit, next to the splash.
  auto windows = wait_for_windows(
      program->pid(), [](const ShownWindows& w) { return has_window_sized(w, 1280, 800); }, 10s);
  // Both sizes are checked on the same list of windows: the main window at 1280 by 800 has to be
  // on the display while the 640 by 400 splash is still there.
  EXPECT_TRUE(has_window_sized(windows, 1280, 800));
  EXPECT_TRUE(has_window_sized(windows, 640, 400));

  // The default label holds no grant.
  EXPECT_EQ(results_of(service(), game), json::array({failed(kNotAllowed)}));

  // The closing window appears, then goes; the main window stays and the
  // program runs on.
  ASSERT_EQ(service().wait_for_reports(probe_event(closing, "landed"), 1, 20s).size(), 1u);
  // The wait for the "landed" report above comes first, because a title that has not appeared yet
  // would satisfy this condition as well.
  windows = wait_for_windows(program->pid(), titled(closing_title, false), 10s);
  EXPECT_TRUE(titled(closing_title, false)(windows));
  EXPECT_TRUE(has_window_sized(windows, 1280, 800));
  // A zero timeout only asks whether the program has ended, without waiting for it.
  EXPECT_FALSE(program->wait_exit(0ms));

  ASSERT_TRUE(program->wait_for_stderr(containing("splash: closed after"), 10s));
  // The page stays in its "until_signal" step until this reply is scripted. Scripting it after the
  // splash's closing line on stderr makes sure that the label "splash" is free when the last
  // window is opened. The match on "m" limits the reply to this test's page.
  service().script("/app/main-signal", fake::Reply{.status = 200, .body = "{}"}, fake::param_is("m", mark));
  // Seven results for seven steps. The last null says only that the window was opened; what its
  // own page may do is checked through that page's results.
  EXPECT_EQ(results_of(service(), mark),
            json::array({json{{"slept", 300}}, kNull, kNull, kNull, kNull, json{{"signal", true}}, kNull}));
  // A window under the label "splash" once the splash has gone is built, and
  // holds no grant either.
  EXPECT_EQ(results_of(service(), splash), json::array({failed(kNotAllowed)}));
}

TEST_F(Windows, ALabelThatIsTakenBringsItsWindowForwardAndOnlyGrantedLabelsCallCommands) {
  auto* session = new_session("labels");
  ASSERT_TRUE(session);
  // The second and the "main" address carry marks of their own, so a page that loaded by mistake
  // would be noticed by its "landed" report.
  const std::string mark = unique_text("labels"), first = unique_text("first"), second = unique_text("second"),
                    main_again = unique_text("main");
  const std::string label = "tovik-battle-" + first, title = "first-" + first;
  // The first page calls an op that does not exist: the answer "unknown op" proves that the call
  // passed the grant check, and it moves no window. The sleep gives the first window time to exist
  // before its label is asked for again. The label with " !" added counts as the same label, so
  // the 900 by 600 request must bring the first window forward and leave its size and title as
  // they are.
  const json main_steps = json::array({
      call("tovik_open_window", {{"url", probe(service_base(), first, json::array({window_ctl({{"op", "bogus"}})}))},
                                 {"label", label},
                                 {"width", 700},
                                 {"height", 500},
                                 {"title", title}}),
      json::array({"sleep", 1500}),
      call("tovik_open_window", {{"url", probe(service_base(), second, json::array())},
                                 {"label", label + " !"},
                                 {"width", 900},
                                 {"height", 600},
                                 {"title", "second"}}),
      // The hidden main window is found by its label and shown.
      call("tovik_open_window", {{"url", probe(service_base(), main_again, json::array())}, {"label", "main"}}),
      call("tovik_open_window", {{"url", "http://app.tovik.localhost/app/windows-probe"}}),
      call("tovik_open_window", {{"url", "https://other.tovik.localhost/app/windows-probe"}}),
      call("tovik_open_window", {{"url", "/app/windows-probe"}}),
      call("tovik_open_window", {}),
      call("tovik_open_app_window", {{"url", "http://app.tovik.localhost/"}}),
      call("tovik_open_app_window", {{"url", "app.tovik.localhost/app/typing"}}),
  });
  auto* program = start(*session, {.args = {probe(service_base(), mark, main_steps, "manual=1")},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  // Ten results for ten steps. Bringing a window forward answers null, just as building one does,
  // so the nulls alone do not prove which happened; the window checks below do. Plain http on the
  // right host and https on another host are both refused as foreign, while an address without a
  // scheme is a bad address. The two commands word the same refusal differently.
  EXPECT_EQ(results_of(service(), mark),
            json::array({kNull, json{{"slept", 1500}}, kNull, kNull, failed("tovik_open_window: foreign host refused"),
                         failed("tovik_open_window: foreign host refused"), failed("tovik_open_window: bad address"),
                         failed("invalid args `url` for command `tovik_open_window`: command tovik_open_window "
                                "missing required key url"),
                         failed("foreign host refused"), failed("bad address")}));
  // A battle window's page reaches the command.
  EXPECT_EQ(results_of(service(), first), json::array({failed("tovik_window_ctl: unknown op")}));

  auto windows = wait_for_windows(
      program->pid(), [](const ShownWindows& w) { return has_window_sized(w, 1280, 800); }, 10s);
  EXPECT_TRUE(has_window_sized(windows, 1280, 800)) << "the main window was not shown";
  // Neither the second nor the "main" request built a window.
  std::this_thread::sleep_for(2s);
  // A page that loads reports "landed", so after the pause above an empty list means that neither
  // address was loaded in a window.
  EXPECT_TRUE(service().reports(probe_event(second, "landed")).empty());
  EXPECT_TRUE(service().reports(probe_event(main_again, "landed")).empty());
  // Reads the windows afresh, because the earlier list was taken before the pause and could lack a
  // window that was built late.
  windows = viewable_windows_of(program->pid());
  const auto firsts = with_title(windows, title);
  // Exactly one window with the first title, still at its own 700 by 500, shows that the second
  // request neither built a twin nor resized the first.
  ASSERT_EQ(firsts.size(), 1u);
  EXPECT_EQ(firsts.front().width, 700);
  EXPECT_EQ(firsts.front().height, 500);
  EXPECT_FALSE(has_window_sized(windows, 900, 600));
  EXPECT_TRUE(with_title(windows, "second").empty());
}

// Splits the /proc files whose entries each end in a NUL: "a\0b\0" gives "a" and "b". A file that
// cannot be opened gives an empty list, which the process search below relies on.
std::vector<std::string> nul_separated(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::vector<std::string> parts;
  std::string part;
  for (char c : text.str()) {
    // An entry is stored when its NUL is met, so two NULs in a row keep an empty argument, and
    // text after the last NUL is dropped.
    if (c == '\0') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  return parts;
}

// The processes whose command line ends with `last`.
std::vector<pid_t> processes_with_last_argument(const std::string& last) {
  std::vector<pid_t> found;
  // With an error code the iterator starts at its end if /proc cannot be opened, and the search
  // finds nothing instead of throwing.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename();
    // Process folders are named by digits alone: "1234" passes, "self" is skipped. This also keeps
    // text that is not a number away from std::stoi below.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    auto args = nul_separated(entry.path() / "cmdline");
    // The list is empty for kernel threads and for a process that ended during the search, so it
    // is checked before back(). The comparison is of the whole argument: a process whose address
    // merely contains the wanted one does not match.
    if (!args.empty() && args.back() == last) found.push_back(std::stoi(name));
  }
  return found;
}

TEST_F(Windows, ASecondCopyGetsTheNormalisedAddressAsItsOnlyArgument) {
  auto* session = new_session("copy");
  ASSERT_TRUE(session);
  const std::string mark = unique_text("copy");
  // Scheme and host are in mixed case and the path is missing, so the address has to change on its
  // way to the copy. The mark in the query makes the copy's argument unique among all running
  // processes.
  const json main_steps =
      json::array({call("tovik_open_app_window", {{"url", "HTTPS://App.Tovik.LOCALHOST?copy=" + mark}})});
  // The extra variable means nothing to the test but its presence: finding it in the copy shows
  // that the environment was handed on.
  auto* program = start(*session, {.args = {probe(service_base(), mark, main_steps, "manual=1")},
                                   .env = {{"TOVIK_SHARED_SIGNIN", "0"}, {"TOVIK_E2E_COPY_MARK", mark}}});
  ASSERT_TRUE(program);
  EXPECT_EQ(results_of(service(), mark), json::array({kNull}));

  // Scheme and host in lower case and "/" as the path, with the query untouched.
  const std::string normalised = "https://app.tovik.localhost/?copy=" + mark;
  std::vector<pid_t> copies;
  // Looks up to 50 times, 100 ms apart, so about five seconds, since the command can answer before
  // the new process shows its own command line.
  for (int i = 0; i < 50 && copies.empty(); ++i) {
    copies = processes_with_last_argument(normalised);
    if (copies.empty()) std::this_thread::sleep_for(100ms);
  }
  ASSERT_EQ(copies.size(), 1u);
  const pid_t copy = copies.front();
  const std::filesystem::path proc = "/proc/" + std::to_string(copy);
  const auto args = nul_separated(proc / "cmdline");
  // The program and the address, and nothing else: options of the first copy must not be passed
  // along.
  ASSERT_EQ(args.size(), 2u);
  const std::filesystem::path first = "/proc/" + std::to_string(program->pid());
  // The copy is started by the resolved path of the running executable, whatever path the first
  // one was started with.
  EXPECT_EQ(args.front(), std::filesystem::read_symlink(first / "exe").string());
  EXPECT_EQ(std::filesystem::read_symlink(proc / "exe"), std::filesystem::read_symlink(first / "exe"));
  // A relative path means the same file in both copies only if they share the working directory.
  EXPECT_EQ(std::filesystem::read_symlink(proc / "cwd"), std::filesystem::read_symlink(first / "cwd"));
  const auto env = nul_separated(proc / "environ");
  // /proc shows the environment a process was started with, so a variable found here was already
  // set when the copy began.
  EXPECT_NE(std::find(env.begin(), env.end(), "TOVIK_E2E_COPY_MARK=" + mark), env.end());
  EXPECT_NE(std::find(env.begin(), env.end(), "WEBKIT_DISABLE_DMABUF_RENDERER=1"), env.end());
  // The test did not start this process itself, so it ends it here by its id. A result of 0 also
  // shows that the process still existed.
  EXPECT_EQ(::kill(copy, SIGTERM), 0);
}

// The launcher page, served at the host's root on every host.
void serve_launcher(fake::FakeService& service) {
  // Read from the source tree when the test runs, so the page on disk is the one served.
  std::ifstream in(std::string(TOVIK_SOURCE_DIR) + "/tests/fake-service/pages/launcher.html");
  std::stringstream html;
  html << in.rdbuf();
  // A rule is matched by path alone, without host or query, so "/?landing=..." on one host and
  // "/?host=..." on another both get this page.
  service.script("/", fake::Reply{.status = 200, .body = html.str(), .content_type = "text/html; charset=utf-8"});
}

// Picks launcher reports by a piece of their address, since the launcher page carries no probe
// mark of its own.
std::function<bool(const fake::Report&)> launcher_report(std::string href_part) {
  return page_report("launcher", std::move(href_part));
}

TEST_F(Windows, TheScopeGuardBouncesLauncherLandingsThreeTimesAtMost) {
  auto* session = new_session("bounce");
  ASSERT_TRUE(session);
  serve_launcher(service());
  const std::string mark = unique_text("bounce");
  const std::string launcher = service_base() + "/?landing=" + mark;
  // The probe page moves on to its "go" address, here the launcher. It is encoded so that its own
  // "?" and "=" do not end the value.
  const std::string start_url = probe(service_base(), mark, json::array(), "manual=1&go=" + signin::percent_encode(launcher));
  auto* program = start(*session, {.args = {start_url}, .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  // The start page, then three bounces back to it; the fourth landing stays.
  auto stayed = service().wait_for_reports(launcher_report(mark), 1, 40s);
  ASSERT_EQ(stayed.size(), 1u);
  // The defaults are chosen to fail: a report without "in_frame" counts as framed, and one without
  // "guard" gives an empty string.
  EXPECT_FALSE(stayed.front().body.value("in_frame", true));
  EXPECT_EQ(stayed.front().body.value("guard", ""), "function");
  const json record = json::parse(stayed.front().body.value("bounce", "{}"), nullptr, false);
  // The record the guard keeps across page loads has counted three bounces by the time the
  // launcher is allowed to stay.
  EXPECT_EQ(record.value("n", 0), 3);
  auto landed = service().reports(probe_event(mark, "landed"));
  // One first landing and three bounces make four. The first has no bounce record yet, which the
  // null below checks; after it landing i carries n = i, so 1, 2 and 3.
  ASSERT_EQ(landed.size(), 4u);
  EXPECT_EQ(landed.front().body.value("href", ""), start_url);
  EXPECT_TRUE(landed.front().body["bounce"].is_null());
  for (std::size_t i = 1; i < landed.size(); ++i) {
    EXPECT_EQ(landed[i].body.value("href", ""), start_url);
    const json n = json::parse(landed[i].body.value("bounce", "{}"), nullptr, false);
    EXPECT_EQ(n.value("n", 0), static_cast<int>(i));
  }
  // Leaves time for a fourth bounce, which would show as a fifth landing or a second launcher
  // report.
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(service().reports(probe_event(mark, "landed")).size(), 4u);
  EXPECT_EQ(service().reports(launcher_report(mark)).size(), 1u);
}

TEST_F(Windows, TheScopeGuardLeavesKeepKeysOtherHostsAndInnerFramesAlone) {
  auto* session = new_session("alone");
  ASSERT_TRUE(session);
  serve_launcher(service());
  const std::string mark = unique_text("alone"), framed = unique_text("framed");
  // A chain of landings the guard must leave alone: the launcher with a
  // sign-in key, the launcher on another host of the service, then a page
  // that shows the launcher in an inner frame.
  const std::string with_frame =
      probe(service_base(), framed, json::array(), "manual=1&frame=" + signin::percent_encode("/?inner=" + mark));
  // The chain is built from its end, because each address carries the next one encoded in its "go"
  // value: start page, launcher with the key, launcher on the other host, framing page.
  const std::string other_host = "https://other.tovik.localhost/?host=" + mark + "&go=" + signin::percent_encode(with_frame);
  const std::string keep_key = service_base() + "/?next=%2Fapp%2Ftyping&keep=" + mark + "&go=" + signin::percent_encode(other_host);
  const std::string start_url = probe(service_base(), mark, json::array(), "manual=1&go=" + signin::percent_encode(keep_key));
  auto* program = start(*session, {.args = {start_url}, .env = {{"TOVIK_SHARED_SIGNIN", "0"}}});
  ASSERT_TRUE(program);

  // The two stops in the middle of the chain, in the order they are visited. Each launcher page
  // has to load and report as a top-level page; a bounce would have taken the browser back to the
  // start.
  for (const std::string& part : {"keep=" + mark, "host=" + mark}) {
    auto stayed = service().wait_for_reports(launcher_report(part), 1, 20s);
    ASSERT_EQ(stayed.size(), 1u) << part;
    EXPECT_FALSE(stayed.front().body.value("in_frame", true)) << part;
    EXPECT_EQ(stayed.front().body.value("guard", ""), "function") << part;
  }
  auto inner = service().wait_for_reports(launcher_report("inner=" + mark), 1, 20s);
  ASSERT_EQ(inner.size(), 1u);
  // Here the default is false, so a report that lacks the field cannot pass for one from an inner
  // frame.
  EXPECT_TRUE(inner.front().body.value("in_frame", false));
  std::this_thread::sleep_for(1500ms);
  // No bounce anywhere: the start page landed once, the framing page once.
  EXPECT_EQ(service().reports(probe_event(mark, "landed")).size(), 1u);
  // A guard that acted on the inner frame could reload the framing page, which would give a second
  // landing.
  EXPECT_EQ(service().reports(probe_event(framed, "landed")).size(), 1u);
}

}  // namespace
}  // namespace tovik::e2e
