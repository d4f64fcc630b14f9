# Windows x64 build with MinGW-w64 (see cmake/toolchains/). Debian's JUCE has
# its bundled zlib, libpng and libjpeg removed, so they are linked in from
# static builds: zlib from Debian's MinGW package, libpng and libjpeg-turbo
# cross-built by tools/build-windows-deps.sh.
# A JUCE 8 checkout brings its own copies.
add_library(grish_windows_image_libs INTERFACE)
if(GRISH_JUCE_MAJOR LESS 8)
    set(ZLIB_USE_STATIC_LIBS ON)
    find_package(ZLIB REQUIRED)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    # BEFORE: the jpeglib.h wrapper has to come ahead of the real one.
    target_include_directories(grish_windows_image_libs BEFORE INTERFACE ${CMAKE_CURRENT_LIST_DIR}/mingw-include)
    target_link_libraries(grish_windows_image_libs INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
endif()

# Release binaries ship without their symbol tables.
add_link_options($<$<CONFIG:Release>:-s>)

# Test programs run under Wine, with a prefix inside the build folder.
if(CMAKE_HOST_UNIX AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tools/wine-run.sh ${CMAKE_BINARY_DIR}/wineprefix)
endif()
