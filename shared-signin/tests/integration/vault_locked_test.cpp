// A locked default collection: the item is still found, libsecret is asked to
// unlock it, and when that cannot happen (no prompter in a session without a
// display) the outcome is a store failure, never "absent".
#include <string>

#include <gtest/gtest.h>

#include "shared-signin/src/vault.h"
#include "shared-signin/tests/support/run_with_input.h"

namespace tovik::signin {
namespace {

using test_support::run_with_input;

TEST(LockedVault, AnItemThatCannotBeUnlockedIsAStoreFailure) {
  SigninContext context{"test.tovik.desktop.signin.locked", "shared", "/nonexistent", std::chrono::seconds(3),
                        SigninClient("https://localhost:1")};
  ASSERT_TRUE(vault_store(context, R"({"v":1,"user_id":"u","refresh_token":"refresh-token-0001","updated_at":1})").ok());
  ASSERT_TRUE(vault_load(context).has_record());

  const auto locked = run_with_input({"gdbus", "call", "--session", "--dest", "org.freedesktop.secrets",
                                      "--object-path", "/org/freedesktop/secrets", "--method",
                                      "org.freedesktop.Secret.Service.Lock",
                                      "[objectpath '/org/freedesktop/secrets/aliases/default']"},
                                     "");
  ASSERT_EQ(locked.exit_code, 0) << locked.out;

  const VaultLoad loaded = vault_load(context);
  EXPECT_TRUE(loaded.is_error());
  EXPECT_FALSE(vault_delete(context).ok());
  EXPECT_FALSE(vault_store(context, "{}").ok());
}

}  // namespace
}  // namespace tovik::signin
