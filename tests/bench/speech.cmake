# The speech-call benchmark: `cmake --build <dir> --target bench_speech` runs
# the test build under a private Xvfb and D-Bus session with an spd-say that
# returns at once, and prints how long each tts_speak holds the GUI thread.
# Not a test.
if(TOVIK_BUILD_BENCHMARKS)
  pkg_check_modules(SPEECH_BENCH_HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
  add_executable(speech_bench ${CMAKE_CURRENT_LIST_DIR}/speech_bench.cpp)
  target_link_libraries(speech_bench PRIVATE PkgConfig::SPEECH_BENCH_HTTPLIB nlohmann_json::nlohmann_json
    Threads::Threads)
  target_include_directories(speech_bench PRIVATE ${CMAKE_SOURCE_DIR})
  tovik_apply_flags(speech_bench)
  add_custom_target(bench_speech
    COMMAND ${TOVIK_HARNESS_DIR}/make-test-pki ${TOVIK_TEST_PKI_DIR}
    COMMAND ${TOVIK_HARNESS_DIR}/run-session --display --
            $<TARGET_FILE:speech_bench> $<TARGET_FILE:tovik-typing-test> ${TOVIK_TEST_PKI_DIR}
    DEPENDS speech_bench tovik-typing-test
    USES_TERMINAL
    COMMENT "Speech calls: GUI-thread time per tts_speak with an spd-say that returns at once")
endif()
