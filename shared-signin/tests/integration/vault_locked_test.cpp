// A locked default collection: the item is still found, libsecret is asked to
// unlock it, and when that cannot happen (no prompter in a session without a
// display) the outcome is a store failure, never "absent".
#include <chrono>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/logout.h"
#include "shared-signin/src/vault.h"
#include "shared-signin/tests/support/run_with_input.h"
#include "shared-signin/tests/support/temp_dir.h"

namespace tovik::signin {
namespace {

using test_support::run_with_input;

test_support::ProgramRun lock_default_collection() {
  return run_with_input({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets", "--object-path",
                         "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                         "[objectpath '/org/freedesktop/secrets/aliases/default']"},
                        "");
}

TEST(LockedVault, AnItemThatCannotBeUnlockedIsAStoreFailure) {
  SigninContext context{"test.tovik.desktop.signin.locked", "shared", "/nonexistent", std::chrono::seconds(3),
                        SigninClient("https://localhost:1")};
  ASSERT_TRUE(vault_store(context, R"({"v":1,"user_id":"u","refresh_token":"refresh-token-0001","updated_at":1})").ok());
  ASSERT_TRUE(vault_load(context).has_record());

  const auto locked = lock_default_collection();
  ASSERT_EQ(locked.exit_code, 0) << locked.out;

  const VaultLoad loaded = vault_load(context);
  EXPECT_TRUE(loaded.is_error());
  EXPECT_FALSE(vault_delete(context).ok());
  EXPECT_FALSE(vault_store(context, "{}").ok());
}

// The unlock (and any prompt it shows) comes before the device lock, so no
// program holds the lock while a prompt waits for the user; a store that
// stays locked ends the sign-out before the lock is even waited for.
TEST(LockedVault, SignOutFindsTheStoreLockedBeforeItWaitsForTheDeviceLock) {
  const auto locked = lock_default_collection();
  ASSERT_EQ(locked.exit_code, 0) << locked.out;
  test_support::TempDir dir;
  std::ofstream(dir.path() / "device.lock") << "1\n";  // another program's fresh lock
  const SigninContext context{"test.tovik.desktop.signin.locked", "shared", dir.path(), std::chrono::seconds(3),
                              SigninClient("https://localhost:1")};
  const auto start = std::chrono::steady_clock::now();
  const auto result = logout_everywhere(context);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), SigninError::no_vault());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "signed-out-at"));
}

}  // namespace
}  // namespace tovik::signin
