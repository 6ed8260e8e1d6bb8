#include "src/main/dispatch/dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace tovik::app {
namespace {

using enum shell::CommandMode;

// The program's page commands and how each runs.
const std::map<std::string, shell::CommandMode> kExpected = {
    {"tts_stop", Sync},
    {"tts_available", Sync},
    {"tts_speak", Sync},
    {"tovik_gate_open", Sync},
    {"tovik_gate_show", Sync},
    {"tovik_app_ready", Sync},
    {"tovik_window_ctl", Async},
    {"tovik_open_window", Async},
    {"tovik_open_app_window", Sync},
    {"tovik_update_begin", Sync},
    {"tovik_update_chunk", Sync},
    {"tovik_update_install", Sync},
    {"tovik_sornik_begin", Sync},
    {"tovik_sornik_chunk", Sync},
    {"tovik_sornik_cancel", Sync},
    {"tovik_sornik_install", Async},
    {"tovik_sornik_installed", Async},
    {"tovik_sornik_launch", Sync},
    {"tovik_rd_info", Async},
    {"tovik_rd_start", Async},
    {"tovik_rd_new_password", Async},
    {"tovik_rd_set_password", Async},
    {"tovik_signin_state", Sync},
    {"tovik_signin_forget", Async},
    {"tovik_signin_forget_here", Async},
    {"tovik_signin_mint", Async},
    {"tovik_signin_share", Async},
};

TEST(Dispatch, TableHoldsEveryCommandOnceWithItsMode) {
  std::set<std::string_view> seen;
  for (const shell::Command& row : command_table()) {
    EXPECT_TRUE(seen.insert(row.name).second) << "twice: " << row.name;
    auto it = kExpected.find(std::string(row.name));
    ASSERT_NE(it, kExpected.end()) << "not a command: " << row.name;
    EXPECT_EQ(row.mode, it->second) << row.name;
  }
  EXPECT_EQ(seen.size(), kExpected.size());
}

TEST(Dispatch, FindsEveryCommandByItsExactName) {
  for (const auto& [name, mode] : kExpected) {
    const shell::Command* row = find_command(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_EQ(row->name, name);
  }
}

TEST(Dispatch, LengthGroupsMatchTheNames) {
  // The lengths the dispatcher groups by, from its own table.
  std::set<std::size_t> lengths;
  for (const shell::Command& row : command_table()) lengths.insert(row.name.size());
  EXPECT_EQ(lengths, (std::set<std::size_t>{8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24}));
}

TEST(Dispatch, NearMissesAreNoCommands) {
  const char* misses[] = {"TTS_STOP", "tts_stop ", " tts_stop", "tts_sto", "tts_stopp", "Tovik_app_ready",
                          "tovik_app_ready\n", "", "fenu_devtools", "fenu_private_window", "fenu_set_options",
                          "plugin:window|show", "tovik_signin_forget_here_", "x"};
  for (const char* name : misses) EXPECT_EQ(find_command(name), nullptr) << name;
  EXPECT_EQ(find_command(std::string_view("tts_stop\0", 9)), nullptr);
  EXPECT_EQ(find_command(std::string(300, 'a')), nullptr);
}

shell::Invoke call_named(std::string name) {
  return shell::Invoke{std::move(name),
                       nlohmann::json::object(),
                       shell::WebviewWindow(nullptr),
                       "main",
                       shell::AppHandle(nullptr),
                       shell::Resolver(nullptr),
                       {}};
}

TEST(Dispatch, DeclinesNamesWithoutAHandler) {
  for (const char* name : {"TTS_STOP", "fenu_devtools", "not_a_command"})
    EXPECT_FALSE(dispatch_command_entry(call_named(name))) << name;
  // Commands whose handlers are not built yet answer like unknown names.
  for (const shell::Command& row : command_table()) {
    if (row.built()) continue;
    EXPECT_FALSE(dispatch_command_entry(call_named(std::string(row.name)))) << row.name;
  }
}

}  // namespace
}  // namespace tovik::app
