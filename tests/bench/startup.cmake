# The start-up benchmark: `cmake --build <dir> --target bench_startup` runs it
# under a private Xvfb and D-Bus session (one keyring for the command-line
# pair) and prints the figures. Not a test.
if(TOVIK_BUILD_BENCHMARKS)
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

  tovik_add_program_bench(bench_startup startup_bench
    "Start-up benchmark: tovik-typing beside a bare WebKitGTK window"
    $<TARGET_FILE:startup_floor>)
  add_dependencies(bench_startup startup_floor)
endif()
