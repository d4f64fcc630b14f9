# Faults in Debian's JUCE 7.0.5 that must not ship are mended here, at
# configure time, in copies of the framework's files inside the build folder;
# the installed framework is never touched. A patch that does not apply
# exactly (another JUCE version) stops the configure rather than letting the
# build go on with unmended code.
#
#   vst3-input-mapping-no-copy.patch     the VST3 wrapper allocated on the audio thread on every call
#   audio-processor-latency-atomic.patch the latency was read by host threads while it was set
#   vst3-program-change-as-state.patch   a host's program change reached the host again after its later edits
#   vst3-host-calls-after-the-hosts-call.patch  the host was called back from inside its own calls (hosts froze)
#   vst3-host-context-menu-may-be-none.patch    a host returning no menu for a parameter crashed the right-click
#   lv2-run-buffer-no-realloc.patch      the LV2 wrapper reallocated on the audio thread when blocks grew
#   lv2-enable-port-drives-bypass.patch  the LV2 enable port forced the bypass off, under a lock
#   lv2-switch-types-and-units.patch     LV2 switches were floats and no parameter had a unit
#   lv2-answer-patch-get.patch           a host's patch:Get went unanswered
#   lv2-factory-presets-file.patch       LV2 hosts took the factory presets for the user's
#   lv2-latency-race-free.patch          the LV2 wrapper read the latency on the audio thread as it changed
#   lv2-integer-options-of-either-width.patch  an 8-byte atom:Int block length (Audacity) made the LV2 refuse to load
#   message-manager-lock-release.patch   releasing a MessageManager::Lock raced the message thread
#   number-parser-exponent-overflow.patch  a long exponent in a number overflowed an int (damaged states)
#   xml-parser-no-hang-after-skipped-markup.patch  the XML parser hung on some damaged text (damaged states)
#
# The mended folder comes first on the include path of every target that
# compiles framework code (grish_use_mended_juce); files that the framework
# includes by relative path are compiled from their mended copies.

set(GRISH_JUCE_MENDED_DIR "${CMAKE_BINARY_DIR}/juce-mended")
set(grish_juce_patch_dir "${CMAKE_CURRENT_LIST_DIR}/juce-patches")
find_program(GRISH_PATCH_PROGRAM patch REQUIRED)

# grish_mend_juce(PATCHES files... COPY paths...): copies the paths (files or
# module folders, relative to the framework's modules folder) and applies the
# patches to the copies. Files in the mended folder are replaced only when their content
# changes, so configuring again rebuilds nothing.
function(grish_mend_juce)
    cmake_parse_arguments(ARG "" "" "PATCHES;COPY" ${ARGN})
    set(stage "${CMAKE_BINARY_DIR}/juce-mend-stage")
    file(REMOVE_RECURSE "${stage}")
    foreach(path ${ARG_COPY})
        get_filename_component(parent "${path}" DIRECTORY)
        file(COPY "${JUCE_MODULES_DIR}/${path}" DESTINATION "${stage}/${parent}")
    endforeach()

    foreach(patch ${ARG_PATCHES})
        # An edited patch configures again.
        set_property(DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                     "${grish_juce_patch_dir}/${patch}")
        execute_process(
            COMMAND "${GRISH_PATCH_PROGRAM}" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch
                    -i "${grish_juce_patch_dir}/${patch}"
            WORKING_DIRECTORY "${stage}"
            RESULT_VARIABLE failed
            OUTPUT_VARIABLE output
            ERROR_VARIABLE output)
        if(failed)
            message(FATAL_ERROR "${patch} does not apply to the JUCE in ${JUCE_MODULES_DIR}; "
                                "refusing to build the framework unmended.\n${output}")
        endif()
    endforeach()

    file(GLOB_RECURSE staged RELATIVE "${stage}" "${stage}/*")
    foreach(file ${staged})
        get_filename_component(parent "${GRISH_JUCE_MENDED_DIR}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${parent}")
        file(COPY_FILE "${stage}/${file}" "${GRISH_JUCE_MENDED_DIR}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    file(REMOVE_RECURSE "${stage}")
endfunction()

grish_mend_juce(PATCHES vst3-input-mapping-no-copy.patch audio-processor-latency-atomic.patch
                        lv2-integer-options-of-either-width.patch
                COPY juce_audio_processors)
grish_mend_juce(PATCHES vst3-program-change-as-state.patch vst3-host-calls-after-the-hosts-call.patch
                        lv2-run-buffer-no-realloc.patch lv2-enable-port-drives-bypass.patch
                        lv2-switch-types-and-units.patch lv2-answer-patch-get.patch
                        lv2-factory-presets-file.patch lv2-latency-race-free.patch
                        vst3-host-context-menu-may-be-none.patch
                COPY juce_audio_plugin_client)
grish_mend_juce(PATCHES message-manager-lock-release.patch
                COPY juce_events)
grish_mend_juce(PATCHES number-parser-exponent-overflow.patch xml-parser-no-hang-after-skipped-markup.patch
                COPY juce_core)

# The VST3 wrapper includes its header with angle brackets, so the mended copy
# wins by coming first on the include path. Files included by relative path
# are reached by compiling the including file's mended copy instead.
function(grish_compile_mended target path)
    if(NOT TARGET ${target})
        return()
    endif()
    get_target_property(sources ${target} INTERFACE_SOURCES)
    string(REPLACE "${JUCE_MODULES_DIR}/${path}" "${GRISH_JUCE_MENDED_DIR}/${path}" mended "${sources}")
    if(mended STREQUAL sources)
        message(FATAL_ERROR "${target} does not compile ${JUCE_MODULES_DIR}/${path}; cannot mend it")
    endif()
    set_property(TARGET ${target} PROPERTY INTERFACE_SOURCES "${mended}")
endfunction()
grish_compile_mended(juce_core juce_core/)
grish_compile_mended(juce_audio_processors juce_audio_processors/)
grish_compile_mended(juce_events juce_events/)
# The plug-in client module is copied whole, so that every file its wrappers
# include by relative path is the same copy the angle-bracket includes find.
foreach(part utils ${GRISH_FORMATS})
    grish_compile_mended(juce_audio_plugin_client_${part} juce_audio_plugin_client/)
endforeach()

# A mended copy that newly shadows an original header does not make the build
# recompile what was compiled against the original (its recorded dependencies
# name only the original, which did not change), and a build folder would then
# mix objects compiled from both. The set of patches is therefore part of every
# mended target's command line: a change to it recompiles them all.
file(GLOB grish_juce_patches "${grish_juce_patch_dir}/*.patch")
list(SORT grish_juce_patches)
set(grish_juce_patch_hashes "")
foreach(patch ${grish_juce_patches})
    file(MD5 "${patch}" hash)
    string(APPEND grish_juce_patch_hashes "${hash}")
endforeach()
string(MD5 GRISH_JUCE_MENDS_DIGEST "${grish_juce_patch_hashes}")

function(grish_use_mended_juce)
    foreach(target ${ARGN})
        target_include_directories(${target} BEFORE PRIVATE "${GRISH_JUCE_MENDED_DIR}")
        target_compile_definitions(${target} PRIVATE GRISH_JUCE_MENDS=${GRISH_JUCE_MENDS_DIGEST})
    endforeach()
endfunction()
