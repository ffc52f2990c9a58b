# `make package`: the Debian package of the install tree, under /usr. The
# Makefile builds it in a tree of its own with the distribution's compiler
# and linker flags; debian-package.cmake adds what only a Debian package
# carries.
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
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${DUDOVADO_HOME_PAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The game draws all its text in this font, found through fontconfig; it
# names its video drivers as a list, which SDL takes from 2.0.22 on (the
# library's own symbols would let an older one in).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comic-neue, libsdl2-2.0-0 (>= 2.0.22)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Dudovado Dozuruv generates random 10 x 10 nonogram puzzles, black-and-white
or in colour, where runs of different colours may touch. You solve them
with the mouse on a board floating in an OpenGL scene, and the game's line
solver completes what can be deduced when you ask it to.

The package also holds dudovado-solve, which runs the game's solver on a
puzzle file, for puzzle authors.")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# A folder of the install rules as the package holds it, below /usr unless
# absolute.
function(dudovado_package_path var dir)
    if(IS_ABSOLUTE "${dir}")
        set(${var} "${dir}" PARENT_SCOPE)
    else()
        set(${var} "${CPACK_PACKAGING_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()
dudovado_package_path(games_dir "${DUDOVADO_INSTALL_GAMESDIR}")
dudovado_package_path(game_dir "${DUDOVADO_INSTALL_GAMELIBDIR}")
dudovado_package_path(man_dir "${CMAKE_INSTALL_MANDIR}")
dudovado_package_path(doc_dir "${CMAKE_INSTALL_DOCDIR}")

# CPack strips the programs' symbols; debian-package.cmake, which runs on
# its staging tree, takes out what Debian's helpers take out beyond that.
set(CPACK_STRIP_FILES ON)
if(NOT CMAKE_OBJCOPY)
    message(FATAL_ERROR "No objcopy program found for the package")
endif()
set(CPACK_DUDOVADO_PROGRAMS ${games_dir}/dudovado-solve ${game_dir}/dudovado)
set(CPACK_DUDOVADO_MAN_PAGES ${man_dir}/man6/dudovado.6 ${man_dir}/man6/dudovado-solve.6)
set(CPACK_DUDOVADO_DOC_DIR ${doc_dir})
set(CPACK_DUDOVADO_DOC_FILES ${CMAKE_CURRENT_SOURCE_DIR}/copyright ${CMAKE_CURRENT_BINARY_DIR}/changelog)
set(CPACK_DUDOVADO_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_DUDOVADO_GZIP ${GZIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_SOURCE_DIR}/debian-package.cmake)

include(CPack)
