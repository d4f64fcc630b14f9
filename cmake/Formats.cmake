# The plug-in formats this platform's build makes, in one list: the plug-in
# target, the framework's wrappers, the install rules, the packages and the
# scripts that install and test them all follow it.
#   GRISH_FORMATS         every format, as the framework names it
#   GRISH_BUNDLE_FORMATS  the plug-in formats, each a bundle folder that hosts
#                         find in lib/<format, lower case>, ~/.<format, lower
#                         case> for one user
# LV2 is for Linux hosts (and its build step runs the plug-in, which a cross
# build cannot do).
set(GRISH_FORMATS VST3 Standalone)
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(GRISH_FORMATS VST3 LV2 Standalone)
endif()
set(GRISH_BUNDLE_FORMATS ${GRISH_FORMATS})
list(REMOVE_ITEM GRISH_BUNDLE_FORMATS Standalone)

# The install component a format's files belong to: the bundle's folder name
# in lower case ("vst3"), or "programs" for the Standalone.
function(grish_format_component format out)
    if(format STREQUAL "Standalone")
        set(${out} programs PARENT_SCOPE)
    else()
        string(TOLOWER "${format}" component)
        set(${out} ${component} PARENT_SCOPE)
    endif()
endfunction()

# For the scripts that test an installed copy (tools/test-packages.sh): the
# formats, one per line.
list(JOIN GRISH_FORMATS "\n" format_lines)
file(WRITE "${PROJECT_BINARY_DIR}/formats.txt" "${format_lines}\n")
