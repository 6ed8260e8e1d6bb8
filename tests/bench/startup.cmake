# The start-up benchmark: `cmake --build <dir> --target bench_startup` runs it
# under a private Xvfb and D-Bus session (one keyring for the command-line
# pair) and prints the figures. Not a test.
if(TOVIK_BUILD_BENCHMARKS)
  pkg_check_modules(BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  pkg_check_modules(BENCH_WEBKIT REQUIRED IMPORTED_TARGET gtk+-3.0 webkit2gtk-4.1)
  pkg_check_modules(BENCH_X11 REQUIRED IMPORTED_TARGET x11)

  add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
  target_link_libraries(startup_floor PRIVATE PkgConfig::BENCH_WEBKIT)
  tovik_apply_flags(startup_floor)

  add_executable(startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
  target_link_libraries(startup_bench PRIVATE PkgConfig::BENCH_X11 PkgConfig::BENCH_HTTPLIB Threads::Threads
    tovik_settings_test)
  target_include_directories(startup_bench PRIVATE ${CMAKE_SOURCE_DIR})
  tovik_apply_flags(startup_bench)

  add_custom_target(bench_startup
    COMMAND ${TOVIK_HARNESS_DIR}/make-test-pki ${TOVIK_TEST_PKI_DIR}
    COMMAND ${TOVIK_HARNESS_DIR}/run-session --display --
            $<TARGET_FILE:startup_bench> $<TARGET_FILE:tovik-typing-test> $<TARGET_FILE:startup_floor>
            ${TOVIK_TEST_PKI_DIR}
    DEPENDS startup_bench startup_floor tovik-typing-test
    USES_TERMINAL
    COMMENT "Start-up benchmark: tovik-typing beside a bare WebKitGTK window")
endif()
