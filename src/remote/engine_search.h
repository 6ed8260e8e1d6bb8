// Where the remote-desktop engine "razodudeverodevoze" is looked for: beside
// the running executable in its "engine" folder, then in its two install
// places. The places are an input so that tests can point them elsewhere;
// the program itself always uses builtin_engine_places(). Any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tovik::app {

struct EnginePlaces {
  // The running executable's directory; nothing when its path cannot be
  // found or has no parent, and then there is no candidate beside it.
  std::optional<std::string> executable_dir;
  std::string opt_engine;     // the engine's path under /opt
  std::string system_engine;  // the engine's path in the system's programs
};

// The executable's directory from its real path (/proc/self/exe),
// "/opt/tovik-remote-desktop/razodudeverodevoze" and
// "/usr/bin/razodudeverodevoze".
EnginePlaces builtin_engine_places();

// The paths tried, in order: <executable_dir>/engine/razodudeverodevoze (when
// there is a directory), then the two fixed paths.
std::vector<std::string> engine_candidates(const EnginePlaces& places);

// The first candidate that is a regular file, symbolic links followed;
// directories and anything else are skipped. Whether the file may be
// executed is not tested. Looked for afresh on every call.
std::optional<std::string> find_rd_engine(const EnginePlaces& places);
std::optional<std::string> find_rd_engine();

// The directory part of `path`: nothing for a bare name or the root.
std::optional<std::string> parent_directory(const std::string& path);

}  // namespace tovik::app
