# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 compilers (the POSIX-threads variants,
# which std::thread and Qt need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CALVEX_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${CALVEX_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${CALVEX_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${CALVEX_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${CALVEX_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${CALVEX_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the folders listed in
# CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH (the cross-built libraries); programs from the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${CALVEX_MINGW_TRIPLE})
# The prefix comes from the environment (scripts/build-windows.sh) and is kept in the cache for later
# runs of CMake without it.
if(DEFINED ENV{CALVEX_WIN_PREFIX})
  set(CALVEX_WIN_PREFIX "$ENV{CALVEX_WIN_PREFIX}" CACHE PATH "Cross-built libraries for Windows" FORCE)
endif()
if(CALVEX_WIN_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${CALVEX_WIN_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
