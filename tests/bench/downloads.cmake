# The download benchmark: `cmake --build <dir> --target bench_downloads` runs
# it under a private Xvfb and D-Bus session and prints the chunk path's MB/s
# through the real page bridge beside the floor (the same decoding and
# appending in C++ alone). Not a test.
if(TOVIK_BUILD_BENCHMARKS AND TARGET tovik-typing-test AND TARGET tovik_downloads)
  pkg_check_modules(BENCH_DL_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_executable(downloads_bench ${CMAKE_CURRENT_LIST_DIR}/downloads_bench.cpp)
  target_link_libraries(downloads_bench PRIVATE tovik_downloads PkgConfig::BENCH_DL_HTTPLIB Threads::Threads)
  target_include_directories(downloads_bench PRIVATE ${CMAKE_SOURCE_DIR})
  tovik_apply_flags(downloads_bench)

  add_custom_target(bench_downloads
    COMMAND ${TOVIK_HARNESS_DIR}/make-test-pki ${TOVIK_TEST_PKI_DIR}
    COMMAND ${TOVIK_HARNESS_DIR}/run-session --display --
            $<TARGET_FILE:downloads_bench> $<TARGET_FILE:tovik-typing-test> ${TOVIK_TEST_PKI_DIR}
    DEPENDS downloads_bench tovik-typing-test
    USES_TERMINAL
    COMMENT "Download benchmark: 64 MiB through tovik_sornik_chunk beside decoding and appending in C++ alone")
endif()
