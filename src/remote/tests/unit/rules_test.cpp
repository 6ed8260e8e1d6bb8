// The rules of the remote-desktop commands that need no process: the gate on
// the panel address, the password rules and how the engine's printed status
// becomes the answer.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "src/remote/engine_search.h"
#include "src/remote/engine_status.h"
#include "src/remote/password_rules.h"
#include "src/remote/remote_gate.h"

namespace tovik::app {
namespace {

using nlohmann::json;

std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

TEST(RemoteGate, IsAPlainSubstringTestOnTheWholeAddress) {
  const struct {
    const char* address;
    bool passes;
  } cases[] = {
      {"https://app.tovik.example/app/typing?standalone=1&sv=2.5.0.18", false},
      {"https://app.tovik.example/app/remote-desktop?standalone=1", true},
      {"https://app.tovik.example/app/remote-desktop-beta/x", true},
      {"https://other.example/?next=/app/remote-desktop", true},
      {"https://app.tovik.example/app/Remote-Desktop", false},
      {"https://app.tovik.example/app/remote-deskto", false},
      {"https://app.tovik.example/app//remote-desktop", false},
      {"", false},
  };
  for (const auto& c : cases) {
    auto gate = remote_desktop_gate(c.address);
    EXPECT_EQ(gate.ok(), c.passes) << c.address;
    if (!gate) {
      EXPECT_EQ(gate.error(), "not the remote-desktop app") << c.address;
    }
  }
}

TEST(RemotePassword, CountsCharactersAndBytesAndRefusesQuotes) {
  const struct {
    const char* name;
    std::string password;
    bool acceptable;
  } cases[] = {
      {"7 characters", "abcdefg", false},
      {"8 ASCII characters", "abcdefgh", true},
      {"8 two-byte characters (16 bytes)", repeat("\u0633", 8), true},
      {"7 two-byte characters (14 bytes)", repeat("\u0633", 7), false},
      {"128 ASCII bytes", std::string(128, 'a'), true},
      {"129 ASCII bytes", std::string(129, 'a'), false},
      {"32 four-byte characters (128 bytes)", repeat("\U0001F600", 32), true},
      {"33 four-byte characters (132 bytes)", repeat("\U0001F600", 33), false},
      {"a double quote", "abcd\"efgh", false},
      {"an apostrophe", "abcd'efgh", false},
      {"a leading apostrophe", "'abcdefgh", false},
      {"spaces and backslashes", "a b\\c d$e`f", true},
      {"empty", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_acceptable_rd_password(c.password), c.acceptable) << c.name;
}

TEST(EngineStatus, TakesTheFirstStatusLineAndFixesInstalledAndId) {
  const struct {
    const char* name;
    std::string output;
    json expected;
  } cases[] = {
      {"running service with id", R"({"service":true,"id":"123 456","version":"1.2"})",
       {{"installed", true}, {"service", true}, {"id", "123 456"}, {"version", "1.2"}}},
      {"banner lines before the status line", "engine 1.2\nstarting\r\n  {\"service\":true,\"id\":7}\n{\"service\":false}",
       {{"installed", true}, {"service", true}, {"id", 7}}},
      {"carriage returns at line ends", "banner\r\n{\"service\":true,\"id\":\"x\"}\r\nmore",
       {{"installed", true}, {"service", true}, {"id", "x"}}},
      {"stopped service: id null", R"({"service":false,"id":"123"})",
       {{"installed", true}, {"service", false}, {"id", nullptr}}},
      {"service as a string", R"({"service":"true","id":"123"})",
       {{"installed", true}, {"service", "true"}, {"id", nullptr}}},
      {"service as a number", R"({"service":1,"id":"123"})", {{"installed", true}, {"service", 1}, {"id", nullptr}}},
      {"no service key: id added", R"({"name":"x"})", {{"installed", true}, {"name", "x"}, {"id", nullptr}}},
      {"installed printed false", R"({"installed":false,"service":true,"id":1})",
       {{"installed", true}, {"service", true}, {"id", 1}}},
      {"only JSON line broken", "banner\n{\"service\":true,", {{"installed", true}, {"id", nullptr}}},
      {"text after the value", R"({"service":true,"id":1} trailing)", {{"installed", true}, {"id", nullptr}}},
      // The JSON parser would take the NUL for the end of its input.
      {"a NUL byte after the value", std::string(R"({"service":true,"id":1})") + '\0' + "trailing",
       {{"installed", true}, {"id", nullptr}}},
      {"a later line is not tried", "{broken\n{\"service\":true,\"id\":1}", {{"installed", true}, {"id", nullptr}}},
      {"no line begins with {", "[1,2]\nstatus: ok", {{"installed", true}, {"id", nullptr}}},
      {"empty output", "", {{"installed", true}, {"id", nullptr}}},
  };
  for (const auto& c : cases) EXPECT_EQ(engine_status(c.output), c.expected) << c.name;
  EXPECT_EQ(engine_missing_status(), json({{"installed", false}}));
}

TEST(EngineStatus, KeysComeOutInAscendingByteOrder) {
  const json status = engine_status(R"({"zeta":1,"Zeta":2,"service":true,"id":"i","\u00e9":3,"a":4})");
  EXPECT_EQ(status.dump(), R"({"Zeta":2,"a":4,"id":"i","installed":true,"service":true,"zeta":1,"é":3})");
}

TEST(EngineSearch, CandidatesBesideTheExecutableThenTheFixedPaths) {
  EXPECT_EQ(engine_candidates({.executable_dir = "/srv/tovik", .opt_engine = "/o/e", .system_engine = "/u/e"}),
            (std::vector<std::string>{"/srv/tovik/engine/razodudeverodevoze", "/o/e", "/u/e"}));
  EXPECT_EQ(engine_candidates({.executable_dir = "/", .opt_engine = "/o/e", .system_engine = "/u/e"}).front(),
            "/engine/razodudeverodevoze");
  EXPECT_EQ(engine_candidates({.opt_engine = "/o/e", .system_engine = "/u/e"}),
            (std::vector<std::string>{"/o/e", "/u/e"}));

  const EnginePlaces builtin = builtin_engine_places();
  EXPECT_EQ(builtin.opt_engine, "/opt/tovik-remote-desktop/razodudeverodevoze");
  EXPECT_EQ(builtin.system_engine, "/usr/bin/razodudeverodevoze");
  ASSERT_TRUE(builtin.executable_dir);
  // The real path of this test program, links resolved.
  EXPECT_EQ(*builtin.executable_dir, std::filesystem::canonical("/proc/self/exe").parent_path().string());

  const struct {
    const char* path;
    std::optional<std::string> parent;
  } parents[] = {{"/a/b/engine", "/a/b"}, {"/engine", "/"}, {"/", std::nullopt}, {"engine", std::nullopt},
                 {"", std::nullopt}};
  for (const auto& p : parents) EXPECT_EQ(parent_directory(p.path), p.parent) << p.path;
}

}  // namespace
}  // namespace tovik::app
