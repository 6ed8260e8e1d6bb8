# url_probe: a test tool that prints our URL parses as JSON lines, for the
# differential test against node's URL (tests/js/url_differential.test.mjs).
if(TOVIK_BUILD_TESTS)
  add_executable(url_probe ${CMAKE_CURRENT_SOURCE_DIR}/tests/core/url_probe.cpp)
  target_link_libraries(url_probe PRIVATE shell_core)
  tovik_apply_flags(url_probe)
endif()
