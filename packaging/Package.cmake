# The Debian packages, made by cpack -G DEB (scripts/package builds them with the prefix
# /usr). Three packages: pinova-common (the settings tool), pinova-server (Pinova Server and
# its service) and pinova (Tranzo, its viewer, PinovaSetting, PinovaRescue, the demo card
# tool). pinftpd links the toolkit for its window even when it runs headless, so the server
# package still needs the toolkit's libraries.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Debian packages need -DCMAKE_INSTALL_PREFIX=/usr (scripts/package configures it)")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pinova)
set(CPACK_PACKAGE_VENDOR "Vexlo")
set(CPACK_PACKAGE_CONTACT "Pinova suite developers <pinova@localhost>")
# Each package's first description line is its own summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY IGNORE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL common server desktop)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries each program links (Qt, libsodium, ...)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME pinova-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMMON_DESCRIPTION "Pinova camera software: the shared settings tool
pinova-reg reads and changes the settings store that the Pinova programs share.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME pinova-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS "pinova-common (= ${PROJECT_VERSION})")
# The window needs the toolkit's platform plugins and, in Japanese, CJK fonts; the headless
# service needs neither.
set(CPACK_DEBIAN_SERVER_PACKAGE_RECOMMENDS "qt6-qpa-plugins, fonts-noto-cjk")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/prerm
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "Pinova Server, the FTP server that Pinova cameras upload to
A small receive-only FTP server with a control window, and the service pinova-server that
runs it without a window as an unprivileged user on port 21.")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME pinova)
# Windows in Japanese, Korean and Chinese need CJK fonts; pview hands folders to xdg-open;
# the per-user sealing of stored secrets uses libsodium.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
  "pinova-common (= ${PROJECT_VERSION}), qt6-qpa-plugins, fonts-noto-cjk, xdg-utils, libsodium23")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS "pinova-server")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/desktop/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/desktop/postrm)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "Pinova camera software for the desktop
Tranzo downloads the pictures, sound memos and movies of a Pinova camera and starts with
the desktop session; PinovaSetting edits the camera's communication settings;
PinovaRescue is a troubleshooting wizard in Japanese.")

include(CPack)
