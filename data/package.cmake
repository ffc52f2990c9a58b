# `make package`: the Debian package of the install tree, under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dudovado)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Dudovado Dozuruv developers")
set(CPACK_PACKAGE_CONTACT "Dudovado Dozuruv developers <dudovado@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen 3-D nonogram game")
# Install rules then see the real prefix, which the manual pages name.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DUDOVADO_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws all its text in this font, found through fontconfig.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-comic-neue)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dudovado Dozuruv generates random 10 x 10 nonogram puzzles, black-and-white
or in colour, where runs of different colours may touch. You solve them
with the mouse on a board floating in an OpenGL scene, and the game's line
solver completes what can be deduced when you ask it to.

The package also holds dudovado-solve, which runs the game's solver on a
puzzle file, for puzzle authors.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
