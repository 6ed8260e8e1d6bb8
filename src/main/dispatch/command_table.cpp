/*
 * Lists the page commands with their modes and handlers, one area after another, for dispatch.cpp
 * to look up. Handlers come in more than one shape: tts_available returns its answer, while
 * tts_stop and tts_speak take a resolver and are answered later from the speech queue, although
 * all three are Sync. A new row has to fit the lookup: a name over 24 bytes makes the at() in
 * length_groups() throw, and of two rows with the same name only the first is ever found. The
 * longest name now, tovik_signin_forget_here, is exactly 24 bytes.
 */
#include "src/main/dispatch/command_table.h"

#include <array>

#include "src/downloads/slot_commands.h"
#include "src/main/gate/gate_commands.h"
#include "src/main/speech/speech_commands.h"
#include "src/main/update/update_commands.h"
#include "src/main/windows/open_window_commands.h"
#include "src/main/windows/window_ctl_command.h"
#include "src/remote/remote_page_commands.h"
#include "src/signin/signin_commands.h"
#include "src/sornik/sornik_commands.h"

namespace tovik::app {
namespace {

using shell::Command;
using enum shell::CommandMode;

// One row per command; a command's handler goes in its row.
constexpr std::array kCommands{
    Command{"tts_stop", Sync, tts_stop},
    Command{"tts_available", Sync, tts_available},
    Command{"tts_speak", Sync, tts_speak},
    Command{"tovik_gate_open", Sync, tovik_gate_open},
    Command{"tovik_gate_show", Sync, tovik_gate_show},
    Command{"tovik_app_ready", Sync, tovik_app_ready},
    Command{"tovik_window_ctl", Async, tovik_window_ctl},
    Command{"tovik_open_window", Async, tovik_open_window},
    Command{"tovik_open_app_window", Sync, tovik_open_app_window},
    Command{"tovik_update_begin", Sync, tovik_update_begin},
    Command{"tovik_update_chunk", Sync, tovik_update_chunk},
    Command{"tovik_update_install", Sync, tovik_update_install},
    Command{"tovik_sornik_begin", Sync, tovik_sornik_begin},
    Command{"tovik_sornik_chunk", Sync, tovik_sornik_chunk},
    Command{"tovik_sornik_cancel", Sync, tovik_sornik_cancel},
    Command{"tovik_sornik_install", Async, tovik_sornik_install},
    Command{"tovik_sornik_installed", Async, tovik_sornik_installed},
    Command{"tovik_sornik_launch", Sync, tovik_sornik_launch},
    Command{"tovik_rd_info", Async, tovik_rd_info},
    Command{"tovik_rd_start", Async, tovik_rd_start},
    Command{"tovik_rd_new_password", Async, tovik_rd_new_password},
    Command{"tovik_rd_set_password", Async, tovik_rd_set_password},
    Command{"tovik_signin_state", Sync, tovik_signin_state},
    Command{"tovik_signin_forget", Async, tovik_signin_forget},
    Command{"tovik_signin_forget_here", Async, tovik_signin_forget_here},
    Command{"tovik_signin_mint", Async, tovik_signin_mint},
    Command{"tovik_signin_share", Async, tovik_signin_share},
};

}  // namespace

// dispatch.cpp keeps pointers to the rows it reads from here, so the result has to refer to the
// static array and not to a temporary copy.
shell::CommandTable command_table() { return kCommands; }

}  // namespace tovik::app
