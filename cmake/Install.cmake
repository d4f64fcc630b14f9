# Install rules. Packagers: `cmake --install <build> --prefix /usr` puts the
# plug-in bundles in lib/vst3 and lib/lv2 and the programs in bin.
# tools/install-user.sh installs the same files into a user's home.
include(GNUInstallDirs)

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

# GRISH_BUNDLE_FORMATS and the components: cmake/Formats.cmake.
foreach(format ${GRISH_BUNDLE_FORMATS})
    grish_format_component(${format} component)
    # Hosts look for bundles in lib/vst3 and lib/lv2 under the usual
    # prefixes, never in a multiarch folder: not CMAKE_INSTALL_LIBDIR.
    string(TOLOWER ${format} folder)
    set(GRISH_INSTALL_${format}_DIR "lib/${folder}" CACHE STRING
        "Where the ${format} bundle goes (relative to the prefix, or absolute)")
    # A bundle is a folder; its path comes from the framework's target.
    set(bundle "$<GENEX_EVAL:$<TARGET_PROPERTY:TolvaneGrish_${format},JUCE_PLUGIN_ARTEFACT_FILE>>")
    install(DIRECTORY "${bundle}"
            DESTINATION "${GRISH_INSTALL_${format}_DIR}"
            USE_SOURCE_PERMISSIONS
            COMPONENT ${component})
    # The binary inside, as the framework placed it in the bundle.
    set(binary "$<PATH:RELATIVE_PATH,$<TARGET_FILE:TolvaneGrish_${format}>,$<PATH:GET_PARENT_PATH,${bundle}>>")
    grish_install_strip(${component} "${GRISH_INSTALL_${format}_DIR}" "${binary}")
endforeach()

if("Standalone" IN_LIST GRISH_FORMATS)
    # The Standalone's file name has a space in it, awkward on a command line.
    install(PROGRAMS "$<TARGET_FILE:TolvaneGrish_Standalone>"
            DESTINATION "${CMAKE_INSTALL_BINDIR}"
            RENAME tolvane-grish
            COMPONENT programs)
    grish_install_strip(programs "${CMAKE_INSTALL_BINDIR}" tolvane-grish)
endif()
install(TARGETS grish-render
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        COMPONENT programs)
# CMake's own strip of grish-render leaves the compiler's .comment notes.
grish_install_strip(programs "${CMAKE_INSTALL_BINDIR}" grish-render)

# The user manual (docs/manual, target grish-manual), where the window's help
# looks for it beside the programs: share/tolvane-grish/manual. Installing
# without it fails: every package carries it. (The checked builds make no
# manual, as they make no manual page.)
if(NOT CMAKE_CROSSCOMPILING AND NOT GRISH_SANITIZE)
    set(GRISH_INSTALL_MANUAL_DIR "${CMAKE_INSTALL_DATADIR}/tolvane-grish/manual")
    install(CODE "if(NOT EXISTS \"${GRISH_MANUAL_OUTPUT}/index.html\")
    message(FATAL_ERROR \"The manual is not built in ${GRISH_MANUAL_OUTPUT}: cmake --build ${PROJECT_BINARY_DIR} --target grish-manual\")
endif()" COMPONENT manual)
    install(DIRECTORY "${GRISH_MANUAL_OUTPUT}/" DESTINATION "${GRISH_INSTALL_MANUAL_DIR}" COMPONENT manual)
endif()

# What a user gets, built in one go (tools/build-common.sh): every format,
# the render tool and its manual page; no tests, no benchmarks.
add_custom_target(grish_products)
foreach(format ${GRISH_FORMATS})
    add_dependencies(grish_products TolvaneGrish_${format})
endforeach()
add_dependencies(grish_products grish-render)
if(TARGET grish-render-manpage)
    add_dependencies(grish_products grish-render-manpage)
endif()
