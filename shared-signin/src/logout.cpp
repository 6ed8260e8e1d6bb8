#include "shared-signin/src/logout.h"

#include <system_error>

#include "shared-signin/src/clock.h"
#include "shared-signin/src/device_lock.h"
#include "shared-signin/src/record_lock.h"
#include "shared-signin/src/net/service_calls.h"
#include "shared-signin/src/signed_out_marker.h"
#include "shared-signin/src/vault.h"

namespace tovik::signin {

base::Result<bool, SigninError> logout_everywhere(const SigninContext& context) {
  using base::Err;
  auto taken = lock_for_record_change(context);
  if (!taken) return Err{taken.error()};
  DeviceLock lock = std::move(taken).value();  // released on every return below

  const VaultLoad loaded = vault_load(context);
  if (loaded.is_error()) return Err{SigninError::no_vault()};
  if (loaded.has_record()) {
    // Best effort: whatever the service answers, the sign-out goes on here.
    send_logout(context.client, loaded.record().refresh_token);
  }
  // Also removes an item whose text was no valid record.
  if (!vault_delete(context)) return Err{SigninError::no_vault()};

  std::error_code ignored;
  std::filesystem::create_directories(context.dir, ignored);
  const std::int64_t now = now_ms();
  write_signed_out_at(context.dir, next_signed_out_at(now, read_signed_out_at(context.dir)));

  lock.release();
  return loaded.has_record();
}

}  // namespace tovik::signin
