# The Debian packages, made by cpack -G DEB (scripts/package builds them with the prefix
# /usr and checks them with lintian). Four packages:
#   pinova-common  the settings tool pinova-reg
#   pinova-server  Pinova Server (pinftpd) and its service
#   pinova-import  the toolkit-free tranzo and the importer that downloads a plugged-in
#                  camera or card on a machine without a desktop
#   pinova         the windows: Tranzo's, Pinova Server's, PinovaSetting, PinovaRescue; and
#                  pinova-card, which draws its demo pictures with the toolkit
# Only pinova needs the toolkit. Each package carries the suite's licence and changelog.
if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  message(STATUS "Debian packages need -DCMAKE_INSTALL_PREFIX=/usr (scripts/package configures it)")
endif()

set(PINOVA_MAINTAINER "Pinova maintainers <maintainers@pinova.example.org>" CACHE STRING
  "Maintainer of the Debian packages, \"Name <address>\"; also the changelog's and copyright's contact")
set(PINOVA_DEB_RELEASE 1 CACHE STRING "Debian revision of the packages")
set(PINOVA_DEB_VERSION "${PROJECT_VERSION}-${PINOVA_DEB_RELEASE}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pinova)
set(CPACK_PACKAGE_VENDOR "Vexlo")
set(CPACK_PACKAGE_CONTACT "${PINOVA_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_RELEASE ${PINOVA_DEB_RELEASE})
# Each package's first description line is its own summary.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY IGNORE)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL common server import desktop)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries each program links (Qt, libsodium, ...)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS OFF)
set(same_version "(= ${PINOVA_DEB_VERSION})")

# Licence and changelog in /usr/share/doc/<package>/, as Debian keeps them. lintian asks a
# first upload to close the bug that announced it; these packages are not uploaded to Debian.
foreach(entry common:pinova-common server:pinova-server import:pinova-import desktop:pinova)
  string(REPLACE ":" ";" entry "${entry}")
  list(GET entry 0 component)
  list(GET entry 1 PINOVA_DEB_SOURCE)
  set(doc ${CMAKE_CURRENT_BINARY_DIR}/doc/${PINOVA_DEB_SOURCE})
  configure_file(debian/copyright ${doc}/copyright @ONLY)
  configure_file(debian/changelog.in ${doc}/changelog.Debian @ONLY)
  execute_process(COMMAND gzip -9nf ${doc}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${doc}/copyright ${doc}/changelog.Debian.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${PINOVA_DEB_SOURCE}
    COMPONENT ${component})
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/lintian/${PINOVA_DEB_SOURCE}
    "# Not uploaded to Debian: no bug announced it.\n${PINOVA_DEB_SOURCE}: initial-upload-closes-no-bugs\n")
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/lintian/${PINOVA_DEB_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
    COMPONENT ${component})
endforeach()

set(CPACK_DEBIAN_COMMON_PACKAGE_NAME pinova-common)
set(CPACK_DEBIAN_COMMON_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_COMMON_DESCRIPTION "settings tool of the Pinova camera software
The Pinova programs share one settings store, a text file per user and one
for the machine. The tool pinova-reg reads, changes, exports and imports it.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME pinova-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
# deb-systemd-helper and deb-systemd-invoke; systemd-sysusers makes the service's user.
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS
  "pinova-common ${same_version}, init-system-helpers (>= 1.54~), systemd | systemd-standalone-sysusers")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/prerm
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/server/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "FTP server that Pinova cameras upload to
Pinova Server is a small receive-only FTP server for Pinova cameras, and the
service pinova-server runs it as an unprivileged user on port 21. It needs no
desktop; its control window comes with the package pinova.")

set(CPACK_DEBIAN_IMPORT_PACKAGE_NAME pinova-import)
set(CPACK_DEBIAN_IMPORT_PACKAGE_SECTION graphics)
# mount reads a card that nobody has mounted; setpriv (util-linux) starts the download as the user.
set(CPACK_DEBIAN_IMPORT_PACKAGE_DEPENDS "pinova-common ${same_version}, mount")
set(CPACK_DEBIAN_IMPORT_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/import/conffiles
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/import/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/import/postrm)
set(CPACK_DEBIAN_IMPORT_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_IMPORT_DESCRIPTION "downloader of Pinova cameras for machines without a desktop
The command tranzo -s downloads the pictures, sound memos and movies of a
Pinova camera, a card or a USB camera into a folder, without any window. The
importer runs it as a configured user whenever a camera or a card with a DCIM
folder is plugged in (see /etc/pinova/import.conf).")

set(CPACK_DEBIAN_DESKTOP_PACKAGE_NAME pinova)
# The windows need Qt's platform plugins; pview hands folders to xdg-open; the per-user
# sealing of stored secrets uses libsodium. CJK fonts for the windows in Japanese, Korean
# and Chinese, the server, and pkexec for the wizard's repairs are welcome but optional.
set(CPACK_DEBIAN_DESKTOP_PACKAGE_DEPENDS
  "pinova-common ${same_version}, pinova-import ${same_version}, qt6-qpa-plugins, xdg-utils, libsodium23")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_RECOMMENDS
  "pinova-server ${same_version}, fonts-noto-cjk | fonts-ipafont-gothic, pkexec")
set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONTROL_EXTRA
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/desktop/conffiles
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/desktop/postinst
  ${CMAKE_CURRENT_SOURCE_DIR}/debian/desktop/postrm)
set(CPACK_DEBIAN_DESKTOP_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_DESKTOP_DESCRIPTION "desktop programs for Pinova cameras
Tranzo downloads the pictures, sound memos and movies of a Pinova camera and
starts with the desktop session; PinovaSetting edits the camera's
communication settings; PinovaRescue is a troubleshooting wizard in Japanese;
Pinova Server gets its control window.")

include(CPack)
