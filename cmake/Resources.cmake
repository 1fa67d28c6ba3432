# The tables of every language file <folder>/*.res, compiled into <output>; with a bundle
# name they define platform::bundles::<name>() instead of the program's own bundle.
function(_pinova_compile_resources owner folder output bundle)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB res_files CONFIGURE_DEPENDS "${folder}/*.res")
  if(NOT res_files)
    message(FATAL_ERROR "${owner}: no language files (*.res) in ${folder}")
  endif()
  set(bundle_option)
  if(bundle)
    set(bundle_option --bundle "${bundle}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    COMMAND pinova-rescomp --output "${output}" --depfile "${output}.d" ${bundle_option} "${folder}"
    DEPENDS pinova-rescomp ${res_files}
    DEPFILE "${output}.d"
    COMMENT "Compiling the resources of ${owner}"
    VERBATIM)
endfunction()

# pinova_resources(<target> <res-folder>)
# Compiles every language file <res-folder>/*.res into constant tables and links them into
# <target> (an executable: the tables define platform::programResourceBundle()). The build
# fails with "file:line: message" on a fault or when a language's ids differ from English.
# Editing a .res file or an image it names recompiles; adding a language file re-runs CMake.
function(pinova_resources target folder)
  set(tables "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  _pinova_compile_resources(${target} "${folder}" "${tables}" "")
  target_sources(${target} PRIVATE "${tables}")
  target_link_libraries(${target} PRIVATE platform_resources)
endfunction()

# pinova_resource_bundle(<library> <res-folder> <name>)
# The same tables as a static library of their own that defines platform::bundles::<name>()
# (declared in platform/resources/Bundle.h), so that another program can read this program's
# texts beside its own.
function(pinova_resource_bundle library folder name)
  set(tables "${CMAKE_CURRENT_BINARY_DIR}/${library}_bundle.cpp")
  _pinova_compile_resources(${library} "${folder}" "${tables}" "${name}")
  add_library(${library} STATIC "${tables}")
  target_link_libraries(${library} PUBLIC platform_resources)
endfunction()
