# The installed layout. Every program finds its program folder as the folder of its own
# executable, so the installed programs live together in one program folder,
# <prefix>/lib/pinova/, with what they read beside them (Skins/, pview); <prefix>/bin/ holds
# relative symbolic links to the programs a user starts. The kernel resolves the link before
# the program reads /proc/self/exe, so a program started through bin/ still finds its folder.
include(GNUInstallDirs)
set(PINOVA_INSTALL_PROGRAM_FOLDER "lib/pinova" CACHE STRING
  "The suite's program folder below the installation prefix")

# Configuration read from /etc when the suite is installed for the system (prefix /usr, as
# the package is; stage such an installation with DESTDIR); any other prefix keeps it below
# the prefix.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(PINOVA_INSTALL_ETC "/etc")
else()
  set(PINOVA_INSTALL_ETC "etc")
endif()

# pinova_install_program(<target> [PROGRAM_FOLDER_ONLY] [COMPONENT <component>])
# Installs the program into the program folder and, unless PROGRAM_FOLDER_ONLY (helpers that
# only other programs start), links it from bin/. The component chooses the Debian package
# (desktop by default; server, import and common are the others, see packaging/). A second call for the same target does nothing.
function(pinova_install_program target)
  cmake_parse_arguments(ARG "PROGRAM_FOLDER_ONLY" "COMPONENT" "" ${ARGN})
  get_property(installed TARGET ${target} PROPERTY PINOVA_INSTALLED)
  if(installed)
    return()
  endif()
  set_property(TARGET ${target} PROPERTY PINOVA_INSTALLED ON)
  if(NOT ARG_COMPONENT)
    set(ARG_COMPONENT desktop)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${PINOVA_INSTALL_PROGRAM_FOLDER} COMPONENT ${ARG_COMPONENT})
  if(NOT ARG_PROGRAM_FOLDER_ONLY)
    file(RELATIVE_PATH to_program "/${CMAKE_INSTALL_BINDIR}" "/${PINOVA_INSTALL_PROGRAM_FOLDER}/${target}")
    set(link "${CMAKE_BINARY_DIR}/install-links/${target}")
    file(MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/install-links")
    file(CREATE_LINK "${to_program}" "${link}" SYMBOLIC)
    install(FILES "${link}" DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${ARG_COMPONENT})
  endif()
  set_property(GLOBAL APPEND PROPERTY PINOVA_INSTALLED_PROGRAMS ${target})
endfunction()

# pinova_install_configured(<template> <destination> <component> [RENAME <name>])
# Installs <template> (name.in, installed as name, or as RENAME) with @PINOVA_BIN@ and
# @PINOVA_PROGRAM_FOLDER@ set from the prefix it is installed into, which
# `cmake --install --prefix`, cpack or DESTDIR staging decide, not the configured one: a
# service unit or action names the programs where they are. A relative <destination> is
# below that prefix.
function(pinova_install_configured template destination component)
  cmake_parse_arguments(ARG "" "RENAME" "" ${ARGN})
  get_filename_component(template ${template} ABSOLUTE)
  get_filename_component(name ${template} NAME)
  string(REGEX REPLACE "\\.in$" "" staged_name ${name})
  set(staged "${CMAKE_CURRENT_BINARY_DIR}/install-time/${staged_name}")
  set(name ${staged_name})
  if(ARG_RENAME)
    set(name ${ARG_RENAME})
  endif()
  if(NOT IS_ABSOLUTE ${destination})
    set(destination "\${CMAKE_INSTALL_PREFIX}/${destination}")
  endif()
  install(CODE "
    set(PINOVA_BIN \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(PINOVA_PROGRAM_FOLDER \"\${CMAKE_INSTALL_PREFIX}/${PINOVA_INSTALL_PROGRAM_FOLDER}\")
    configure_file(\"${template}\" \"${staged}\" @ONLY)
    file(INSTALL DESTINATION \"${destination}\" TYPE FILE RENAME ${name} FILES \"${staged}\")"
    COMPONENT ${component})
endfunction()
