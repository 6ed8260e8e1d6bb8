// The start of every change of the shared record (the start-up session, the
// mint and adopt commands, sign-out everywhere): the secret store is unlocked
// first, and only then is the device lock taken. Unlocking may show the user a
// prompt that waits for as long as the user takes; held meanwhile, the lock
// would pass its 20 s and another program would take it over. Blocking; the
// caller's thread.
#pragma once

#include "base/result.h"
#include "shared-signin/src/device_lock.h"
#include "shared-signin/src/signin_context.h"
#include "shared-signin/src/signin_error.h"

namespace tovik::signin {

// The lock, taken in the context's directory with its time-out. NoVault when
// the store cannot be used or stays locked (no lock is then waited for);
// Busy when the lock is not taken (held throughout the time-out, or its
// directory or file cannot be made).
base::Result<DeviceLock, SigninError> lock_for_record_change(const SigninContext& context);

}  // namespace tovik::signin
