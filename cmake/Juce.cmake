# JUCE: the system package by default, or a JUCE 8 checkout.
if(JUCE8_SOURCE_DIR)
    add_subdirectory("${JUCE8_SOURCE_DIR}" "${CMAKE_BINARY_DIR}/JUCE" EXCLUDE_FROM_ALL)
    set(GRISH_JUCE_MAJOR 8)
else()
    # No version here: JUCE's version file demands an exact match.
    find_package(JUCE CONFIG REQUIRED)
    set(GRISH_JUCE_MAJOR ${JUCE_VERSION_MAJOR})
endif()
if(GRISH_JUCE_MAJOR LESS 8)
    include(${CMAKE_CURRENT_LIST_DIR}/JucePatches.cmake)
else()
    # The mends in cmake/juce-patches/ are written against Debian's 7.0.5 and
    # none has been checked against a JUCE 8 tree yet; say so on every
    # configure, naming each, so a build for release is never made this way
    # unawares.
    file(GLOB unapplied_mends RELATIVE "${CMAKE_CURRENT_LIST_DIR}/juce-patches"
         "${CMAKE_CURRENT_LIST_DIR}/juce-patches/*.patch")
    list(SORT unapplied_mends)
    list(LENGTH unapplied_mends mend_count)
    list(JOIN unapplied_mends "\n  " mend_names)
    message(WARNING "Building against JUCE 8 without the ${mend_count} framework mends of "
                    "cmake/juce-patches/, none of which is applied here:\n  ${mend_names}")
    function(grish_use_mended_juce)
    endfunction()
endif()
message(STATUS "Building against JUCE ${GRISH_JUCE_MAJOR}")
if(WIN32)
    include(${CMAKE_CURRENT_LIST_DIR}/Windows.cmake)
endif()

# Settings every JUCE-side target of ours shares. The VST2 replacement flag is
# part of the plug-in's identity (class IDs, state format): it never changes.
set(GRISH_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0)
if(GRISH_JUCE_MAJOR GREATER_EQUAL 8)
    list(REMOVE_ITEM GRISH_JUCE_DEFINITIONS JUCE_DISPLAY_SPLASH_SCREEN=0)
endif()

# Lets an executable link the plug-in's compiled shared code (processor,
# editor and the JUCE modules, built once) and include its headers with the
# same configuration.
function(grish_use_shared_code target)
    target_link_libraries(${target} PRIVATE TolvaneGrish grish_engine)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:TolvaneGrish,INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} PRIVATE $<TARGET_PROPERTY:TolvaneGrish,COMPILE_DEFINITIONS>)
endfunction()

# The framework's own sources compile without our warning flags (they come
# with the plug-in target's options), so a build shows only our warnings.
# Call it with the targets that compile framework code.
function(grish_quiet_framework_sources)
    get_property(modules GLOBAL PROPERTY _juce_module_names)
    set(framework_targets ${modules} juce_audio_plugin_client_utils)
    foreach(format ${GRISH_FORMATS})
        list(APPEND framework_targets juce_audio_plugin_client_${format})
    endforeach()
    set(sources)
    foreach(module ${framework_targets})
        if(TARGET ${module})
            get_target_property(module_sources ${module} INTERFACE_SOURCES)
            if(module_sources)
                list(FILTER module_sources INCLUDE REGEX "\\.(c|cpp|mm)$")
                list(APPEND sources ${module_sources})
            endif()
        endif()
    endforeach()
    set_source_files_properties(${sources} TARGET_DIRECTORY ${ARGN} PROPERTIES COMPILE_OPTIONS -w)
endfunction()
