// The panel's sign-in page commands: write the page's sign-in into the shared
// record (mint), adopt a sign-in handed over as a one-time ticket (share),
// sign out everywhere (forget, and forget-here, which also clears and reloads
// the calling window), and say whether a shared record exists (state).
// Failures reach the page as short texts ("no", "busy", "refused",
// "no-vault", "unavailable", "bad-reply", "bad-token", "bad-ticket",
// "worker"); tokens and tickets never appear in a text or a log line.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"
#include "shared-signin/src/net/http_reply.h"
#include "shared-signin/src/signin_error.h"
#include "window-shell/command_table.h"
#include "window-shell/shell.h"
#include "window-shell/url.h"

namespace tovik::app {

// ---- The page commands, as the dispatcher's rows call them ----------------

// Synchronous: GUI thread. {"signed_in":true|false}.
shell::CommandAnswer tovik_signin_state(const shell::Invoke& call);
// Asynchronous: a runtime worker thread; the blocking work goes to the
// runtime's blocking pool, and `resolver` answers once it has ended.
void tovik_signin_mint(const shell::Invoke& call, shell::Resolver resolver);
void tovik_signin_share(const shell::Invoke& call, shell::Resolver resolver);
void tovik_signin_forget(const shell::Invoke& call, shell::Resolver resolver);
void tovik_signin_forget_here(const shell::Invoke& call, shell::Resolver resolver);

// ---- The same commands on a calling window of any kind --------------------

// What the window-bound commands need of the window that called them. The
// page commands use the call and the shell's window (caller_of); tests give
// their own.
struct SigninCaller {
  // The own-page test of the calling document (the window labelled "main" on
  // an https page of the panel host). Any thread.
  std::function<bool()> is_own_page;
  // Clears all website data of the window's web view and loads the address
  // once the clearing has finished. Only asked for: not awaited, errors
  // ignored.
  std::function<void(const shell::Url&)> clear_then_load;
};
SigninCaller caller_of(const shell::Invoke& call, const shell::WebviewWindow& window);

// How a command answers: the reply's JSON value or the failure text. Called
// exactly once, on whichever thread the command finished.
using SigninAnswer = std::function<void(base::Result<nlohmann::json>)>;

// Any thread that may block on the secret store (the GUI thread for the page
// command).
base::Result<nlohmann::json> signin_state(const SigninCaller& caller);
// Any thread but the blocking pool's; `answer` runs on a runtime worker or,
// when nothing is handed to the pool, on the calling thread.
void signin_mint(SigninCaller caller, std::string access_token, SigninAnswer answer);
void signin_share(SigninCaller caller, std::string ticket, SigninAnswer answer);
void signin_forget(SigninAnswer answer);
void signin_forget_here(SigninCaller caller, SigninAnswer answer);

// ---- The parts the commands are made of -----------------------------------

// Blocking work, on a blocking-pool thread. Success is always true for mint
// and adopt; for forget it says whether a valid record was there. A failure
// is its text. Each writes its one log line ("mint: ...", "adopt: ...",
// "forget: ...").
base::Result<bool> mint_task(const std::filesystem::path& dir, const std::string& access_token);
base::Result<bool> adopt_task(const std::filesystem::path& dir, const std::string& ticket);
base::Result<bool> forget_task(const std::filesystem::path& dir);

// Both forget commands: false at once when the shared sign-in is switched off
// (nothing touched, nothing logged), else forget_task on the blocking pool.
// `then` as for signin_mint.
void forget_shared_signin(std::function<void(base::Result<bool>)> then);

// Runs `work` on the runtime's blocking pool and gives its result to `then` on
// a worker; work that ends without a result (the join failure) gives the
// failure "worker". Any thread.
void on_blocking_pool(std::function<base::Result<bool>()> work, std::function<void(base::Result<bool>)> then);

// How mint and adopt report a failed service call: Refused as Refused,
// Offline as "unavailable", BadReply as "bad-reply". Any thread.
signin::SigninError signin_error_of(signin::NetFailure failure);

}  // namespace tovik::app
