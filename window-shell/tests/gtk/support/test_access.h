// The shell tests' own access tables, so that the shell is tested without the
// program: the windows "main", "tovik-battle-*" and "private-*" may call the
// given commands from the app's own pages and from https pages of the test
// service's hosts. Header-only. Any thread.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "window-shell/access_control.h"

namespace tovik::shell::harness {

inline constexpr const char* kTestIdentifier = "localhost.tovik.desktop.typing";

inline std::vector<CommandGrant> test_grants() {
  std::vector<Glob> windows;
  for (const char* text : {"main", "tovik-battle-*", "private-*"}) windows.push_back(*Glob::compile(text));
  std::vector<GrantOrigin> origins{GrantOrigin::local()};
  for (const char* text : {"https://app.tovik.localhost", "https://globe.tovik.localhost", "https://*.tovik.localhost"}) {
    auto origin = GrantOrigin::remote(text);
    if (!origin) std::abort();
    origins.push_back(std::move(*origin));
  }
  return grants_for_origins(windows, std::move(origins));
}

// Every command in `commands` gets the same grants.
inline AccessControl test_access(std::initializer_list<std::string> commands) {
  AccessControl access;
  const std::vector<CommandGrant> grants = test_grants();
  for (const std::string& command : commands) access.allowed[command] = grants;
  return access;
}

}  // namespace tovik::shell::harness
