# Checked builds: sanitizers for every target (our code and the framework's),
# and libFuzzer coverage for the fuzz targets. Used by tools/test-sanitizers.sh.
set(GRISH_SANITIZE "" CACHE STRING "Sanitizers for every target, e.g. address,undefined or thread (clang or gcc)")
option(GRISH_FUZZ "Build the libFuzzer targets (clang only)" OFF)

if(GRISH_SANITIZE)
    add_compile_options(-fsanitize=${GRISH_SANITIZE} -fno-omit-frame-pointer -g)
    add_link_options(-fsanitize=${GRISH_SANITIZE})
endif()
if(GRISH_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "GRISH_FUZZ needs clang (libFuzzer)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
