#include "window-shell/command_table.h"

#include <utility>

#include "window-shell/runtime.h"

namespace tovik::shell {
namespace {

void run_now(const Command& command, const Invoke& call) {
  if (auto now = std::get_if<AnswerNow>(&command.handler)) {
    answer_call(call.resolver, (*now)(call));
  } else if (auto later = std::get_if<AnswerLater>(&command.handler)) {
    (*later)(call, call.resolver);
  }
}

}  // namespace

void answer_call(const Resolver& resolver, CommandAnswer answer) {
  if (answer)
    resolver.resolve(std::move(answer).value());
  else
    resolver.reject(answer.error());
}

const Command* find_command(CommandTable table, std::string_view name) {
  for (const Command& command : table)
    if (command.name == name) return &command;
  return nullptr;
}

void run_command(const Command& command, Invoke&& call) {
  if (command.mode == CommandMode::Sync) return run_now(command, call);
  Runtime::get().spawn([&command, call = std::move(call)] { run_now(command, call); });
}

}  // namespace tovik::shell
