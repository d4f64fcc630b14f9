#!/usr/bin/env bash
# The plug-in and the test host must be compiled from the mended copies of the
# framework's files, never from the installed originals. Ninja remembers
# which files each object was really compiled from; ask it.
# Usage: juce_mended_test.sh BUILD_DIR MENDED_DIR MODULES_DIR
set -euo pipefail
build=$1 mended=$2 modules=$3
deps=$(ninja -C "$build" -t deps)

# Every dependency of the objects whose name matches a pattern.
deps_of() {
    awk -v pattern="$1" '/^[^ ]/ { sub(/:$/, "", $1); inside = ($1 ~ pattern) } inside && /^ / { print $1 }' <<<"$deps" | sort -u
}

failures=0
expect() {
    local what=$1 objects=$2 file=$3
    local found
    found=$(deps_of "$objects" | grep -F "/$file" || true)
    if ! grep -qxF "$mended/$file" <<<"$found"; then
        echo "FAIL: $what: not compiled with $mended/$file"
        failures=$((failures + 1))
    fi
    if grep -qxF "$modules/$file" <<<"$found"; then
        echo "FAIL: $what: compiled with the unmended $modules/$file"
        failures=$((failures + 1))
    fi
    [ -n "$found" ] && echo "$what: $(tr '\n' ' ' <<<"$found")"
}

expect "VST3 wrapper" 'TolvaneGrish_VST3\.dir/.*\.o(bj)?$' juce_audio_processors/format_types/juce_VST3Common.h
expect "VST3 wrapper" 'TolvaneGrish_VST3\.dir/.*VST3\.cpp\.o(bj)?$' juce_audio_plugin_client/VST3/juce_VST3_Wrapper.cpp
if grep -q 'TolvaneGrish_LV2\.dir/' <<<"$deps"; then # the LV2 is built on Linux only
    expect "LV2 wrapper" 'TolvaneGrish_LV2\.dir/.*LV2\.cpp\.o(bj)?$' juce_audio_plugin_client/LV2/juce_LV2_Client.cpp
fi
expect "plug-in processor" 'TolvaneGrish\.dir/.*juce_audio_processors\.cpp\.o(bj)?$' juce_audio_processors/processors/juce_AudioProcessor.h
expect "plug-in number parser" 'TolvaneGrish\.dir/.*juce_core\.cpp\.o(bj)?$' juce_core/text/juce_CharacterFunctions.h
expect "plug-in XML parser" 'TolvaneGrish\.dir/.*juce_core\.cpp\.o(bj)?$' juce_core/xml/juce_XmlDocument.cpp
expect "plug-in message loop" 'TolvaneGrish\.dir/.*juce_events\.cpp\.o(bj)?$' juce_events/messages/juce_MessageManager.cpp
expect "test host message loop" 'grish_host_juce\.dir/.*juce_events\.cpp\.o(bj)?$' juce_events/messages/juce_MessageManager.cpp

# Nothing at all may still be compiled from the original message manager.
if deps_of '\.o(bj)?$' | grep -qxF "$modules/juce_events/messages/juce_MessageManager.cpp"; then
    echo "FAIL: some object still compiles $modules/juce_events"
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ] && echo "all framework code is compiled from the mended copies"
exit "$failures"
