/*
 * Answers path questions by reading the arguments, handing them to the path functions and wrapping
 * the text or flag as json. Commands with a single path and a text answer share the of_path
 * template, and the others have a handler each. Only resolve and resolve_directory need more than
 * their arguments: the first asks for the working directory, the second for a named base
 * directory.
 */
#include "window-shell/gtk/commands/path_commands.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string>
#include <vector>

#include "base/os_error.h"
#include "window-shell/core/json_reader.h"
#include "window-shell/core/path_arithmetic.h"
#include "window-shell/gtk/base_directories.h"

namespace tovik::shell {
namespace {

using nlohmann::json;

using OnePath = std::string (*)(std::string_view path);

// A command that answers `arithmetic` of its `path` argument.
template <OnePath arithmetic>
CommandAnswer of_path(const Invoke& call) {
  auto path = args::required_text(call, "path");
  if (!path) return base::err(path.error());
  return json(arithmetic(*path));
}

// These wrappers have exactly the OnePath signature, which a function used as a template argument
// must match.
std::string normalize(std::string_view path) { return path::normalize(path); }
std::string dirname(std::string_view path) { return path::dirname(path); }
std::string extname(std::string_view path) { return path::extname(path); }

CommandAnswer join(const Invoke& call) {
  auto paths = args::required_texts(call, "paths");
  if (!paths) return base::err(paths.error());
  return json(path::join(*paths));
}

CommandAnswer resolve(const Invoke& call) {
  auto paths = args::required_texts(call, "paths");
  if (!paths) return base::err(paths.error());
  std::vector<char> buffer(PATH_MAX + 1);
  // The working directory is fetched even when the paths are absolute, so the command fails if it
  // cannot be read, for example after it was deleted. errno is read at once, before another call
  // can change it.
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return base::err(base::os_error_text(errno));
  return json(path::resolve(*paths, buffer.data()));
}

CommandAnswer basename(const Invoke& call) {
  auto path = args::required_text(call, "path");
  if (!path) return base::err(path.error());
  auto ext = args::optional_text(call, "ext");
  if (!ext) return base::err(ext.error());
  // `path::` still means the namespace beside the local `path`, since a name before `::` is not
  // looked up among variables.
  return json(*ext ? path::basename(*path, **ext) : path::basename(*path));
}

CommandAnswer is_absolute(const Invoke& call) {
  auto path = args::required_text(call, "path");
  if (!path) return base::err(path.error());
  return json(path::is_absolute(*path));
}

// The directory named by `directory`, with `path` joined to it when given.
CommandAnswer resolve_directory(const Invoke& call) {
  auto directory = args::required_text(call, "directory");
  if (!directory) return base::err(directory.error());
  auto path = args::optional_text(call, "path");
  if (!path) return base::err(path.error());
  auto names = base_directory_names();
  // The name is checked first, so an unknown one gets a text listing the valid names; errors from
  // base_directory then concern a known name.
  if (std::find(names.begin(), names.end(), *directory) == names.end()) {
    return base::err(args::invalid_args_text(call, "directory", json_reader::unknown_variant(*directory, names)));
  }
  auto base = base_directory(*directory, call.app.context().config.identifier);
  if (!base) return base::err(base.error());
  if (!*path) return json(path::normalize(*base));
  return json(path::join({*base, **path}));
}

constexpr std::array kPathCommands{
    Command{"resolve_directory", CommandMode::Sync, resolve_directory},
    Command{"resolve", CommandMode::Sync, resolve},
    Command{"normalize", CommandMode::Sync, of_path<normalize>},
    Command{"join", CommandMode::Sync, join},
    Command{"dirname", CommandMode::Sync, of_path<dirname>},
    Command{"extname", CommandMode::Sync, of_path<extname>},
    Command{"basename", CommandMode::Sync, basename},
    Command{"is_absolute", CommandMode::Sync, is_absolute},
};

}  // namespace

CommandTable path_commands() { return kPathCommands; }

}  // namespace tovik::shell
