# pinova_resources(<target> <res-folder>)
# Compiles every language file <res-folder>/*.res into constant tables and links them into
# <target> (an executable: the tables define platform::programResourceBundle()). The build
# fails with "file:line: message" on a fault or when a language's ids differ from English.
# Editing a .res file or an image it names recompiles; adding a language file re-runs CMake.
function(pinova_resources target folder)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB res_files CONFIGURE_DEPENDS "${folder}/*.res")
  if(NOT res_files)
    message(FATAL_ERROR "pinova_resources(${target}): no language files (*.res) in ${folder}")
  endif()
  set(tables "${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.cpp")
  add_custom_command(
    OUTPUT "${tables}"
    COMMAND pinova-rescomp --output "${tables}" --depfile "${tables}.d" "${folder}"
    DEPENDS pinova-rescomp ${res_files}
    DEPFILE "${tables}.d"
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE "${tables}")
  target_link_libraries(${target} PRIVATE platform_resources)
endfunction()

# pinova_resource_bundle(<library> <res-folder> <name>)
# The same tables as a static library of their own that defines platform::bundles::<name>()
# (declared in platform/resources/Bundle.h), so that another program can read this program's
# texts beside its own.
function(pinova_resource_bundle library folder name)
  get_filename_component(folder "${folder}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  file(GLOB res_files CONFIGURE_DEPENDS "${folder}/*.res")
  if(NOT res_files)
    message(FATAL_ERROR "pinova_resource_bundle(${library}): no language files (*.res) in ${folder}")
  endif()
  set(tables "${CMAKE_CURRENT_BINARY_DIR}/${library}_bundle.cpp")
  add_custom_command(
    OUTPUT "${tables}"
    COMMAND pinova-rescomp --output "${tables}" --depfile "${tables}.d" --bundle "${name}" "${folder}"
    DEPENDS pinova-rescomp ${res_files}
    DEPFILE "${tables}.d"
    COMMENT "Compiling the resource bundle ${name}"
    VERBATIM)
  add_library(${library} STATIC "${tables}")
  target_link_libraries(${library} PUBLIC platform_resources)
endfunction()
