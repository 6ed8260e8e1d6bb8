#include "src/signin/cli_modes.h"

#include <cstdio>
#include <cstdlib>

#include "shared-signin/src/logout.h"
#include "shared-signin/src/vault.h"

namespace tovik::app {
namespace {

void write_line(std::FILE* stream, std::string line) {
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

int signin_state_mode(const signin::SigninContext& context) {
  const bool signed_in = signin::vault_load(context).has_record();
  write_line(stdout, signed_in ? "shared sign-in: signed in" : "shared sign-in: signed out");
  return 0;
}

int signout_mode(const signin::SigninContext& context) {
  const auto result = signin::logout_everywhere(context);
  if (!result) {
    write_line(stderr, "shared sign-in: sign-out failed (" + result.error().text() + ")");
    return 2;
  }
  write_line(stdout, *result ? "shared sign-in: signed out (record removed)" : "shared sign-in: signed out (no record)");
  return 0;
}

std::optional<int> run_command_line_mode(const std::vector<std::string>& args) {
  const CommandLineMode mode = command_line_mode(args);
  if (mode == CommandLineMode::None) return std::nullopt;
  const signin::SigninContext context = signin::make_signin_context();
  return mode == CommandLineMode::SigninState ? signin_state_mode(context) : signout_mode(context);
}

void end_in_command_line_mode_if_asked(const std::vector<std::string>& args) {
  const std::optional<int> status = run_command_line_mode(args);  // the context is released inside
  if (!status) return;
  std::fflush(stdout);
  std::exit(*status);
}

}  // namespace tovik::app
