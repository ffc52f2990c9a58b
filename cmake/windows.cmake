# The libraries of the Windows build: SDL2, FreeType and GLEW as built by
# scripts/build-windows-deps, linked statically, and the system's own
# OpenGL, GLU and Windows libraries. SDL2 and FreeType are found through
# their pkg-config files as on Linux, but only those of the Windows build.
find_package(PkgConfig REQUIRED)
set(ENV{PKG_CONFIG_LIBDIR} ${DUDOVADO_WINDOWS_DEPS}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
find_library(GLEW_LIBRARY glew32 REQUIRED)
find_path(GLEW_INCLUDE_DIR GL/glew.h REQUIRED)
add_library(dudovado::glew STATIC IMPORTED)
set_target_properties(dudovado::glew PROPERTIES
    IMPORTED_LOCATION ${GLEW_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${GLEW_INCLUDE_DIR}
    INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC
    INTERFACE_LINK_LIBRARIES opengl32)

# windows.h would otherwise define min and max as macros, which break
# std::min and std::max; mingw-w64's math.h names M_PI only when asked.
add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN _USE_MATH_DEFINES)
# mingw-w64's GL headers include windows.h unless the calling conventions
# they name are defined already; with these, code that draws with GL never
# sees windows.h, whose names (FrameRect, near, far) would meet its own.
set(DUDOVADO_GL_WITHOUT_WINDOWS_H "WINGDIAPI=__declspec(dllimport)" APIENTRY=__stdcall CALLBACK=__stdcall)

# The picture and the font that ship with the game, made and found on the
# building machine: make-background is built for the build machine by the
# Makefile and named here.
set(DUDOVADO_HOST_MAKE_BACKGROUND "" CACHE FILEPATH "make-background built for the building machine")
if(NOT DUDOVADO_HOST_MAKE_BACKGROUND)
    message(FATAL_ERROR "The Windows build needs DUDOVADO_HOST_MAKE_BACKGROUND (make windows sets it)")
endif()
find_file(DUDOVADO_BUNDLED_FONT ComicNeue-Bold.otf PATHS /usr/share/fonts/opentype/comic-neue
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(DUDOVADO_BUNDLED_FONT_LICENCE copyright PATHS /usr/share/doc/fonts-comic-neue
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
