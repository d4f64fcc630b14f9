#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build and test Tolvane Grish.
# Quick when everything is already there.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source          # JUCE 7.0.5 modules and CMake package (pulls in the -dev libraries)
    libsndfile1-dev libebur128-dev # grish-render's formats and loudness (the render tool only)
    help2man                     # grish-render's manual page, from its --help
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth fonts-dejavu-core # headless windows for the GUI and host tests
    imagemagick                  # screenshots of those windows
    xdotool                      # keys typed into the Standalone's window
    lilv-utils                   # lv2ls and lv2info read the LV2 bundle in the tests
    python3                      # the include-wall check and the Windows render comparison
    clang-format-14              # formatting is checked before every test run
    pandoc python3-matplotlib    # the user manual and its figures (docs/manual)
)

# The checked builds (tools/test-sanitizers.sh) also want clang, its
# sanitizer and fuzzer runtimes and a symbolizer for readable reports.
# Packaging (tools/package.sh) wants dpkg-shlibdeps and file for the .deb's
# dependencies, lintian to check it, and unzip to test the Windows zip.
case "${1:-}" in
    --sanitizers) packages+=(clang libclang-rt-14-dev llvm) ;;
    --packaging) packages+=(dpkg-dev file lintian unzip) ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
