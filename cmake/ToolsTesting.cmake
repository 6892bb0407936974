# GoogleTest suites run by CTest. Every suite carries one label that names its module and,
# where it applies, "concurrency" (suites run again under ThreadSanitizer) or "gui"
# (offscreen window tests): "foundation_concurrency", "uikit_gui". ctest -L takes a regular
# expression, so -L foundation, -L concurrency and -L gui each select what they name.
# (One label only: a list of labels does not survive test discovery.)
include(CTest)
find_package(GTest REQUIRED)
include(GoogleTest)

# Most of a build's time goes to the test files, each of which parses GoogleTest, Boost, Qt or
# JSON headers anew and compiles the same templates again. A suite's files are therefore compiled
# in batches, each batch one translation unit: what a test file keeps to itself goes into a
# namespace named after the file, so that it never meets another file's names in a batch.
set(TOOLS_TEST_BATCH 12 CACHE STRING "Test files compiled as one translation unit (0: a whole suite; 1: each alone)")

# tools_test_batches(target): the batches for a test target or a library of test helpers.
function(tools_test_batches target)
  if(TOOLS_TEST_BATCH EQUAL 1)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TOOLS_TEST_BATCH})
  # A test fixture in an anonymous namespace is fine in its own file; in a batch GCC takes the
  # file for a header and warns.
  target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
endfunction()

# tools_add_test(NAME name LABEL module SOURCES ... [LIBS ...] [CONCURRENCY] [GUI])
function(tools_add_test)
  cmake_parse_arguments(T "CONCURRENCY;GUI" "NAME;LABEL" "SOURCES;LIBS" ${ARGN})
  # Leaks inside the C library that our code cannot free are suppressed.
  list(APPEND T_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/lsan_suppressions.cpp)
  if(T_CONCURRENCY)
    # Races inside third-party libraries the sanitizer cannot see into are suppressed.
    list(APPEND T_SOURCES ${PROJECT_SOURCE_DIR}/tests/support/tsan_suppressions.cpp)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  tools_target_defaults(${T_NAME})
  tools_test_batches(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_compile_definitions(${T_NAME} PRIVATE
    TOOLS_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TOOLS_BINARY_DIR="${PROJECT_BINARY_DIR}"
    TOOLS_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
  set(labels ${T_LABEL})
  if(T_CONCURRENCY)
    string(APPEND labels _concurrency)
    set_property(GLOBAL APPEND PROPERTY TOOLS_CONCURRENCY_TESTS ${T_NAME})
  endif()
  set(env "")
  if(T_GUI)
    string(APPEND labels _gui)
    set(env QT_QPA_PLATFORM=offscreen)
  endif()
  set(properties LABELS "${labels}" TIMEOUT 600)
  if(env)
    list(APPEND properties ENVIRONMENT "${env}")
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()

# A target that builds only the suites labelled "concurrency", for the ThreadSanitizer run.
function(tools_finish_testing)
  get_property(suites GLOBAL PROPERTY TOOLS_CONCURRENCY_TESTS)
  add_custom_target(concurrency_tests)
  if(suites)
    add_dependencies(concurrency_tests ${suites})
  endif()
endfunction()
