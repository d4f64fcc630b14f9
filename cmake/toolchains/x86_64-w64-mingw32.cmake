# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 compilers.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DGRISH_WINDOWS_DEPS=<prefix of the cross-built image libraries> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(GRISH_MINGW_TRIPLE x86_64-w64-mingw32)
# The posix-thread flavour: std::thread and std::mutex need it.
set(CMAKE_C_COMPILER ${GRISH_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GRISH_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GRISH_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${GRISH_MINGW_TRIPLE}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${GRISH_MINGW_TRIPLE}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries and headers come only from the MinGW sysroot and our own
# cross-built prefix; build tools (juceaide) run on this machine. Packages are
# searched in both, because Debian's JUCE package is a host package whose
# CMake code works unchanged for a cross build.
set(CMAKE_FIND_ROOT_PATH /usr/${GRISH_MINGW_TRIPLE})
if(GRISH_WINDOWS_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${GRISH_WINDOWS_DEPS}")
endif()
# try_compile projects re-read this file and need the same search roots.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GRISH_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# libgcc, libstdc++ and winpthread go into every binary, so a plug-in DLL or
# test program needs nothing beside it but Windows' own DLLs.
set(GRISH_MINGW_STATIC_RUNTIME "-static-libgcc -static-libstdc++ -static")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${GRISH_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${GRISH_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${GRISH_MINGW_STATIC_RUNTIME}")
