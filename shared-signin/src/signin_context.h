// Everything one sign-in operation works with. A caller builds a fresh context
// for each operation and the context owns all its parts. Build it on the thread
// that uses it.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>

#include "shared-signin/src/net/signin_client.h"

namespace tovik::signin {

struct SigninContext {
  std::string service;  // the secret-store service name (vault_service setting)
  std::string account;  // "shared"
  std::filesystem::path dir;  // the sign-in directory
  std::chrono::milliseconds lock_timeout{3000};
  SigninClient client;
};

// signin_dir(), then vault_ids(), then signin_client(); lock time-out 3 s.
SigninContext make_signin_context();
// The same with a given sign-in directory (the sign-in commands compute it
// before they hand their work to the blocking pool).
SigninContext make_signin_context(std::filesystem::path dir);

}  // namespace tovik::signin
