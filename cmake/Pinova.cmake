# pinova_tests(<name> SOURCES ... LIBS ...)
# One GoogleTest binary per module, registered with CTest. Each test runs with its own
# HOME, XDG and VEXLO folders so that no test touches the user's real files.
function(pinova_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  set(sandbox ${CMAKE_BINARY_DIR}/test-home/${name})
  set(environment
    "HOME=${sandbox}"
    "XDG_CONFIG_HOME=${sandbox}/.config"
    "XDG_STATE_HOME=${sandbox}/.local/state"
    "XDG_RUNTIME_DIR=${sandbox}/run"
    "TMPDIR=${sandbox}/tmp"
    "VEXLO_USER_REGISTRY=${sandbox}/.config/vexlo/user.reg"
    "VEXLO_MACHINE_REGISTRY=${sandbox}/machine.reg"
    "PINOVA_TEST_SANDBOX=${sandbox}")
  # The environment goes through the test launcher: a list in the ENVIRONMENT property does
  # not survive test discovery, a launcher command line does.
  set_target_properties(${name} PROPERTIES
    CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${environment}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${name}."
    DISCOVERY_TIMEOUT 60)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${sandbox}/.config ${sandbox}/.local/state ${sandbox}/run ${sandbox}/tmp)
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
