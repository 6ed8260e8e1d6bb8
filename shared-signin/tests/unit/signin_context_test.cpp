/*
 * Checks the values that make_signin_context fills in, with the directory taken from the
 * environment and with one passed by the caller.
 */
#include "shared-signin/src/signin_context.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace tovik::signin {
namespace {

TEST(SigninContextBuilder, TakesTheDirectoryNamesTimeOutAndClient) {
  // The environment belongs to the whole process, so the variable is removed straight after the
  // call, before a check can fail.
  setenv("TOVIK_SIGNIN_DIR", "/some/signin dir", 1);
  const SigninContext context = make_signin_context();
  unsetenv("TOVIK_SIGNIN_DIR");
  EXPECT_EQ(context.dir, "/some/signin dir");
  EXPECT_EQ(context.service, "localhost.tovik.desktop.signin");
  EXPECT_EQ(context.account, "shared");
  EXPECT_EQ(context.lock_timeout, std::chrono::seconds(3));
  EXPECT_EQ(context.client.base_url(), "https://app.tovik.localhost");
}

TEST(SigninContextBuilder, KeepsAGivenDirectory) {
  const SigninContext context = make_signin_context("/given");
  EXPECT_EQ(context.dir, "/given");
  EXPECT_EQ(context.lock_timeout, std::chrono::seconds(3));
}

}  // namespace
}  // namespace tovik::signin
