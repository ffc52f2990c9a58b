# The libraries of the browser build: SDL2, FreeType and the GLU
# tessellator as built by scripts/build-web-deps, linked statically, and
# Emscripten's own WebGL 2 for GL. SDL2 and FreeType are found through their
# pkg-config files as on Linux, but only those of the browser build.
set(DUDOVADO_WEB_DEPS "" CACHE PATH "The prefix of scripts/build-web-deps")
if(NOT DUDOVADO_WEB_DEPS)
    message(FATAL_ERROR "The browser build needs DUDOVADO_WEB_DEPS (make web sets it)")
endif()
# The prefix is a link into the cache; pkg-config names the real folder.
get_filename_component(web_deps ${DUDOVADO_WEB_DEPS} REALPATH)
# Emscripten's toolchain looks for libraries and headers only under its
# roots; a path already under one is taken as it is.
list(APPEND CMAKE_FIND_ROOT_PATH ${web_deps})
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} ${web_deps}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# GL is Emscripten's WebGL 2, linked by the flags below; GLU is only the
# tessellator, whose header stands beside the libraries.
add_library(OpenGL::GL INTERFACE IMPORTED)
find_library(GLU_LIBRARY GLU PATHS ${web_deps}/lib NO_DEFAULT_PATH REQUIRED)
add_library(OpenGL::GLU STATIC IMPORTED)
set_target_properties(OpenGL::GLU PROPERTIES
    IMPORTED_LOCATION ${GLU_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${web_deps}/include)

# The picture and the face that the site serves, made and found on the
# building machine: make-background is built for the build machine by the
# Makefile and named here.
set(DUDOVADO_HOST_MAKE_BACKGROUND "" CACHE FILEPATH "make-background built for the building machine")
if(NOT DUDOVADO_HOST_MAKE_BACKGROUND)
    message(FATAL_ERROR "The browser build needs DUDOVADO_HOST_MAKE_BACKGROUND (make web sets it)")
endif()
find_file(DUDOVADO_BUNDLED_FONT ComicNeue-Bold.otf PATHS /usr/share/fonts/opentype/comic-neue
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(DUDOVADO_BUNDLED_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-comic-neue
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# The solver's search catches the out-of-memory error; Emscripten's default
# turns every throw into the page's end instead.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
