# The shell's end-to-end test serves its remote pages over HTTPS with
# cpp-httplib; its access tables are its own (tests/gtk/support/test_access.h).
# The test target is made later in this folder, so the link is added once it
# exists.
function(window_shell_e2e_links)
  set(test window_shell_shell_e2e_test)
  if(TARGET ${test})
    pkg_check_modules(SHELL_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    target_link_libraries(${test} PRIVATE PkgConfig::SHELL_TEST_HTTPLIB)
  endif()
endfunction()
cmake_language(DEFER CALL window_shell_e2e_links)
