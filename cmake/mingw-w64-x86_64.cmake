# Cross-building for 64-bit Windows with Debian's mingw-w64. The posix
# threading model is the one whose C++ runtime has std::thread; everything is
# linked statically, so the programs need no DLL beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLET}-windres)
set(CMAKE_AR ${MINGW_TRIPLET}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${MINGW_TRIPLET}-ranlib CACHE FILEPATH "")

# The libraries built for Windows (SDL2, FreeType, GLEW) live under
# DUDOVADO_WINDOWS_DEPS; the rest comes from mingw-w64 itself.
if(DEFINED ENV{DUDOVADO_WINDOWS_DEPS} AND NOT DUDOVADO_WINDOWS_DEPS)
    set(DUDOVADO_WINDOWS_DEPS $ENV{DUDOVADO_WINDOWS_DEPS})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DUDOVADO_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLET} ${DUDOVADO_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests of the programs run under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
