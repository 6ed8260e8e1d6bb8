#include "src/signin/startup_session.h"

#include <utility>

#include "shared-signin/src/net/service_calls.h"
#include "shared-signin/src/record_lock.h"
#include "shared-signin/src/shared_record.h"
#include "shared-signin/src/signed_out_marker.h"
#include "shared-signin/src/signin_context.h"
#include "shared-signin/src/url/handoff.h"
#include "shared-signin/src/vault.h"
#include "src/signin/last_seen_signout.h"
#include "src/signin/signin_log.h"
#include "src/signin/signin_switch.h"

namespace tovik::app {
namespace {

using signin::NetFailure;

StartReason reason_of(NetFailure failure) {
  return failure == NetFailure::Refused ? StartReason::Refused : StartReason::Offline;
}

// Everything done under the device lock: load the record, refresh its token,
// store the new record, mint a ticket and build the hand-off address. The lock
// guard lives in this function's frame, so every way out releases it before
// the caller writes the log line.
base::Result<std::string, StartReason> handoff_under_lock(const signin::SigninContext& context,
                                                          std::string_view start_url) {
  // The store is unlocked before the lock is taken: a locked store that stays
  // locked ends here as "no-vault".
  auto taken = signin::lock_for_record_change(context);
  if (!taken) {
    return base::Err{taken.error().kind() == signin::SigninError::Kind::Busy ? StartReason::Busy
                                                                              : StartReason::NoVault};
  }
  const signin::DeviceLock lock = std::move(taken).value();

  const signin::VaultLoad loaded = signin::vault_load(context);
  if (loaded.is_error()) return base::Err{StartReason::NoVault};
  if (!loaded.has_record()) return base::Err{StartReason::NoRecord};

  auto refreshed = signin::refresh_tokens(context.client, loaded.record().refresh_token);
  if (!refreshed) {
    // A refused refresh token is dead for every program of the family; one
    // that could not be checked stays for the next try.
    if (refreshed.error() == NetFailure::Refused) (void)signin::vault_delete(context);
    return base::Err{reason_of(refreshed.error())};
  }

  const auto record = signin::SharedRecord::create(loaded.record().user_id, refreshed->refresh_token);
  if (!record) return base::Err{StartReason::NoVault};
  // Stored before the ticket is asked for, so the rotated token survives a
  // ticket request that fails.
  if (!signin::vault_store(context, record->to_json())) return base::Err{StartReason::NoVault};

  auto ticket = signin::mint_ticket(context.client, refreshed->token);
  if (!ticket) {
    if (ticket.error() == NetFailure::Refused) (void)signin::vault_delete(context);
    return base::Err{reason_of(ticket.error())};
  }

  return signin::handoff_url(ticket->ticket, signin::sanitize_next(start_url));
}

}  // namespace

std::string_view start_reason_text(StartReason reason) {
  switch (reason) {
    case StartReason::NoRecord: return "no-record";
    case StartReason::Refused: return "refused";
    case StartReason::Offline: return "offline";
    case StartReason::Busy: return "busy";
    case StartReason::NoVault: return "no-vault";
  }
  return "no-record";
}

base::Result<std::string, StartReason> start_shared_session(std::string_view start_url) {
  auto result = [&] {
    const signin::SigninContext context = signin::make_signin_context();
    // Taken before the lock and kept whatever follows, so the watchers react
    // only to sign-outs made after this point.
    last_seen_signout.exchange(signin::read_signed_out_at(context.dir));
    return handoff_under_lock(context, start_url);
  }();
  if (result) {
    signin_log("start: shared session \u2192 ticket hand-off");
  } else {
    std::string line = "start: own sign-in (";
    line.append(start_reason_text(result.error())).append(")");
    signin_log(line);
  }
  return result;
}

std::optional<std::string> startup_handoff(std::string_view start_url) {
  if (!shared_signin_enabled()) {
    signin_log("start: off");
    return std::nullopt;
  }
  auto result = start_shared_session(start_url);
  if (!result) return std::nullopt;
  return std::move(result).value();
}

}  // namespace tovik::app
