# Install rules. Packagers: `cmake --install <build> --prefix /usr` puts the
# plug-in bundles in lib/vst3 and lib/lv2 and the programs in bin.
# tools/install-user.sh installs the same files into a user's home.
include(GNUInstallDirs)
# Hosts look for bundles in lib/vst3 and lib/lv2 under the usual prefixes,
# never in a multiarch folder, so these don't follow CMAKE_INSTALL_LIBDIR.
set(GRISH_INSTALL_VST3_DIR "lib/vst3" CACHE STRING "Where the VST3 bundle goes (relative to the prefix, or absolute)")
set(GRISH_INSTALL_LV2_DIR "lib/lv2" CACHE STRING "Where the LV2 bundle goes (relative to the prefix, or absolute)")

# `cmake --install --strip` (and the packages) strip what install(TARGETS)
# does not reach: the binaries inside the bundles and the renamed Standalone.
function(grish_install_strip component destination file)
    if(NOT CMAKE_STRIP OR WIN32) # the Windows build links stripped already
        return()
    endif()
    if(IS_ABSOLUTE "${destination}")
        set(path "\$ENV{DESTDIR}${destination}/${file}")
    else()
        set(path "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${destination}/${file}")
    endif()
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment \"${path}\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component})
endfunction()

foreach(format VST3 LV2)
    if(TARGET TolvaneGrish_${format})
        string(TOLOWER ${format} component)
        # A bundle is a folder; its path comes from the framework's target.
        install(DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:TolvaneGrish_${format},JUCE_PLUGIN_ARTEFACT_FILE>>"
                DESTINATION "${GRISH_INSTALL_${format}_DIR}"
                USE_SOURCE_PERMISSIONS
                COMPONENT ${component})
    endif()
endforeach()
if(TARGET TolvaneGrish_VST3)
    grish_install_strip(vst3 "${GRISH_INSTALL_VST3_DIR}" "Tolvane Grish.vst3/Contents/x86_64-linux/Tolvane Grish.so")
endif()
if(TARGET TolvaneGrish_LV2)
    grish_install_strip(lv2 "${GRISH_INSTALL_LV2_DIR}" "Tolvane Grish.lv2/libTolvane Grish.so")
endif()

# The Standalone's file name has a space in it, awkward on a command line.
install(PROGRAMS "$<TARGET_FILE:TolvaneGrish_Standalone>"
        DESTINATION "${CMAKE_INSTALL_BINDIR}"
        RENAME tolvane-grish
        COMPONENT programs)
grish_install_strip(programs "${CMAKE_INSTALL_BINDIR}" tolvane-grish)
install(TARGETS grish-render
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT programs)
# CMake's own strip of grish-render leaves the compiler's .comment notes.
grish_install_strip(programs "${CMAKE_INSTALL_BINDIR}" grish-render)
