// The program as a small command-line tool for the shared sign-in:
// `--tovik-signin-state` prints whether a shared record is stored and
// `--tovik-signout` signs out everywhere. Each writes one line and ends the
// process. Neither reads TOVIK_SHARED_SIGNIN, changes the environment or opens
// the window system, so both work without a display. Main thread, after the
// application context is built and before anything of the windowed program.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shared-signin/src/signin_context.h"
#include "src/signin/command_line_mode.h"

namespace tovik::app {

// "shared sign-in: signed in" or "... signed out" on standard output (a store
// that cannot be used counts as signed out). Reads without the device lock.
// Always 0.
int signin_state_mode(const signin::SigninContext& context);

// Signs out everywhere: "shared sign-in: signed out (record removed|no
// record)" on standard output and 0, or "shared sign-in: sign-out failed
// (<failure>)" on standard error and 2.
int signout_mode(const signin::SigninContext& context);

// Runs the mode the arguments ask for with a fresh sign-in context and gives
// its exit status; nothing when they ask for none.
std::optional<int> run_command_line_mode(const std::vector<std::string>& args);

// What the program's entry calls: returns when the arguments ask for no mode;
// otherwise runs it, flushes standard output and ends the process with the
// mode's status.
void end_in_command_line_mode_if_asked(const std::vector<std::string>& args);

}  // namespace tovik::app
