# The test PKI is made once per test run, before any test that needs it
# (CTest fixture "test_pki"); TOVIK_TEST_PKI_DIR (settings/CMakeLists.txt)
# names its folder, which the test settings' trusted certificate points into.
if(TOVIK_BUILD_TESTS)
  add_test(NAME make_test_pki COMMAND ${CMAKE_CURRENT_LIST_DIR}/make-test-pki ${TOVIK_TEST_PKI_DIR})
  set_tests_properties(make_test_pki PROPERTIES FIXTURES_SETUP test_pki LABELS "unit;integration;e2e")
endif()

pkg_check_modules(HARNESS_SECRET REQUIRED IMPORTED_TARGET libsecret-1)
tovik_test(harness_keyring_test LABEL integration SESSION
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/integration/keyring_test.cpp LIBS PkgConfig::HARNESS_SECRET)
