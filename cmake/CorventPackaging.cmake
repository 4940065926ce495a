# The Debian package, built from this build tree by CPack:
#   cmake --build build --target package      (or: cd build && cpack -G DEB)
# It holds what `cmake --install` lays out under /usr, the programs in /usr/games, plus the
# service units in /lib/systemd/system (not enabled) and the maintainer scripts that create
# their user.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvent)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "${CORVENT_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "competitive brick-breaker for one to four players")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Steer the paddle with the mouse, keep the balls in play, clear the boards\n"
    "and catch the power-up capsules. Up to four players take turns on one\n"
    "computer, games are saved and resumed, and every board set keeps its\n"
    "high-score table.\n"
    ".\n"
    "Two players can also play each other through game rooms on the local\n"
    "network or the Internet. The package brings the room host corvent-room\n"
    "and the room list server corvent-master with systemd units that a host\n"
    "enables.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVENT_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CORVENT_HOMEPAGE}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies from dpkg-shlibdeps; adduser for the service user; xdg-open for the
# main menu's "Web Page".
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${CMAKE_SOURCE_DIR}/packaging/debian/postinst
    ${CMAKE_SOURCE_DIR}/packaging/debian/prerm
    ${CMAKE_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Installed under /usr (the install rules then write /usr paths into the desktop entry and
# the units) into a staging DESTDIR; stripped, as Debian ships programs.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The package ships the example units as real units too, so a host can enable them, and
# puts the programs where Debian keeps games and their servers, /usr/games.
set(CPACK_CUSTOM_INSTALL_VARIABLES "CORVENT_SYSTEMD_UNIT_DIR=/lib/systemd/system"
                                   "CORVENT_GAME_DIR=games")
include(CPack)
