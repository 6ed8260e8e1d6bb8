#include "src/signin/signin_commands.h"

#include <optional>
#include <string_view>
#include <utility>

#include "base/text.h"
#include "shared-signin/src/logout.h"
#include "shared-signin/src/net/service_calls.h"
#include "shared-signin/src/record_lock.h"
#include "shared-signin/src/shared_record.h"
#include "shared-signin/src/signed_out_marker.h"
#include "shared-signin/src/signin_context.h"
#include "shared-signin/src/signin_dir.h"
#include "shared-signin/src/vault.h"
#include "src/common/own_page.h"
#include "src/common/panel_address.h"
#include "src/signin/last_seen_signout.h"
#include "src/signin/signin_log.h"
#include "src/signin/signin_switch.h"
#include "window-shell/runtime.h"

namespace tovik::app {
namespace {

namespace fs = std::filesystem;
using base::Err;
using nlohmann::json;
using signin::SigninError;
using Outcome = base::Result<void, SigninError>;

// Under the device lock: trade the ticket for a session and store its user id
// and refresh token as the shared record. The record is written last, so any
// failure leaves the stored one as it was. The session's access token is not
// used.
Outcome store_exchanged_session(const signin::SigninContext& context, std::string_view ticket) {
  auto session = signin::exchange_ticket(context.client, ticket);
  if (!session) return Err{signin_error_of(session.error())};
  const auto record = signin::SharedRecord::create(session->user_id, session->refresh_token);
  if (!record) return Err{SigninError::no_vault()};
  if (!signin::vault_store(context, record->to_json())) return Err{SigninError::no_vault()};
  return {};
}

// What tells mint from adopt: the log's name, the failure of a blank
// credential, and whether the credential is an access token to be turned
// into a ticket first.
struct RecordTask {
  std::string_view name;
  std::string_view blank_failure;
  bool mints_ticket;
};
constexpr RecordTask kMint{"mint", "bad-token", true};
constexpr RecordTask kAdopt{"adopt", "bad-ticket", false};

base::Result<bool> run_record_task(const RecordTask& task, const fs::path& dir, const std::string& credential) {
  const Outcome outcome = [&]() -> Outcome {
    const signin::SigninContext context = signin::make_signin_context(dir);
    // Trimmed only for this test: the credential travels on exactly as the
    // page sent it.
    if (base::is_blank(credential)) return Err{SigninError::other(std::string(task.blank_failure))};
    auto taken = signin::lock_for_record_change(context);  // the store is unlocked first
    if (!taken) return Err{taken.error()};
    // Declared after the context, so it is released first, on every return.
    const signin::DeviceLock lock = std::move(taken).value();
    if (!task.mints_ticket) return store_exchanged_session(context, credential);
    auto minted = signin::mint_ticket(context.client, credential);
    if (!minted) return Err{signin_error_of(minted.error())};
    return store_exchanged_session(context, minted->ticket);
  }();
  std::string line(task.name);
  if (!outcome) {
    const std::string text = outcome.error().text();
    signin_log(line.append(": ").append(text));
    return base::err(text);
  }
  signin_log(line.append(": shared record written"));
  return true;
}

base::Result<json> as_reply(base::Result<bool> result) {
  if (!result) return base::err(result.error());
  return json(*result);
}

// Mint and share: the own-page check, the switch, then the task on the
// blocking pool with the sign-in directory taken here.
void record_command(const SigninCaller& caller, std::string credential, SigninAnswer answer,
                    base::Result<bool> (*task)(const fs::path&, const std::string&)) {
  if (!caller.is_own_page()) return answer(base::err("no"));
  if (!shared_signin_enabled()) return answer(json(false));
  on_blocking_pool(
      [task, dir = signin::signin_dir(), credential = std::move(credential)] { return task(dir, credential); },
      [answer = std::move(answer)](base::Result<bool> result) { answer(as_reply(std::move(result))); });
}

SigninAnswer answer_to(shell::Resolver resolver) {
  return [resolver = std::move(resolver)](base::Result<json> result) {
    shell::answer_call(resolver, std::move(result));
  };
}

}  // namespace

signin::SigninError signin_error_of(signin::NetFailure failure) {
  switch (failure) {
    case signin::NetFailure::Refused: return SigninError::refused();
    case signin::NetFailure::Offline: return SigninError::other("unavailable");
    case signin::NetFailure::BadReply: return SigninError::other("bad-reply");
  }
  return SigninError::other("unavailable");
}

void on_blocking_pool(std::function<base::Result<bool>()> work, std::function<void(base::Result<bool>)> then) {
  shell::Runtime::get().spawn_blocking<base::Result<bool>>(
      std::move(work), [then = std::move(then)](std::optional<base::Result<bool>> result) {
        if (!result) return then(base::err("worker"));
        then(std::move(*result));
      });
}

base::Result<bool> mint_task(const fs::path& dir, const std::string& access_token) {
  return run_record_task(kMint, dir, access_token);
}

base::Result<bool> adopt_task(const fs::path& dir, const std::string& ticket) {
  return run_record_task(kAdopt, dir, ticket);
}

base::Result<bool> forget_task(const fs::path& dir) {
  const auto result = [&] {
    const signin::SigninContext context = signin::make_signin_context(dir);
    return signin::logout_everywhere(context);
  }();
  if (!result) {
    const std::string text = result.error().text();
    signin_log("forget: " + text);
    return base::err(text);
  }
  signin_log(*result ? "forget: record removed" : "forget: no record");
  return *result;
}

void forget_shared_signin(std::function<void(base::Result<bool>)> then) {
  if (!shared_signin_enabled()) return then(false);
  on_blocking_pool([dir = signin::signin_dir()] { return forget_task(dir); }, std::move(then));
}

SigninCaller caller_of(const shell::Invoke& call, const shell::WebviewWindow& window) {
  return SigninCaller{
      .is_own_page = [own = is_own_page(call)] { return own; },
      .clear_then_load =
          [window](const shell::Url& url) {
            (void)window.clear_all_browsing_data([window, url] { (void)window.navigate(url); });
          },
  };
}

base::Result<json> signin_state(const SigninCaller& caller) {
  if (!caller.is_own_page()) return base::err("no");
  bool signed_in = false;
  if (shared_signin_enabled()) {
    // Read without the device lock: a concurrent write may or may not show.
    const signin::SigninContext context = signin::make_signin_context();
    signed_in = signin::vault_load(context).has_record();
  }
  return json{{"signed_in", signed_in}};
}

void signin_mint(SigninCaller caller, std::string access_token, SigninAnswer answer) {
  record_command(caller, std::move(access_token), std::move(answer), mint_task);
}

void signin_share(SigninCaller caller, std::string ticket, SigninAnswer answer) {
  record_command(caller, std::move(ticket), std::move(answer), adopt_task);
}

void signin_forget(SigninAnswer answer) {
  forget_shared_signin([answer = std::move(answer)](base::Result<bool> result) { answer(as_reply(std::move(result))); });
}

void signin_forget_here(SigninCaller caller, SigninAnswer answer) {
  if (!caller.is_own_page()) return answer(base::err("no"));
  forget_shared_signin([caller = std::move(caller), answer = std::move(answer)](base::Result<bool> forgot) {
    if (!forgot) return answer(base::err(forgot.error()));
    // The marker this sign-out has just raised is no sign-out elsewhere for
    // this process: the window is cleared and reloaded here instead.
    last_seen_signout.exchange(signin::read_signed_out_at(signin::signin_dir()));
    signin_log("forget: this app clears its cookies now");
    // Always the built-in panel address, whatever the program started on. It
    // is loaded once the clearing has finished, so the panel cannot find the
    // session it was meant to lose.
    if (const auto& panel = panel_url()) caller.clear_then_load(*panel);
    answer(json(*forgot));
  });
}

shell::CommandAnswer tovik_signin_state(const shell::Invoke& call) {
  auto window = shell::args::calling_window(call);
  if (!window) return base::err(window.error());
  return signin_state(caller_of(call, *window));
}

namespace {

// Mint and share as page commands: their arguments in the order they are
// declared, the calling window and then the one text.
void run_record_page_command(const shell::Invoke& call, shell::Resolver resolver, std::string_view key,
                             void (*command)(SigninCaller, std::string, SigninAnswer)) {
  auto window = shell::args::calling_window(call);
  if (!window) return resolver.reject(window.error());
  auto text = shell::args::required_text(call, key);
  if (!text) return resolver.reject(text.error());
  command(caller_of(call, *window), std::move(text).value(), answer_to(std::move(resolver)));
}

}  // namespace

void tovik_signin_mint(const shell::Invoke& call, shell::Resolver resolver) {
  run_record_page_command(call, std::move(resolver), "access", signin_mint);
}

void tovik_signin_share(const shell::Invoke& call, shell::Resolver resolver) {
  run_record_page_command(call, std::move(resolver), "ticket", signin_share);
}

void tovik_signin_forget(const shell::Invoke&, shell::Resolver resolver) {
  signin_forget(answer_to(std::move(resolver)));
}

void tovik_signin_forget_here(const shell::Invoke& call, shell::Resolver resolver) {
  auto window = shell::args::calling_window(call);
  if (!window) return resolver.reject(window.error());
  signin_forget_here(caller_of(call, *window), answer_to(std::move(resolver)));
}

}  // namespace tovik::app
