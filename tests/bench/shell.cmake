# The window shell's page-call benchmark: `cmake --build <dir> --target
# bench_shell` runs it under a private Xvfb and D-Bus session and prints the
# round trips of the shell beside a bare WebKit message handler. Not a test.
if(TOVIK_BUILD_BENCHMARKS)
  add_executable(shell_bench ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp)
  target_link_libraries(shell_bench PRIVATE window_shell)
  tovik_apply_flags(shell_bench)
  add_custom_target(bench_shell
    COMMAND ${TOVIK_HARNESS_DIR}/run-session --display -- $<TARGET_FILE:shell_bench>
    DEPENDS shell_bench
    USES_TERMINAL
    COMMENT "Window shell: page-call round trips beside a bare WebKit message handler")
endif()
