#include "shared-signin/src/record_lock.h"

#include <utility>

#include "shared-signin/src/vault.h"

namespace tovik::signin {

base::Result<DeviceLock, SigninError> lock_for_record_change(const SigninContext& context) {
  if (!vault_unlock(context)) return base::Err{SigninError::no_vault()};
  LockOutcome outcome = acquire_device_lock(context.dir, context.lock_timeout);
  if (!outcome.is_taken()) return base::Err{SigninError::busy()};
  return std::move(outcome.lock());
}

}  // namespace tovik::signin
