# The Debian package: what `cmake --install` lays out, under /usr. Its dependencies are read off
# the program's shared libraries (dpkg-shlibdeps); only what the program loads at run time
# without linking it is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME arkelo)
set(CPACK_PACKAGE_VERSION ${ARKELO_PACKAGE_VERSION})
set(CPACK_PACKAGE_CONTACT ${ARKELO_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ARKELO_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop password keeper for X11")
# The extended description under the summary, which is the synopsis.
set(CPACK_PACKAGE_DESCRIPTION
    "Arkelo waits in the notification area and docks a narrow Navigator window
to a screen edge, with a tree of your password accounts. A click on an
account pastes its user name and password into the window you came from,
or logs you on there in one step. Several local users are kept apart, and
every account is stored enciphered in a file private to you.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its X11 platform plugin at run time; without it the program cannot open a window.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# Opening an account's address or a shown text goes through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageLeftovers.cmake)
include(CPack)
