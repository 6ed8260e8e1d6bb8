// Sign out everywhere: revoke the refresh token with the service (best
// effort), remove the shared item and raise the signed-out marker, all under
// the device lock. Blocking; any thread (a blocking-pool thread or the main
// thread of the command-line mode).
#pragma once

#include "base/result.h"
#include "shared-signin/src/signin_context.h"
#include "shared-signin/src/signin_error.h"

namespace tovik::signin {

// Success carries whether a valid record was stored before. Fails only with
// Busy (lock not taken; nothing changed) or NoVault (the store stays locked,
// or failed while loading or deleting; the marker is then not raised). The
// store is unlocked before the lock is taken (lock_for_record_change).
base::Result<bool, SigninError> logout_everywhere(const SigninContext& context);

}  // namespace tovik::signin
