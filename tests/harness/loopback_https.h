// Tests that serve https on 127.0.0.1:443 skip when they cannot bind it (not
// root, or another test run holds it). A run that must not skip them — the
// full test run as root — sets TOVIK_REQUIRE_LOOPBACK_HTTPS=1, and then the
// missing server is a failure.
#pragma once

#include <cstdlib>
#include <string_view>

#include <gtest/gtest.h>

namespace tovik::testing {

inline bool loopback_https_required() {
  const char* value = std::getenv("TOVIK_REQUIRE_LOOPBACK_HTTPS");
  return value != nullptr && std::string_view(value) == "1";
}

}  // namespace tovik::testing

#define TOVIK_SKIP_WITHOUT_LOOPBACK_HTTPS(why)                                  \
  if (::tovik::testing::loopback_https_required()) {                            \
    GTEST_FAIL() << "required https on 127.0.0.1:443 is not available: " << why; \
  } else                                                                        \
    GTEST_SKIP() << why
