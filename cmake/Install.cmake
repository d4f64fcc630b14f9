# Install rules. Packagers: `cmake --install <build> --prefix /usr` puts the
# plug-in bundles in lib/vst3 and lib/lv2 and the programs in bin.
# tools/install-user.sh installs the same files into a user's home.
include(GNUInstallDirs)
# Hosts look for bundles in lib/vst3 and lib/lv2 under the usual prefixes,
# never in a multiarch folder, so these don't follow CMAKE_INSTALL_LIBDIR.
set(GRISH_INSTALL_VST3_DIR "lib/vst3" CACHE STRING "Where the VST3 bundle goes (relative to the prefix, or absolute)")
set(GRISH_INSTALL_LV2_DIR "lib/lv2" CACHE STRING "Where the LV2 bundle goes (relative to the prefix, or absolute)")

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

# The Standalone's file name has a space in it, awkward on a command line.
install(PROGRAMS "$<TARGET_FILE:TolvaneGrish_Standalone>"
        DESTINATION "${CMAKE_INSTALL_BINDIR}"
        RENAME tolvane-grish
        COMPONENT programs)
install(TARGETS grish-render
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT programs)
