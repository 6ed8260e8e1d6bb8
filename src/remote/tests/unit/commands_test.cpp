// The remote-desktop commands against a fake engine, systemctl and pkexec
// (tests/fakes/recording-tool, which records how each was run): where the
// engine is found, how it and the two helpers are run, and what the commands
// answer.
#include "src/remote/remote_commands.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/utf8.h"
#include "src/main/tests/unit/own_stream.h"
#include "src/main/tests/unit/scoped_env.h"
#include "src/remote/engine_run.h"
#include "src/remote/remote_page_commands.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const char* const kRemotePanel = "https://app.tovik.example/app/remote-desktop?standalone=1&sv=2.5.0.18";
const char* const kTypingPanel = "https://app.tovik.example/app/typing?standalone=1&sv=2.5.0.18";

using testing::own_stream;

// A throw-away tree with the three engine places and a search path that
// holds only what the test puts there, so that no real systemctl, pkexec or
// engine ever runs.
class RemoteCommands : public ::testing::Test {
 protected:
  RemoteCommands() {
    char pattern[] = "/tmp/tovik-remote-XXXXXX";
    const char* made = ::mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    root_ = made != nullptr ? made : "/tmp";
    fs::create_directories(root_ / "bin");
    places_ = {.executable_dir = (root_ / "exe").string(),
               .opt_engine = (root_ / "opt/razodudeverodevoze").string(),
               .system_engine = (root_ / "usr/razodudeverodevoze").string()};
    log_ = root_ / "calls.log";
    const std::string path = (root_ / "bin").string();
    env_ = std::make_unique<testing::ScopedEnv>(
        std::initializer_list<const char*>{"TOVIK_FAKE_OUTPUT", "TOVIK_FAKE_EXIT", "TOVIK_FAKE_ERROR_BYTES", "APPDIR"},
        std::initializer_list<std::pair<const char*, const char*>>{{"PATH", path.c_str()},
                                                                   {"TOVIK_FAKE_LOG", log_.c_str()}});
  }
  ~RemoteCommands() override {
    env_.reset();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  static fs::path fake() { return fs::path(TOVIK_SOURCE_DIR) / "src/remote/tests/fakes/recording-tool"; }
  std::string beside_executable() const { return (root_ / "exe/engine/razodudeverodevoze").string(); }
  const EnginePlaces& places() const { return places_; }
  RemoteDesktopSetup setup(const char* panel = kRemotePanel) const { return {panel, places_}; }

  // A copy of the fake (a regular file of its own) at `path`.
  static void put_engine(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    fs::copy_file(fake(), path, fs::copy_options::overwrite_existing);
  }
  // systemctl or pkexec on the search path.
  void put_tool(const char* name) const { fs::create_symlink(fake(), root_ / "bin" / name); }

  // Every run recorded so far, oldest first.
  std::vector<json> calls() const {
    std::vector<json> out;
    std::ifstream in(log_);
    // Recorded bytes as they were; the environment may hold some that are
    // not UTF-8.
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(base::utf8_lossy(line)));
    return out;
  }

  fs::path root_;

 private:
  EnginePlaces places_;
  fs::path log_;
  std::unique_ptr<testing::ScopedEnv> env_;
};

TEST_F(RemoteCommands, EngineBesideTheExecutableWinsThenOptThenUsrBin) {
  EXPECT_EQ(find_rd_engine(places()), std::nullopt);
  put_engine(places().system_engine);
  EXPECT_EQ(find_rd_engine(places()), places().system_engine);
  put_engine(places().opt_engine);
  EXPECT_EQ(find_rd_engine(places()), places().opt_engine);
  // A directory at a candidate path is skipped.
  fs::create_directories(beside_executable());
  EXPECT_EQ(find_rd_engine(places()), places().opt_engine);
  fs::remove(beside_executable());
  // A link to a regular file counts, under the link's own path; a dangling
  // one does not.
  fs::create_symlink(root_ / "nowhere", beside_executable());
  EXPECT_EQ(find_rd_engine(places()), places().opt_engine);
  fs::remove(beside_executable());
  fs::create_symlink(fake(), beside_executable());
  EXPECT_EQ(find_rd_engine(places()), beside_executable());
  // Without a directory of the executable the first candidate is not tried.
  EnginePlaces without_dir = places();
  without_dir.executable_dir.reset();
  EXPECT_EQ(find_rd_engine(without_dir), places().opt_engine);
  // Execute permission is not looked at.
  fs::permissions(places().opt_engine, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(find_rd_engine(without_dir), places().opt_engine);

  // The engine that answers is the one found: it runs in its own directory.
  auto info = rd_info(setup());
  ASSERT_TRUE(info) << info.error();
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["env"].value("APPDIR", ""), (root_ / "exe/engine").string());
}

TEST_F(RemoteCommands, EngineRunsInItsDirectoryWithNullInputAndBothOutputsCaptured) {
  put_engine(places().opt_engine);
  // Output with white space of several kinds at both ends and a byte that is
  // not UTF-8; far more error output than a pipe holds; a failing exit.
  ::setenv("TOVIK_FAKE_OUTPUT", "\u3000 \n banner \xff here\n{\"service\":true}\n\u00a0\t", 1);
  ::setenv("TOVIK_FAKE_ERROR_BYTES", "300000", 1);
  ::setenv("TOVIK_FAKE_EXIT", "3", 1);
  ::setenv("APPDIR", "/somewhere/else", 1);
  ::setenv("TOVIK_REMOTE_TEST_MARK", "inherited", 1);
  auto out = run_rd_engine(places().opt_engine, "--tovik-info");
  ::unsetenv("TOVIK_REMOTE_TEST_MARK");
  ASSERT_TRUE(out) << out.error();
  EXPECT_EQ(*out, "banner \ufffd here\n{\"service\":true}");

  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["args"], json::array({"--tovik-info"}));
  EXPECT_EQ(runs[0]["env"].value("APPDIR", ""), (root_ / "opt").string());
  EXPECT_EQ(runs[0]["env"].value("TOVIK_REMOTE_TEST_MARK", ""), "inherited");
  EXPECT_EQ(runs[0]["stdin"], "/dev/null");
  EXPECT_TRUE(runs[0]["stdout"].get<std::string>().starts_with("pipe:")) << runs[0]["stdout"];
  EXPECT_TRUE(runs[0]["stderr"].get<std::string>().starts_with("pipe:")) << runs[0]["stderr"];
  // Pipes of their own, not this process's streams.
  EXPECT_NE(runs[0]["stdout"], runs[0]["stderr"]);
  EXPECT_NE(runs[0]["stdout"], own_stream(1));
  EXPECT_NE(runs[0]["stderr"], own_stream(2));
}

TEST_F(RemoteCommands, EngineThatCannotStartGivesTheSystemsText) {
  fs::create_directories(root_ / "opt");
  std::ofstream(places().opt_engine) << "#!/nonexistent/interpreter\n";
  fs::permissions(places().opt_engine, fs::perms::owner_all);
  const char* const no_such = "No such file or directory (os error 2)";
  auto out = run_rd_engine(places().opt_engine, "--tovik-info");
  ASSERT_FALSE(out);
  EXPECT_EQ(out.error(), no_such);
  auto info = rd_info(setup());
  ASSERT_FALSE(info);
  EXPECT_EQ(info.error(), no_such);
  auto fresh = rd_new_password(setup());
  ASSERT_FALSE(fresh);
  EXPECT_EQ(fresh.error(), no_such);
}

TEST_F(RemoteCommands, TheTypingPanelIsRefusedBeforeAnythingRuns) {
  put_engine(places().opt_engine);
  put_tool("systemctl");
  put_tool("pkexec");
  const RemoteDesktopSetup typing = setup(kTypingPanel);
  const base::Result<json> answers[] = {rd_info(typing), rd_start(typing), rd_new_password(typing),
                                        rd_set_password(typing, "good password"),
                                        // The gate comes before the password rules.
                                        rd_set_password(typing, "bad")};
  for (const auto& answer : answers) {
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "not the remote-desktop app");
  }
  EXPECT_TRUE(calls().empty());
}

TEST_F(RemoteCommands, InfoAnswersTheStatusLineOrThatNoEngineIsInstalled) {
  auto missing = rd_info(setup());
  ASSERT_TRUE(missing) << missing.error();
  EXPECT_EQ(*missing, json({{"installed", false}}));

  put_engine(places().system_engine);
  ::setenv("TOVIK_FAKE_OUTPUT", "razodudeverodevoze 1.0\n{\"service\":true,\"id\":\"42\",\"name\":\"desk\"}\ntrailer\n",
           1);
  // An engine that fails after printing its line still gives its status.
  ::setenv("TOVIK_FAKE_EXIT", "1", 1);
  auto status = rd_info(setup());
  ASSERT_TRUE(status) << status.error();
  EXPECT_EQ(status->dump(), R"({"id":"42","installed":true,"name":"desk","service":true})");

  ::setenv("TOVIK_FAKE_OUTPUT", "{\"service\":\"active\",\"id\":\"42\"}", 1);
  auto as_text = rd_info(setup());
  ASSERT_TRUE(as_text) << as_text.error();
  EXPECT_EQ(*as_text, json({{"id", nullptr}, {"installed", true}, {"service", "active"}}));
}

TEST_F(RemoteCommands, StartRunsSystemctlWithTheShellsStreamsAndIgnoresItsStatus) {
  put_tool("systemctl");
  // systemctl saying that the unit does not exist, as it does with 5.
  ::setenv("TOVIK_FAKE_EXIT", "5", 1);
  auto started = rd_start(setup());  // no engine installed: not looked for
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(*started, json(nullptr));
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["name"], "systemctl");
  EXPECT_EQ(runs[0]["args"], json::array({"--user", "start", "tovik-remote-desktop.service"}));
  EXPECT_FALSE(runs[0]["env"].contains("APPDIR"));
  EXPECT_EQ(runs[0]["stdin"], own_stream(0));
  EXPECT_EQ(runs[0]["stdout"], own_stream(1));
  EXPECT_EQ(runs[0]["stderr"], own_stream(2));

  fs::remove(root_ / "bin/systemctl");
  auto without = rd_start(setup());
  ASSERT_FALSE(without);
  EXPECT_EQ(without.error(), "No such file or directory (os error 2)");
}

TEST_F(RemoteCommands, NewPasswordRunsTheEngineAndPassesNothingOn) {
  auto missing = rd_new_password(setup());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "engine not installed");

  put_engine(beside_executable());
  ::setenv("TOVIK_FAKE_OUTPUT", "{\"password\":\"s3cret-new\"}\n", 1);
  ::setenv("TOVIK_FAKE_EXIT", "2", 1);
  auto made = rd_new_password(setup());
  ASSERT_TRUE(made) << made.error();
  EXPECT_EQ(*made, json(nullptr));
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["args"], json::array({"--tovik-new-password"}));
  EXPECT_EQ(runs[0]["env"].value("APPDIR", ""), (root_ / "exe/engine").string());
  EXPECT_EQ(runs[0]["stdin"], "/dev/null");
}

TEST_F(RemoteCommands, SetPasswordChecksTheRulesFirstThenRunsTheEngineThroughPkexec) {
  put_tool("pkexec");
  // A bad password is refused before the engine is looked for.
  for (const char* bad : {"short", "with \"quote\"", "it's long enough"}) {
    auto refused = rd_set_password(setup(), bad);
    ASSERT_FALSE(refused) << bad;
    EXPECT_EQ(refused.error(), "bad password") << bad;
  }
  auto missing = rd_set_password(setup(), "long enough");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "engine not installed");
  EXPECT_TRUE(calls().empty());

  put_engine(places().opt_engine);
  // The authentication dismissed: pkexec ends with 126, which is not judged.
  ::setenv("TOVIK_FAKE_EXIT", "126", 1);
  const std::string password = "p\u00e4ss w\u00f6rd $HOME; -x";
  auto set = rd_set_password(setup(), password);
  ASSERT_TRUE(set) << set.error();
  EXPECT_EQ(*set, json(nullptr));
  const auto runs = calls();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0]["name"], "pkexec");
  EXPECT_EQ(runs[0]["args"], json::array({places().opt_engine, "--password", password}));
  EXPECT_FALSE(runs[0]["env"].contains("APPDIR"));
  EXPECT_EQ(runs[0]["stdin"], own_stream(0));
  EXPECT_EQ(runs[0]["stdout"], own_stream(1));

  fs::remove(root_ / "bin/pkexec");
  auto without = rd_set_password(setup(), password);
  ASSERT_FALSE(without);
  EXPECT_EQ(without.error(), "No such file or directory (os error 2)");
}

shell::Invoke page_call(const char* command, json payload) {
  return shell::Invoke{command, std::move(payload), shell::WebviewWindow(nullptr), "main", shell::AppHandle(nullptr),
                       shell::Resolver(nullptr), {}};
}

TEST_F(RemoteCommands, PageCommandsOfTheTypingBuildRefuseAfterReadingTheirArguments) {
  put_tool("systemctl");
  put_tool("pkexec");
  const json no_args = json::object();
  const json password = {{"password", "long enough"}};
  const struct {
    const char* command;
    json payload;
    const char* error;
  } cases[] = {
      {"tovik_rd_set_password", no_args,
       "invalid args `password` for command `tovik_rd_set_password`: command tovik_rd_set_password missing required "
       "key password"},
      {"tovik_rd_set_password", {{"password", 12345678}},
       "invalid args `password` for command `tovik_rd_set_password`: invalid type: integer `12345678`, expected a "
       "string"},
      {"tovik_rd_set_password", password, "not the remote-desktop app"},
      {"tovik_rd_info", no_args, "not the remote-desktop app"},
      {"tovik_rd_start", password, "not the remote-desktop app"},
      {"tovik_rd_new_password", no_args, "not the remote-desktop app"},
  };
  using Handler = shell::CommandAnswer (*)(const shell::Invoke&);
  const std::map<std::string, Handler> handlers = {{"tovik_rd_info", tovik_rd_info},
                                                   {"tovik_rd_start", tovik_rd_start},
                                                   {"tovik_rd_new_password", tovik_rd_new_password},
                                                   {"tovik_rd_set_password", tovik_rd_set_password}};
  for (const auto& c : cases) {
    auto answer = handlers.at(c.command)(page_call(c.command, c.payload));
    ASSERT_FALSE(answer) << c.command;
    EXPECT_EQ(answer.error(), c.error) << c.command << " " << c.payload;
  }
  EXPECT_TRUE(calls().empty());
}

}  // namespace
}  // namespace tovik::app
