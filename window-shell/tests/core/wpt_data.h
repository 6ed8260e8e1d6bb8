// Where the tests find the web-platform-tests conformance data: the shared
// test data beside the source tree, or $TOVIK_SHARED_DIR.
#pragma once

#include <cstdlib>
#include <string>

namespace tovik::shell::testing {

inline std::string wpt_data_path(const std::string& file) {
  const char* dir = std::getenv("TOVIK_SHARED_DIR");
  const std::string shared = dir && *dir ? dir : std::string(TOVIK_SOURCE_DIR) + "/../shared";
  return shared + "/testdata/wpt/" + file;
}

}  // namespace tovik::shell::testing
