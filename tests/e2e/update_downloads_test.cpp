// The download slots and the self-update installer through real page calls:
// a page of the stand-in downloads into both slots and hears the progress
// events; a finished AppImage is started and the program then ends with 0;
// a package goes to the desktop opener; refused installs leave the program
// running.
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/env.h"
#include "shared-signin/src/url/handoff.h"
#include "src/downloads/tests/download_test_files.h"
#include "tests/e2e/support/e2e_test.h"
#include "tests/e2e/support/page_calls.h"

namespace tovik::e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using nlohmann::json;
using app::test_files::encode_base64;
using app::test_files::read_file;

// Starts the program on a page that makes the given calls, then fetches what the page reports.
// start_probe() has to run first, because it sets the directory and the mark that report() and the
// tests use.
class UpdateDownloads : public E2eTest {
 protected:
  // The program on the update probe page running `calls`, with its own
  // temporary directory and the fake desktop opener first on PATH.
  ChildProcess* start_probe(const Session& session, const json& calls, int events = 0) {
    // Inside the session's folder, so the downloads and logs are removed together with the
    // session.
    tmp_ = session.root() / "tmp";
    fs::create_directories(tmp_);
    // A fresh mark for each start lets report() pick out the report of this very run.
    mark_ = unique_text("update");
    // The calls are JSON, whose quotes, spaces and ampersands would break the query unless
    // percent-encoded.
    const std::string query =
        "m=" + mark_ + "&events=" + std::to_string(events) + "&calls=" + signin::percent_encode(calls.dump());
    // The first match on PATH wins, so the test folder has to precede the inherited entries. A
    // plain system path serves when PATH is unset.
    const std::string path =
        std::string(TOVIK_SOURCE_DIR) + "/tests/bin:" + base::env_bytes("PATH").value_or("/usr/bin:/bin");
    return start(session, {.args = {page_url("update", query)},
                           .env = {{"TOVIK_SHARED_SIGNIN", "0"},
                                   {"TMPDIR", tmp_.native()},
                                   {"PATH", path},
                                   {"TOVIK_FAKE_XDG_OPEN_LOG", (tmp_ / "xdg-open.log").native()},
                                   {"TOVIK_TEST_INSTALLER_MARK", (tmp_ / "installer-ran").native()}}});
  }

  // The page's one report: {results, events}.
  json report() {
    auto reports = service().wait_for_reports(page_report("update", mark_), 1, 30s);
    // A null value stands for no report within the 30 seconds.
    return reports.empty() ? json() : reports.front().body;
  }

  fs::path tmp_;
  std::string mark_;
};

// Waits for a file to appear; true when it did.
bool wait_for_file(const fs::path& path, std::chrono::milliseconds timeout) {
  for (auto deadline = std::chrono::steady_clock::now() + timeout; std::chrono::steady_clock::now() < deadline;) {
    // Tells only that the file exists; its content may still be on the way.
    if (fs::exists(path)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Runs one long sequence in which each call depends on the state left by those before it. The
// results are compared by position, so a call added or moved here needs the same change in the
// expected list.
TEST_F(UpdateDownloads, BothSlotsFillAndTheUpdateReportsItsProgress) {
  auto* session = new_session("slots");
  ASSERT_TRUE(session);
  const json calls = json::array({
      call("tovik_update_install"),
      call("tovik_update_begin", {{"filename", "../Tovik Update.deb"}, {"total", 6}}),
      call("tovik_update_chunk", {{"data", "QUJD"}}),
      call("tovik_update_install"),
      call("tovik_update_chunk", {{"data", "REVG"}}),
      call("tovik_update_chunk", {{"data", ""}}),
      call("tovik_update_begin", {{"filename", "later.deb"}}),
      call("tovik_update_install"),
      call("tovik_update_chunk", {{"data", "QQ"}}),
      call("tovik_update_begin", {{"filename", "notes.txt"}}),
      call("tovik_update_begin", {{"filename", "a.deb"}, {"total", -1}}),
      call("tovik_update_chunk"),
      call("tovik_sornik_begin", {{"filename", "pkg.AppImage"}, {"total", 3}}),
      call("tovik_sornik_chunk", {{"data", "QUJD"}}),
      call("tovik_sornik_chunk", {{"data", "QU-D"}}),
      call("tovik_sornik_cancel"),
      call("tovik_sornik_chunk", {{"data", "QUJD"}}),
      call("tovik_sornik_cancel"),
  });
  // Four events, one for each update chunk that is accepted; the chunk without data is refused and
  // sends none.
  auto* program = start_probe(*session, calls, 4);
  ASSERT_TRUE(program);
  const json body = report();
  const std::string update_dir = (tmp_ / "tovik-update").native();
  // Each accepted chunk returns the bytes received so far: 3, then 6, and still 6 after the empty
  // one. Installing at 3 of 6 is a size mismatch, while installing later.deb before any byte has
  // arrived is an incomplete download. The first name loses its parent-folder part and its space,
  // so the file stays inside the update folder.
  EXPECT_EQ(body.value("results", json()),
            json::array({failed("no download in progress"), ok(update_dir + "/TovikUpdate.deb"), ok(3),
                         failed("size mismatch"), ok(6), ok(6), ok(update_dir + "/later.deb"),
                         failed("incomplete download"), ok(1), failed("unsupported installer kind"),
                         failed("invalid args `total` for command `tovik_update_begin`: invalid value: integer "
                                "`-1`, expected u64"),
                         failed("invalid args `data` for command `tovik_update_chunk`: command "
                                "tovik_update_chunk missing required key data"),
                         ok((tmp_ / "tovik-sornik" / "pkg.AppImage").native()), ok(3), failed("bad base64"),
                         ok(nullptr), failed("no download in progress"), ok(nullptr)}));
  // One event per update chunk, the empty one too; none for the catalogue.
  EXPECT_EQ(body.value("events", json()), json::array({R"({"received":3,"total":6,"percent":50})",
                                                       R"({"received":6,"total":6,"percent":100})",
                                                       R"({"received":6,"total":6,"percent":100})",
                                                       R"({"received":1,"total":0,"percent":-1})"}));
  // The finished file is still there after a second download has begun in the same slot.
  EXPECT_EQ(read_file(tmp_ / "tovik-update" / "TovikUpdate.deb"), "ABCDEF");
  // The two refused begins that followed, for the unsupported name and the negative total, left
  // this download's file untouched.
  EXPECT_EQ(read_file(tmp_ / "tovik-update" / "later.deb"), "A");
  // Cancelling deletes the partial file. The second cancel, with nothing in progress, succeeds as
  // well.
  EXPECT_FALSE(fs::exists(tmp_ / "tovik-sornik" / "pkg.AppImage"));

  // The refused installs arranged no exit.
  EXPECT_FALSE(program->wait_exit(2s));
  // No log means that the opener was never run for the refused installs.
  EXPECT_FALSE(fs::exists(tmp_ / "xdg-open.log"));
}

// Uses a shell script as the AppImage, so the test can see that the downloaded file was really
// executed and how long the program lived on afterwards.
TEST_F(UpdateDownloads, AFinishedAppImageRunsAndTheProgramThenEnds) {
  auto* session = new_session("appimage");
  ASSERT_TRUE(session);
  // The script writes its own path to the mark file, which shows both that it ran and from where.
  const std::string script = "#!/bin/sh\necho \"$0\" > \"$TOVIK_TEST_INSTALLER_MARK\"\n";
  const json calls = json::array({
      call("tovik_update_begin", {{"filename", "Tovik.AppImage"}, {"total", script.size()}}),
      call("tovik_update_chunk", {{"data", encode_base64(script)}}),
      call("tovik_update_install"),
  });
  auto* program = start_probe(*session, calls, 1);
  ASSERT_TRUE(program);
  const fs::path installer = tmp_ / "tovik-update" / "Tovik.AppImage";
  ASSERT_TRUE(wait_for_file(tmp_ / "installer-ran", 30s)) << "the installer never ran";
  // The clock starts when the mark is noticed, which with 10 ms polling can be slightly after the
  // script created it.
  const auto ran = std::chrono::steady_clock::now();
  auto status = program->wait_exit(10s);
  const auto ended = std::chrono::steady_clock::now() - ran;
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  // The program must outlive the installer's start by at least 700 ms, yet be gone within three
  // seconds.
  EXPECT_GE(ended, 700ms);
  EXPECT_LE(ended, 3s);

  // Read only after the program has ended, which gives the script time to finish writing; echo
  // adds the line feed.
  EXPECT_EQ(read_file(tmp_ / "installer-ran"), installer.native() + "\n");
  // The report can be fetched after the program's end because the service that received it lives
  // in the test process.
  const json body = report();
  EXPECT_EQ(body.value("results", json()),
            json::array({ok(installer.native()), ok(script.size()), ok(installer.native())}));
}

// Announces no total, so the install has no declared size to match and goes ahead with the bytes
// received.
TEST_F(UpdateDownloads, APackageGoesToTheDesktopOpenerAndTheProgramStillEnds) {
  auto* session = new_session("deb");
  ASSERT_TRUE(session);
  const json calls = json::array({
      call("tovik_update_begin", {{"filename", "tovik_2.5.deb"}}),
      call("tovik_update_chunk", {{"data", encode_base64("not really a package")}}),
      call("tovik_update_install"),
  });
  auto* program = start_probe(*session, calls, 1);
  ASSERT_TRUE(program);
  auto status = program->wait_exit(30s);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  const fs::path package = tmp_ / "tovik-update" / "tovik_2.5.deb";
  // The fake opener logs its argument and where its output goes, so this also checks that both
  // streams of the opener lead to /dev/null.
  EXPECT_EQ(read_file(tmp_ / "xdg-open.log"), package.native() + "\tstdout=/dev/null\tstderr=/dev/null\n");
  // The install is the last of the three calls, and it answers with the path of the package that
  // was handed over.
  EXPECT_EQ(report().value("results", json()).back(), ok(package.native()));
}

}  // namespace
}  // namespace tovik::e2e
