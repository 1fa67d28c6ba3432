# pinova_tests(<name> SOURCES ... LIBS ...)
# One GoogleTest binary per module, registered with CTest. Each test runs with its own
# HOME, XDG and VEXLO folders (cmake/test-sandbox.sh), so that no test touches the user's
# real files or another test's.
function(pinova_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Every test process gets a sandbox of its own through the launcher (discovery included).
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/cmake/test-sandbox.sh)
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60)
endfunction()

# pinova_benchmark(<name> SOURCES ... LIBS ...)
function(pinova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT PINOVA_BENCHMARKS)
    return()
  endif()
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# pinova_fuzzer(<name> SOURCES ...)
# A libFuzzer target, built with clang (g++ has no libFuzzer) in the sanitizer build only, and
# run there for a bounded time as a test. SOURCES are paths below the current source folder.
function(pinova_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT PINOVA_SANITIZE)
    return()
  endif()
  find_program(PINOVA_CLANGXX NAMES clang++-14 clang++ REQUIRED)
  list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  # One command compiles every source, so the headers beside them stand for their includes.
  set(headers)
  foreach(source ${ARG_SOURCES})
    get_filename_component(folder ${source} DIRECTORY)
    file(GLOB beside CONFIGURE_DEPENDS ${folder}/*.h)
    list(APPEND headers ${beside})
  endforeach()
  set(fuzzer ${CMAKE_BINARY_DIR}/tests/${name})
  add_custom_command(OUTPUT ${fuzzer}
    COMMAND ${PINOVA_CLANGXX} -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined
            -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} ${ARG_SOURCES} -o ${fuzzer}
    DEPENDS ${ARG_SOURCES} ${headers}
    COMMENT "Building the fuzzer ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})
  add_test(NAME ${name} COMMAND ${fuzzer} -max_total_time=20 -rss_limit_mb=2048)
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
endfunction()
