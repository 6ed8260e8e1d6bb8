// One command table: names and their handlers, used by the shell's own
// command groups ("plugin:<group>|<command>") and by the program's commands.
// A handler gives its answer back (a JSON value, or the error text the page
// receives) and run_command answers the page with it, so every call a
// handler takes is answered exactly once. Work that ends later takes the
// call's resolver explicitly and answers through it once. The tables are
// constant: any thread may read them.
#pragma once

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>
#include <variant>

#include "base/result.h"
#include "window-shell/shell.h"

namespace tovik::shell {

// What a command answers.
using CommandAnswer = base::Result<nlohmann::json>;

// Answers when it returns.
using AnswerNow = CommandAnswer (*)(const Invoke& call);
// Answers later, once, through `resolver` (from any thread).
using AnswerLater = void (*)(const Invoke& call, Resolver resolver);

// Where a command runs: at once on the GUI thread (Sync), or as a task on the
// shell's runtime (Async).
enum class CommandMode { Sync, Async };

struct Command {
  std::string_view name;
  CommandMode mode = CommandMode::Sync;
  // std::monostate: not built yet; the call is then declined.
  std::variant<std::monostate, AnswerNow, AnswerLater> handler;

  bool built() const { return !std::holds_alternative<std::monostate>(handler); }
};

using CommandTable = std::span<const Command>;

// The command named exactly `name`, or nullptr. Any thread.
const Command* find_command(CommandTable table, std::string_view name);

// Answers the page with `answer`: its value, or its error text. Any thread.
void answer_call(const Resolver& resolver, CommandAnswer answer);

// Runs a built command with the call and answers the page with what it gives
// (AnswerLater: through the call's resolver). A Sync command runs on the
// calling thread, an Async one as a task on the runtime. Any thread.
void run_command(const Command& command, Invoke&& call);

}  // namespace tovik::shell
