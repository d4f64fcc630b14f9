#!/usr/bin/env bash
# The plug-in DLL must load on a bare Windows: it may import only DLLs that
# Windows itself provides (the MinGW runtime, zlib, libpng and libjpeg are
# linked in statically), and it must export the VST3 module entry points.
# Usage: check_dll.sh <objdump> <dll>
set -u
objdump="$1"
dll="$2"
dump=$("$objdump" -p "$dll") || { echo "FAIL: cannot read $dll"; exit 1; }

# Lower case. Every one ships with Windows (and with Wine).
system_dlls=(advapi32.dll comctl32.dll comdlg32.dll crypt32.dll d2d1.dll dwmapi.dll dwrite.dll dxgi.dll gdi32.dll
    imm32.dll kernel32.dll msvcrt.dll ole32.dll oleaut32.dll opengl32.dll rpcrt4.dll setupapi.dll shell32.dll
    shlwapi.dll user32.dll usp10.dll version.dll wininet.dll winmm.dll ws2_32.dll wsock32.dll)
failed=0
imports=$(echo "$dump" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | tr -d '\r' | sort -u)
[ -n "$imports" ] || { echo "FAIL: no imports found"; failed=1; }
for name in $imports; do
    if [[ " ${system_dlls[*]} " != *" $name "* ]]; then
        echo "FAIL: imports $name, which is not a Windows system DLL"
        failed=1
    fi
done
echo "Imports: $(echo $imports)"

# The export table lists "[ordinal] name" lines after "[Ordinal/Name Pointer] Table".
exports=$(echo "$dump" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p')
for symbol in GetPluginFactory InitDll ExitDll; do
    echo "$exports" | grep -qw "$symbol" || { echo "FAIL: does not export $symbol"; failed=1; }
done
exit $failed
