// The start-up shared session: turns the stored shared record into a one-time
// ticket and the service's hand-off address, which the main window then loads
// first instead of the start address. Never fatal: every failure gives one log
// line and no address. Runs once, on the GUI thread, inside the setup hook
// before any window exists; it blocks for the device-lock wait (3 s at most)
// and two service calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace tovik::app {

// Why the start-up falls back to the panel's own sign-in.
enum class StartReason : std::uint8_t {
  NoRecord = 0,  // the store holds no valid shared record
  Refused = 1,   // the service answered the refresh or ticket request 401/403
  Offline = 2,   // the refresh or ticket request failed (Offline or BadReply)
  Busy = 3,      // the device lock was not taken within 3 s, or cannot be made
  NoVault = 4,   // the store failed, or the new record cannot be made or stored
};

// "no-record", "refused", "offline", "busy", "no-vault".
std::string_view start_reason_text(StartReason reason);

// The part that runs when the shared sign-in is on: sets last_seen_signout
// from the marker, then, under the device lock, refreshes the stored record's
// tokens, stores the new refresh token and mints a ticket. Gives the hand-off
// address or the reason, after writing its one log line ("start: shared
// session → ticket hand-off" or "start: own sign-in (<reason>)").
base::Result<std::string, StartReason> start_shared_session(std::string_view start_url);

// What the setup hook calls: with the shared sign-in switched off it only
// logs "start: off" and touches nothing else; otherwise it runs
// start_shared_session(). The hand-off address, or nothing when the main
// window is to open on the start address.
std::optional<std::string> startup_handoff(std::string_view start_url);

}  // namespace tovik::app
