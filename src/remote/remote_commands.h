// What the four remote-desktop page commands do, given the panel address that
// the gate tests and the places where the engine is looked for. The page
// commands pass the built-in ones; tests pass their own. Any thread; each
// blocks while its child process runs (for the password, as long as the
// authentication prompt stays open).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "src/remote/engine_search.h"

namespace tovik::app {

struct RemoteDesktopSetup {
  std::string panel_address;
  EnginePlaces engine_places;
};

// tovik_rd_info: the engine status (engine_status.h); {"installed": false}
// without an engine.
base::Result<nlohmann::json> rd_info(const RemoteDesktopSetup& setup);
// tovik_rd_start: starts the engine's user service through systemctl; null
// whatever systemctl's exit status. The engine's presence is not tested.
base::Result<nlohmann::json> rd_start(const RemoteDesktopSetup& setup);
// tovik_rd_new_password: has the engine make a new password; null, the
// engine's output is not passed on.
base::Result<nlohmann::json> rd_new_password(const RemoteDesktopSetup& setup);
// tovik_rd_set_password: "bad password" before the engine is looked for;
// then the engine, run with administrator rights through pkexec, sets the
// password; null whatever pkexec's exit status (a refused authentication
// included).
base::Result<nlohmann::json> rd_set_password(const RemoteDesktopSetup& setup, const std::string& password);

}  // namespace tovik::app
