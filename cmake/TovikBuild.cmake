# Shared build conventions: warnings as errors, optional sanitizers, and the
# helpers every folder uses to declare libraries and tests.

# Designated initialisers leave the rest at their defaults by design, which
# g++ 12 still reports under -Wextra.
set(TOVIK_WARNINGS -Wall -Wextra -Werror -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # g++ 12 reports -Wrestrict inside std::string's own inlined copies at -O2
  # and above (a known false positive of that release).
  list(APPEND TOVIK_WARNINGS -Wno-restrict)
endif()
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  # Checks the GUARDED_BY annotations of base/thread_annotations.h.
  list(APPEND TOVIK_WARNINGS -Wthread-safety)
endif()
set(TOVIK_SANITIZER_FLAGS)
if(TOVIK_SANITIZE)
  # No vptr check: our inline copies of library templates (std::shared_ptr's
  # release, for one) take the place of the same code in WebKit's
  # libraries, which are built without our type information, so the check
  # would stop the real program in JavaScriptCore's teardown.
  set(TOVIK_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
endif()
# Where the test helper scripts live (tests/harness).
set(TOVIK_HARNESS_DIR ${CMAKE_SOURCE_DIR}/tests/harness)

function(tovik_apply_flags target)
  target_compile_options(${target} PRIVATE ${TOVIK_WARNINGS} ${TOVIK_SANITIZER_FLAGS})
  target_link_options(${target} PRIVATE ${TOVIK_SANITIZER_FLAGS})
endfunction()

# tovik_library(NAME SOURCES ... [LIBS ...])
# Sources are included from the repository root ("base/utf8.h").
function(tovik_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SOURCES)
    # A layer whose sources are not written yet: headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  tovik_apply_flags(${name})
endfunction()

# tovik_test(NAME LABEL unit|integration|e2e SOURCES ... [LIBS ...] [SESSION] [TIMEOUT s])
# A GoogleTest executable registered with CTest under its label. SESSION runs it
# inside tests/harness/run-session: a throw-away HOME, a private D-Bus session
# with an unlocked gnome-keyring and, for e2e, an Xvfb display.
function(tovik_test name)
  if(NOT TOVIK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "SESSION" "LABEL;TIMEOUT" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
  target_compile_definitions(${name} PRIVATE
    TOVIK_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TOVIK_BINARY_DIR="${CMAKE_BINARY_DIR}")
  tovik_apply_flags(${name})
  if(ARG_SESSION)
    set(cmd ${TOVIK_HARNESS_DIR}/run-session)
    if(ARG_LABEL STREQUAL "e2e")
      list(APPEND cmd --display)
    endif()
    add_test(NAME ${name} COMMAND ${cmd} -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(timeout 120)
  if(ARG_TIMEOUT)
    set(timeout ${ARG_TIMEOUT})
  endif()
  set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout})
  if(ARG_SESSION)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED test_pki)
    list(APPEND ARG_ENV "TOVIK_TEST_PKI_DIR=${TOVIK_TEST_PKI_DIR}")
  endif()
  if(ARG_LABEL STREQUAL "e2e")
    # End-to-end tests serve https on 127.0.0.1:443 (every test host name
    # under .localhost resolves there), so they take turns.
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK loopback_https)
  endif()
  if(ARG_ENV)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${ARG_ENV}")
  endif()
endfunction()

# tovik_tests_from_dir(PREFIX DIR LIBS ...)
# One test executable per DIR/{unit,integration,e2e}/*_test.cpp, named
# PREFIX_<file stem>, labelled by its folder. Integration and e2e tests run
# inside tests/harness/run-session.
function(tovik_tests_from_dir prefix dir)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  foreach(label unit integration e2e)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/${label}/*_test.cpp)
    foreach(src ${sources})
      get_filename_component(stem ${src} NAME_WE)
      set(session)
      if(NOT label STREQUAL "unit")
        set(session SESSION)
      endif()
      set(timeout 120)
      if(label STREQUAL "e2e")
        set(timeout 600)
      endif()
      tovik_test(${prefix}_${stem} LABEL ${label} SOURCES ${src} LIBS ${ARG_LIBS} ${session} TIMEOUT ${timeout})
    endforeach()
  endforeach()
endfunction()
