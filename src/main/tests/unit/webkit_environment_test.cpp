/*
 * Checks that set_webkit_environment() gives two WebKit variables the value 1 when they are absent
 * and leaves them alone when present. Each block has its own ScopedEnv, so the process-wide
 * environment is restored before the next one.
 */
#include "src/main/startup/webkit_environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "src/main/tests/unit/scoped_env.h"

namespace tovik::app {
namespace {

using testing::ScopedEnv;

// Keeps absent and empty apart, and avoids building a std::string from the null that getenv
// returns.
std::string value_of(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "(unset)";
}

TEST(WebkitEnvironment, SetsOnlyWhatTheUserLeftUnset) {
  {
    ScopedEnv env({"WEBKIT_DISABLE_DMABUF_RENDERER", "WEBKIT_DISABLE_COMPOSITING_MODE"});
    set_webkit_environment();
    EXPECT_EQ(value_of("WEBKIT_DISABLE_DMABUF_RENDERER"), "1");
    EXPECT_EQ(value_of("WEBKIT_DISABLE_COMPOSITING_MODE"), "1");
  }
  {
    // Present with any value, the empty one included: left alone.
    ScopedEnv env({}, {{"WEBKIT_DISABLE_DMABUF_RENDERER", ""}, {"WEBKIT_DISABLE_COMPOSITING_MODE", "0"}});
    set_webkit_environment();
    EXPECT_EQ(value_of("WEBKIT_DISABLE_DMABUF_RENDERER"), "");
    EXPECT_EQ(value_of("WEBKIT_DISABLE_COMPOSITING_MODE"), "0");
  }
}

}  // namespace
}  // namespace tovik::app
