# The shell's end-to-end test: it uses the program's real access tables (with
# the test settings) and serves its remote pages over HTTPS with cpp-httplib.
# The test target is made later in this folder, and the context library in a
# later folder, so the links are added once both exist.
function(window_shell_e2e_links)
  set(test window_shell_shell_e2e_test)
  if(TARGET ${test} AND TARGET tovik_context)
    pkg_check_modules(SHELL_TEST_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
    target_link_libraries(${test} PRIVATE tovik_context tovik_settings_test PkgConfig::SHELL_TEST_HTTPLIB)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL window_shell_e2e_links)
