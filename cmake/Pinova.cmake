# Helpers that every module's CMakeLists.txt uses; CONTRIBUTING.md explains the scheme.

# pinova_headers(<target> [FOLDERS <folder>...])
# Makes the headers of <target> reachable under their names from the project root
# ("camlink/CamTypes.h"), to <target> itself and to every target that links it, and to no
# other: the headers (*.h) directly in each folder (default: the folder of the calling
# CMakeLists.txt; sub-folders are other targets' business) are linked into
# build/include/<target>/<their path>, and that folder becomes <target>'s include folder. A
# source that includes a header of a target it does not link fails to compile. New headers
# are picked up by the next build (the folders are globbed with CONFIGURE_DEPENDS).
function(pinova_headers target)
  cmake_parse_arguments(ARG "" "" "FOLDERS" ${ARGN})
  if(NOT ARG_FOLDERS)
    set(ARG_FOLDERS ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})  # no link outlives its header
  set(found FALSE)
  foreach(folder IN LISTS ARG_FOLDERS)
    get_filename_component(folder ${folder} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
    foreach(header IN LISTS headers)
      file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
      get_filename_component(parent ${root}/${name} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${header} ${root}/${name} SYMBOLIC)
      set(found TRUE)
    endforeach()
  endforeach()
  if(NOT found)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL INTERFACE_LIBRARY)
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# pinova_tests(<name> SOURCES ... LIBS ...)
# One GoogleTest binary per module, registered with CTest. The headers beside its sources
# (fixtures of these tests only) are reachable to it. Each test runs with its own HOME, XDG
# and VEXLO folders (cmake/test-sandbox.sh), so that no test touches the user's real files or
# another test's.
function(pinova_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} platform_test_settings GTest::gtest GTest::gmock GTest::gtest_main)
  set(folders "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(folder ${source} DIRECTORY)
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  pinova_headers(${name} FOLDERS ${folders})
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

# pinova_check_include_folders()
# Called once at the end of the top-level CMakeLists.txt: refuses an include folder inside the
# source tree (such as the project root), through which headers would be reachable without
# linking their target.
function(pinova_check_include_folders)
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND pending ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES)
        get_target_property(folders ${target} ${property})
        if(NOT folders)
          continue()
        endif()
        foreach(folder IN LISTS folders)
          string(FIND "${folder}/" "${PROJECT_SOURCE_DIR}/" inSource)
          string(FIND "${folder}/" "${PROJECT_BINARY_DIR}/" inBuild)
          if(inSource EQUAL 0 AND NOT inBuild EQUAL 0)
            message(FATAL_ERROR
              "${target} has the include folder ${folder} in the source tree: headers would be "
              "reachable without linking their target. Use pinova_headers(${target}) instead "
              "of target_include_directories() or include_directories() (see CONTRIBUTING.md).")
          endif()
        endforeach()
      endforeach()
    endforeach()
  endwhile()
endfunction()

# pinova_fuzzer(<name> SOURCES ... [LINK flags...] [SEED_CARD] [REGRESSIONS <folder>] [MAX_LEN <bytes>])
# A libFuzzer target, built with clang (g++ has no libFuzzer) in the sanitizer build only, and
# run there for a bounded time as a test. SOURCES are paths below the current source folder;
# LINK, the flags of the system libraries they need (-lexiv2).
# SEED_CARD starts it from the files of a demo card that pinova-card makes; REGRESSIONS names a
# folder (below the current source folder) of inputs that once crashed it or were slow, run
# first every time. What a run finds lands in build-sanitize/fuzz/<name>/ (crash-*, timeout-*,
# slow-unit-*): move it into the REGRESSIONS folder with the fix. MAX_LEN caps the inputs it
# makes (seeds are cut to it).
function(pinova_fuzzer name)
  cmake_parse_arguments(ARG "SEED_CARD" "REGRESSIONS;MAX_LEN" "SOURCES;LINK" ${ARGN})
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
            -fno-sanitize-recover=undefined -I${PROJECT_SOURCE_DIR} ${ARG_SOURCES} ${ARG_LINK} -o ${fuzzer}
    DEPENDS ${ARG_SOURCES} ${headers}
    COMMENT "Building the fuzzer ${name}"
    VERBATIM)
  add_custom_target(${name} ALL DEPENDS ${fuzzer})

  # The inputs it makes go to a folder of its own, before the seeds and regressions it reads.
  set(work ${CMAKE_BINARY_DIR}/fuzz/${name})
  file(MAKE_DIRECTORY ${work}/corpus)
  set(inputs ${work}/corpus)
  set(options -max_total_time=20 -rss_limit_mb=2048 -timeout=30 -artifact_prefix=${work}/)
  if(ARG_MAX_LEN)
    list(APPEND options -max_len=${ARG_MAX_LEN})
  endif()
  if(ARG_SEED_CARD)
    pinova_fuzz_seed_card()
    list(APPEND inputs ${CMAKE_BINARY_DIR}/fuzz/seed-card)
  endif()
  if(ARG_REGRESSIONS)
    list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_REGRESSIONS})
  endif()
  add_test(NAME ${name} COMMAND ${fuzzer} ${options} ${inputs})
  set_tests_properties(${name} PROPERTIES TIMEOUT 120)
  if(ARG_SEED_CARD)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pinova_fuzz_seed_card)
  endif()
endfunction()

# The demo card the fuzzers start from, made once per test run by the test that sets up the
# fixture pinova_fuzz_seed_card.
function(pinova_fuzz_seed_card)
  if(TEST pinova_fuzz_seed_card)
    return()
  endif()
  set(card ${CMAKE_BINARY_DIR}/fuzz/seed-card)
  add_test(NAME pinova_fuzz_seed_card
    COMMAND ${PROJECT_SOURCE_DIR}/cmake/test-sandbox.sh /bin/sh -c "rm -rf \"$1\" && exec \"$0\" make \"$1\" >/dev/null"
            $<TARGET_FILE:pinova-card> ${card})
  set_tests_properties(pinova_fuzz_seed_card PROPERTIES
    FIXTURES_SETUP pinova_fuzz_seed_card ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()
