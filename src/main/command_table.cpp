/*
 * Holds the page commands as a constexpr array of rows and hands it out as a read-only span. Each
 * row pairs a command's exact name with a mode and a plain function pointer, so the list is fixed
 * at compile time and needs no registration or lock. The speech, gate and sign-in rows carry
 * handlers; the window, update, sornik and rd rows hold nullptr, so a caller must test run before
 * calling through it. The mode is only recorded here; nothing in this code acts on it.
 */
#include "src/main/command_table.h"

#include <array>

#include "src/main/gate_commands.h"
#include "src/main/speech_commands.h"
#include "src/signin/signin_commands.h"

namespace tovik::app {
namespace {

using enum CommandMode;

// One row per command; a command's handler goes in its row.
constexpr std::array kCommands{
    CommandRow{"tts_stop", Sync, tts_stop},
    CommandRow{"tts_available", Sync, tts_available},
    CommandRow{"tts_speak", Sync, tts_speak},
    CommandRow{"tovik_gate_open", Sync, tovik_gate_open},
    CommandRow{"tovik_gate_show", Sync, tovik_gate_show},
    CommandRow{"tovik_app_ready", Sync, tovik_app_ready},
    CommandRow{"tovik_window_ctl", Async, nullptr},
    CommandRow{"tovik_open_window", Async, nullptr},
    CommandRow{"tovik_open_app_window", Sync, nullptr},
    CommandRow{"tovik_update_begin", Sync, nullptr},
    CommandRow{"tovik_update_chunk", Sync, nullptr},
    CommandRow{"tovik_update_install", Sync, nullptr},
    CommandRow{"tovik_sornik_begin", Sync, nullptr},
    CommandRow{"tovik_sornik_chunk", Sync, nullptr},
    CommandRow{"tovik_sornik_cancel", Sync, nullptr},
    CommandRow{"tovik_sornik_install", Async, nullptr},
    CommandRow{"tovik_sornik_installed", Async, nullptr},
    CommandRow{"tovik_sornik_launch", Sync, nullptr},
    CommandRow{"tovik_rd_info", Async, nullptr},
    CommandRow{"tovik_rd_start", Async, nullptr},
    CommandRow{"tovik_rd_new_password", Async, nullptr},
    CommandRow{"tovik_rd_set_password", Async, nullptr},
    CommandRow{"tovik_signin_state", Sync, tovik_signin_state},
    CommandRow{"tovik_signin_forget", Async, tovik_signin_forget},
    CommandRow{"tovik_signin_forget_here", Async, tovik_signin_forget_here},
    CommandRow{"tovik_signin_mint", Async, tovik_signin_mint},
    CommandRow{"tovik_signin_share", Async, tovik_signin_share},
};

}  // namespace

// The array has static storage, so the span and the names in its rows stay valid after the call
// returns.
std::span<const CommandRow> command_table() { return kCommands; }

}  // namespace tovik::app
