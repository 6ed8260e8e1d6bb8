/*
 * Fills a context from the vault ids, a sign-in directory and a client; the overload without
 * arguments looks the directory up first, then delegates to the other.
 */
#include "shared-signin/src/signin_context.h"

#include "shared-signin/src/signin_dir.h"
#include "shared-signin/src/vault.h"

namespace tovik::signin {

SigninContext make_signin_context(std::filesystem::path dir) {
  VaultIds ids = vault_ids();
  return SigninContext{std::move(ids.service), std::move(ids.account), std::move(dir),
                       std::chrono::seconds(3), signin_client()};
}

SigninContext make_signin_context() {
  std::filesystem::path dir = signin_dir();
  return make_signin_context(std::move(dir));
}

}  // namespace tovik::signin
