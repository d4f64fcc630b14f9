#!/usr/bin/env bash
# The version is set once, in the top-level project(); everything a user sees
# must carry that same number: the render tool, the LV2 description (the VST3's
# is checked by the host test), the changelog's newest heading and the names of
# the packages (the Windows zip is named by the same rule, in
# cmake/Packaging.cmake).
set -u
version="$1"
render="$2"
lv2_bundle="$3"
changelog="$4"
cpack_config="$5"
failed=0
expect() { # what, got
    if [ "$2" != "$version" ]; then
        echo "FAIL: $1 says '$2', the project $version"
        failed=1
    fi
}

expect "grish-render --version" "$("$render" --version | sed -n 's/^grish-render //p')"
expect "the LV2 doap:revision" "$(sed -n 's/^[[:space:]]*doap:revision "\(.*\)".*/\1/p' "$lv2_bundle/dsp.ttl")"
# JUCE writes the last two parts as the LV2 minor and micro versions.
minor=$(sed -n 's/^[[:space:]]*lv2:minorVersion \([0-9]*\).*/\1/p' "$lv2_bundle/dsp.ttl")
micro=$(sed -n 's/^[[:space:]]*lv2:microVersion \([0-9]*\).*/\1/p' "$lv2_bundle/dsp.ttl")
expect "the LV2 minor.micro version" "${version%%.*}.$minor.$micro"
expect "the CHANGELOG's newest heading" "$(sed -n 's/^## \([0-9][0-9.]*\).*/\1/p' "$changelog" | head -n 1)"
# The packages are named from CPack's version (the .deb as name_version_arch)
# and file name; tools/test-packages.sh looks for them under these names.
expect "CPack's package version" "$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$cpack_config")"
expect "the tarball's name" "$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "tolvane-grish-\(.*\)-linux-x86_64")$/\1/p' "$cpack_config")"

[ $failed = 0 ] && echo "PASS"
exit $failed
