// A session bus that cannot be reached: every operation on the item is a
// store failure (callers say "no-vault"), never "absent" or success. A process
// of its own, since libsecret keeps one connection per process.
#include <cstdlib>

#include <gtest/gtest.h>

#include "shared-signin/src/logout.h"
#include "shared-signin/src/vault.h"
#include "shared-signin/tests/support/temp_dir.h"

namespace tovik::signin {
namespace {

TEST(UnreachableVault, EveryOperationFails) {
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tovik-test-bus", 1);
  test_support::TempDir dir;
  SigninContext context{"test.tovik.desktop.signin.unreachable", "shared", dir.path() / "signin",
                        std::chrono::seconds(3), SigninClient("https://localhost:1")};
  const VaultLoad loaded = vault_load(context);
  EXPECT_TRUE(loaded.is_error());
  EXPECT_FALSE(loaded.error_text().empty());
  EXPECT_FALSE(vault_store(context, "{}").ok());
  EXPECT_FALSE(vault_delete(context).ok());

  const auto result = logout_everywhere(context);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), SigninError::no_vault());
  EXPECT_FALSE(std::filesystem::exists(context.dir / "signed-out-at"));
  EXPECT_FALSE(std::filesystem::exists(context.dir / "device.lock"));
}

}  // namespace
}  // namespace tovik::signin
