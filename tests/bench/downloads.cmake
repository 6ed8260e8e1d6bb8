# The download benchmark: `cmake --build <dir> --target bench_downloads` runs
# it under a private Xvfb and D-Bus session and prints the chunk path's MB/s
# through the real page bridge beside the floor (the same decoding and
# appending in C++ alone). Not a test.
if(TOVIK_BUILD_BENCHMARKS AND TARGET tovik-typing-test AND TARGET tovik_downloads)
  add_executable(downloads_bench ${CMAKE_CURRENT_LIST_DIR}/downloads_bench.cpp)
  target_link_libraries(downloads_bench PRIVATE tovik_downloads PkgConfig::BENCH_HTTPLIB Threads::Threads)
  target_include_directories(downloads_bench PRIVATE ${CMAKE_SOURCE_DIR})
  tovik_apply_flags(downloads_bench)

  tovik_add_program_bench(bench_downloads downloads_bench
    "Download benchmark: 64 MiB through tovik_sornik_chunk beside decoding and appending in C++ alone")
endif()
