# Strict warnings for our own code only; the framework's sources keep theirs.
add_library(grish_warnings INTERFACE)
target_compile_options(grish_warnings INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion -Wfloat-equal>)

