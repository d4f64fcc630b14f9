# What the host checks (tools/test-ardour.sh, tools/test-audacity.sh) share,
# sourced by each: the --help text, one line per check and the tally, and
# Debian's packages they need installed.

# The comment block at the top of the calling script, up to "set -uo".
usage() {
    sed -n '2,/^set -uo/p' "$0" | sed '$d; s/^# \{0,1\}//'
    exit "$1"
}

passed=0
failed=0
# line PASS|FAIL|WARN TEXT...: one check's verdict; WARN is what the host
# cannot do, counted as neither.
line() {
    echo "$1  ${*:2}"
    case "$1" in PASS) passed=$((passed + 1)) ;; FAIL) failed=$((failed + 1)) ;; esac
}
pass() { line PASS "$@"; }
fail() { line FAIL "$@"; }
warn() { line WARN "$@"; }
note() { echo "      $*"; }
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" = 0 ]
    exit
}
# check DESCRIPTION COMMAND...: PASS or FAIL by the command's exit, with the
# one line of figures it printed.
check() {
    local what=$1 figures
    shift
    if figures=$("$@" 2>&1); then pass "$what: $figures"; else fail "$what: $figures"; fi
}

# install_missing PACKAGE...: from Debian (as root or through sudo); a
# failure is the check's first FAIL and ends it.
install_missing() {
    [ $# -gt 0 ] || return 0
    echo "Installing: $*"
    local sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null &&
        "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
            apt-get install -y -q --no-install-recommends "$@" >/dev/null ||
        { fail "installing $* with apt-get"; finish; }
}
