#include "src/signin/command_line_mode.h"

#include <algorithm>
#include <string_view>

namespace tovik::app {
namespace {

constexpr std::string_view kStateFlag = "--tovik-signin-state";
constexpr std::string_view kSignoutFlag = "--tovik-signout";

bool has_argument(const std::vector<std::string>& args, std::string_view flag) {
  return std::any_of(args.begin(), args.end(), [flag](const std::string& arg) { return arg == flag; });
}

}  // namespace

CommandLineMode command_line_mode(const std::vector<std::string>& args) {
  const bool signout = has_argument(args, kSignoutFlag);
  if (has_argument(args, kStateFlag)) return CommandLineMode::SigninState;
  return signout ? CommandLineMode::Signout : CommandLineMode::None;
}

}  // namespace tovik::app
