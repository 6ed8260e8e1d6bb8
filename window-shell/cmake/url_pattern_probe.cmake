# url_pattern_probe: a test tool that compiles grant origins and matches URLs
# against them, for the differential test against urlpattern-polyfill
# (tests/js/url_pattern_differential.test.mjs).
if(TOVIK_BUILD_TESTS)
  add_executable(url_pattern_probe ${CMAKE_CURRENT_SOURCE_DIR}/tests/core/url_pattern_probe.cpp)
  target_link_libraries(url_pattern_probe PRIVATE shell_core)
  tovik_apply_flags(url_pattern_probe)
endif()
