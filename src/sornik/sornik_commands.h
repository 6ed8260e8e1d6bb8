// The catalogue's page commands, as the program's command table calls them:
// install the finished catalogue download, list the installed AppImages,
// start one of them.
#pragma once

#include "window-shell/command_table.h"
#include "window-shell/shell.h"

namespace tovik::app {

// Asynchronous: a runtime worker; the install and the scan run on the
// runtime's blocking pool, and the page is answered through `resolver` when
// they end.
void tovik_sornik_install(const shell::Invoke& call, shell::Resolver resolver);
void tovik_sornik_installed(const shell::Invoke& call, shell::Resolver resolver);

// Synchronous: GUI thread.
shell::CommandAnswer tovik_sornik_launch(const shell::Invoke& call);

}  // namespace tovik::app
