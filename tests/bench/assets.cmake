# The embedded-asset benchmark: `cmake --build <dir> --target bench_assets`
# prints the medians of ten repetitions. Not a test: it asserts nothing.
if(TOVIK_BUILD_BENCHMARKS)
  find_package(benchmark REQUIRED)
  add_executable(assets_bench ${CMAKE_CURRENT_LIST_DIR}/assets_bench.cpp)
  target_link_libraries(assets_bench PRIVATE tovik_assets benchmark::benchmark)
  tovik_apply_flags(assets_bench)
  add_custom_target(bench_assets
    COMMAND assets_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
    DEPENDS assets_bench
    USES_TERMINAL
    COMMENT "Embedded assets: lookup with decompression, and request resolution")
endif()
