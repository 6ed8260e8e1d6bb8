/*
 * Checks the pieces that a page's call and its answer pass through, from the caller's address and
 * the raw call text to the reply text, along with the scripts, keys and listener ids around them.
 * The functions are called directly with fixed inputs, and their results are compared as exact
 * text or values, with no window or web view open. The app group's commands are looked up in their
 * table and run on a call built by hand, against a handle made straight from a context. The tests
 * share no objects; only the last one changes the process environment, and it clears its variable
 * again.
 */
#include "window-shell/gtk/bridge_protocol.h"

#include <gtest/gtest.h>

#include "project_version.h"
#include "window-shell/gtk/commands/app_commands.h"
#include "window-shell/gtk/init_scripts.h"
#include "window-shell/gtk/ipc_key.h"
#include "window-shell/gtk/page_listeners.h"
#include "window-shell/gtk/shell_records.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

TEST(CallOrigin, LocalOnlyForTheAppSchemeAndHost) {
  struct Case {
    const char* address;
    CallOrigin::Kind kind;
  };
  const Case cases[] = {
      {"tovik://localhost/index.html", CallOrigin::Kind::Local},
      {"tovik://localhost/", CallOrigin::Kind::Local},
      {"TOVIK://localhost/x", CallOrigin::Kind::Local},  // schemes are lower-cased
      {"tovik://LOCALHOST/x", CallOrigin::Kind::Remote},  // hosts of other schemes keep their case
      {"tovik://other/index.html", CallOrigin::Kind::Remote},
      {"https://localhost/", CallOrigin::Kind::Remote},
      {"https://app.tovik.localhost/page", CallOrigin::Kind::Remote},
      {"", CallOrigin::Kind::Remote},
  };
  for (const auto& c : cases) EXPECT_EQ(call_origin_of(c.address).kind, c.kind) << c.address;
  // For https the host is lower-cased while the path and query stay, so
  // `App.Tovik.Localhost/page?q=1` comes back as `app.tovik.localhost/page?q=1`.
  auto remote = call_origin_of("https://App.Tovik.Localhost/page?q=1");
  ASSERT_TRUE(remote.url);
  EXPECT_EQ(remote.url->href(), "https://app.tovik.localhost/page?q=1");
  // An address that does not parse carries no URL, which no remote grant admits.
  EXPECT_FALSE(call_origin_of("not a url").url);
}

TEST(CallText, SplitsAtTheKeyLengthAndTheFirstNulWhateverTheCommandHolds) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    std::string key, json, command;
    bool split;
  };
  const Case cases[] = {
      {"abcd{\"n\":1}\0tts_speak"s, "abcd", "{\"n\":1}", "tts_speak", true},
      // Only the first NUL ends the JSON text; the command keeps the rest.
      {"abcd{}\0a\0b"s, "abcd", "{}", "a\0b"s, true},
      {"abcd\0"s, "abcd", "", "", true},
      {"abcd{\"t\":\"\\u0000\"}\0c"s, "abcd", "{\"t\":\"\\u0000\"}", "c", true},
      {"abcd{}", "abcd", "", "", false},
      {"ab", "ab", "", "", false},
  };
  for (const auto& c : cases) {
    auto call = split_call_text(c.text, 4);
    EXPECT_EQ(call.key, c.key) << c.text;
    EXPECT_EQ(call.split, c.split) << c.text;
    EXPECT_EQ(call.json, c.json) << c.text;
    EXPECT_EQ(call.command, c.command) << c.text;
  }
}

// The first character tells the outcome: `1` is followed by JSON, `0` by the error text as it is,
// without JSON quotes. An empty error is therefore still one character long.
TEST(Replies, CarryTheValueOrThePlainErrorText) {
  EXPECT_EQ(success_reply(json{{"a", 1}}), R"(1{"a":1})");
  EXPECT_EQ(success_reply(nullptr), "1null");
  EXPECT_EQ(error_reply("Command x not found"), "0Command x not found");
  EXPECT_EQ(error_reply(""), "0");
  // Text that is not UTF-8 is replaced, not a failure of the answer.
  EXPECT_EQ(success_reply(json("a\xff")), "1\"a\xEF\xBF\xBD\"");
  EXPECT_EQ(plugin_not_found_text("tray"), "plugin tray not found");
  EXPECT_EQ(command_not_found_text("fenu_devtools"), "Command fenu_devtools not found");
}

// `std::nullopt` for `globals` means that there is no list at all, which is distinct from an empty
// one.
AppContext context_with(bool expose, std::optional<std::vector<std::string>> globals) {
  AppContext context;
  context.config.expose_global_api = expose;
  context.global_scripts = std::move(globals);
  return context;
}

TEST(InitScripts, GlobalApiThenInternalsThenTheWindowsOwn) {
  auto context = context_with(true, std::vector<std::string>{"GLOBAL1", "GLOBAL2"});
  auto scripts = initialization_scripts(context, "0123abcd", std::string("OWN"));
  ASSERT_EQ(scripts.size(), 4u);
  EXPECT_EQ(scripts[0], "GLOBAL1");
  EXPECT_EQ(scripts[1], "GLOBAL2");
  EXPECT_NE(scripts[2].find("var key = \"0123abcd\";"), std::string::npos);
  // The placeholder must be gone as well, so that no occurrence of it is left without the key.
  EXPECT_EQ(scripts[2].find("@@TOVIK_IPC_KEY@@"), std::string::npos);
  EXPECT_EQ(scripts[3], "OWN");

  // Without the global API (or without a list) only the internals remain.
  for (auto& other : {context_with(false, std::vector<std::string>{"GLOBAL1"}), context_with(true, std::nullopt)}) {
    auto only = initialization_scripts(other, "k", std::nullopt);
    ASSERT_EQ(only.size(), 1u);
    EXPECT_NE(only[0].find("__TOVIK_SHELL_INTERNALS__"), std::string::npos);
  }
}

// 32 hex digits of 4 bits each make the 128 bits.
TEST(IpcKey, RandomHexOf128Bits) {
  std::string a = new_ipc_key(), b = new_ipc_key();
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_NE(a, b);
  EXPECT_TRUE(same_key(a, a));
  EXPECT_FALSE(same_key(a, b));
  // Keys of different length are unequal even when one is a prefix of the other, as these first 31
  // characters are.
  EXPECT_FALSE(same_key(a, a.substr(0, 31)));
  EXPECT_FALSE(same_key("", a));
}

// `ids` gives a pointer that is null for an event without listeners. Adding 1, 2 and 1 again
// leaves 1, 2 in the order they were added.
TEST(PageListeners, TrackIdsPerEvent) {
  PageListeners listeners;
  listeners.add("tovik://a", 1);
  listeners.add("tovik://a", 2);
  listeners.add("tovik://a", 1);  // once only
  listeners.add("tovik://b", 3);
  ASSERT_TRUE(listeners.ids("tovik://a"));
  EXPECT_EQ(*listeners.ids("tovik://a"), (std::vector<std::uint64_t>{1, 2}));
  listeners.remove("tovik://a", 1);
  // Removing an id that was never added changes nothing.
  listeners.remove("tovik://a", 9);
  EXPECT_EQ(*listeners.ids("tovik://a"), (std::vector<std::uint64_t>{2}));
  // Removing the last id drops the event itself, so the lookup gives null rather than an empty
  // list.
  listeners.remove("tovik://a", 2);
  EXPECT_EQ(listeners.ids("tovik://a"), nullptr);
  listeners.clear();
  EXPECT_EQ(listeners.ids("tovik://b"), nullptr);
}

TEST(PageListeners, DispatchScriptQuotesNameAndPayloadAsJson) {
  // (U+2028 may stand raw in a JavaScript string literal.)
  std::string script = event_dispatch_script("a\"b\\", json{{"x", "\xE2\x80\xA8"}}, {4, 5});
  // The name `a"b\` has to arrive with its quote and backslash escaped, or it would end the string
  // literal early and break the script.
  EXPECT_NE(script.find("var e=\"a\\\"b\\\\\",p={\"x\":\"\xE2\x80\xA8\"},ids=[4,5];"), std::string::npos)
      << script;
}

// A plain `nlohmann::json` object sorts its keys and would put `percent` first; the ordered record
// has to reach the script without passing through one.
TEST(PageListeners, DispatchScriptKeepsTheKeyOrderOfARecord) {
  nlohmann::ordered_json record;
  record["received"] = 1;
  record["total"] = 200;
  record["percent"] = 1;
  std::string script = event_dispatch_script("e", record, {1});
  EXPECT_NE(script.find("p={\"received\":1,\"total\":200,\"percent\":1},"), std::string::npos) << script;
}

// The app group's answer to `command` for `app`; nothing when the group has no
// such command.
std::optional<json> app_group_answer(const std::string& command, const AppHandle& app) {
  const Command* row = find_command(app_commands(), command);
  if (row == nullptr) return std::nullopt;
  // Null when the row holds another kind of handler, so such a command gives nothing here too, as
  // does one whose answer is an error.
  auto now = std::get_if<AnswerNow>(&row->handler);
  if (now == nullptr) return std::nullopt;
  // The window and the resolver are built from null, as this test has neither; the context behind
  // `app` is what the answers are compared with.
  Invoke call{"plugin:app|" + command, json::object(), WebviewWindow(nullptr), "main", app, Resolver(nullptr), {}};
  auto answer = (*now)(call);
  if (!answer) return std::nullopt;
  return *answer;
}

TEST(AppGroup, AnswersFromTheContext) {
  AppContext context;
  context.config.product_name = "Tovik-typing";
  context.config.version = std::string(kProjectVersion);
  context.config.identifier = "example.tovik.desktop.typing";
  const AppHandle app(std::make_shared<AppHandle::Core>(std::move(context), CommandHandler{}));
  EXPECT_EQ(app_group_answer("name", app), json("Tovik-typing"));
  EXPECT_EQ(app_group_answer("version", app), json(kProjectVersion));
  EXPECT_EQ(app_group_answer("identifier", app), json("example.tovik.desktop.typing"));
  EXPECT_EQ(app_group_answer("tovik_shell_version", app), json(kProjectVersion));
  EXPECT_EQ(app_group_answer("supports_multiple_windows", app), json(true));
  // A JSON null is an answer, unlike the `std::nullopt` expected for `app_hide` below.
  EXPECT_EQ(app_group_answer("register_listener", app), json(nullptr));
  EXPECT_EQ(app_group_answer("remove_listener", app), json(nullptr));
  EXPECT_EQ(app_group_answer("app_hide", app), std::nullopt);

  // The variable is read at each call, so the same handle gives null first and "appimage" once it
  // is set. Clearing it beforehand keeps a value inherited from the environment out of the first
  // check, and clearing it afterwards keeps this one out of later tests.
  unsetenv("APPIMAGE");
  EXPECT_EQ(app_group_answer("bundle_type", app), json(nullptr));
  setenv("APPIMAGE", "/home/u/Applications/Tovik.AppImage", 1);
  EXPECT_EQ(app_group_answer("bundle_type", app), json("appimage"));
  unsetenv("APPIMAGE");
}

}  // namespace
}  // namespace tovik::shell
