# The speech-call benchmark: `cmake --build <dir> --target bench_speech` runs
# the test build under a private Xvfb and D-Bus session with an spd-say that
# returns at once, and prints how long each tts_speak holds the GUI thread.
# Not a test.
if(TOVIK_BUILD_BENCHMARKS)
  add_executable(speech_bench ${CMAKE_CURRENT_LIST_DIR}/speech_bench.cpp)
  target_link_libraries(speech_bench PRIVATE PkgConfig::BENCH_HTTPLIB nlohmann_json::nlohmann_json
    Threads::Threads)
  target_include_directories(speech_bench PRIVATE ${CMAKE_SOURCE_DIR})
  tovik_apply_flags(speech_bench)
  tovik_add_program_bench(bench_speech speech_bench
    "Speech calls: GUI-thread time per tts_speak with an spd-say that returns at once")
endif()
