# The Debian package, built by CPack from the install rules (scripts/package.sh builds and checks it):
#
#   cpack --config build/default/CPackConfig.cmake -G DEB
#
# Its library dependencies come from dpkg-shlibdeps. The SQLite driver is a plugin Qt loads at run time,
# which no linker records, so it is the one package named by hand.

# No address is known yet: the reserved domain ".invalid" keeps a made-up one from reaching anybody.
set(CORVANA_PACKAGE_MAINTAINER "Zelvo <packages@zelvo.invalid>" CACHE STRING "Maintainer field of the Debian package")

# A native package's change log, compressed as the man page is (CorvanaInstall.cmake).
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog.in" "${PROJECT_BINARY_DIR}/packaging/changelog" @ONLY)
corvana_gzip("${PROJECT_BINARY_DIR}/packaging/changelog")
install(FILES "${PROJECT_BINARY_DIR}/packaging/changelog.gz" DESTINATION share/doc/${CORVANA_PACKAGE_NAME}
        COMPONENT desktop)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME "${CORVANA_PACKAGE_NAME}")
set(CPACK_PACKAGE_VERSION "${CORVANA_PACKAGE_VERSION}")
set(CPACK_PACKAGE_VENDOR "${CORVANA_ORGANISATION}")
set(CPACK_PACKAGE_CONTACT "${CORVANA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "design and control of networked DSP amplifiers and loudspeakers")
set(CPACK_PACKAGE_DESCRIPTION
  "${CORVANA_APPLICATION} is a desktop program for sound-system engineers. It finds
networked DSP amplifiers and controls them, designs their DSP presets against
measured loudspeaker responses, and designs whole loudspeaker systems with an
acoustic simulation: rigging, beam steering, auto-EQ and listener areas. Demo
devices and virtual devices let it be tried without hardware.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt5sql5-sqlite")
# Help › Open Manual and the links of the about box go through xdg-open; without it, or when it fails, the
# manual opens in a window of the program's own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
