# zorva_test(NAME SOURCES... LIBS libs... [LOCK resource] [PATIENT]): one GoogleTest executable
# registered with CTest. Tests run from the build tree with ZORVA_SOURCE_DIR pointing at the sources
# (for assets and fixtures).
function(zorva_test name)
  # LOCK: a resource the tests hold alone while they run (CTest RESOURCE_LOCK), e.g. fixed loopback ports.
  # PATIENT: window and loopback tests, whose waits on real time are long (tests/support/Patience.h):
  # CTest gives each of them two hours rather than the test command's default, and starts them first
  # (they are the longest; a fresh tree has no timings yet to order by).
  cmake_parse_arguments(ARG "PATIENT" "LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE ZORVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             ZORVA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # NO_PRETTY_VALUES: a parameterised test is named by its instance name alone, not by the printed
  # value (which for a record is its raw bytes, different in every build).
  set(lock)
  if(ARG_LOCK)
    set(lock RESOURCE_LOCK ${ARG_LOCK})
  endif()
  if(ARG_PATIENT)
    list(APPEND lock TIMEOUT 7200 COST 1000)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "ZORVA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${lock})
endfunction()

# zorva_bench(NAME SOURCES... LIBS libs...): one Google Benchmark program.
function(zorva_bench name)
  # LOCK: a resource the tests hold alone while they run (CTest RESOURCE_LOCK), e.g. fixed loopback ports.
  cmake_parse_arguments(ARG "" "LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  # Helpers several benches share (bench/*.h).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
