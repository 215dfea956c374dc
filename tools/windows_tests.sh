#!/usr/bin/env bash
# The Windows build's tests under Wine, in a fresh prefix: its test programs
# through ctest (CMake runs them with the emulator), then tembrix.exe
# against the Linux build's tembrix.
# Usage: tools/windows_tests.sh WINDOWS_BUILD LINUX_BUILD JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 linux=$2 jobs=$3
wine=$(sed -n 's/^TEMBRIX_WINE64:FILEPATH=//p' "$build/CMakeCache.txt")
prefix=$(sed -n 's/^TEMBRIX_WINEPREFIX:PATH=//p' "$build/CMakeCache.txt")
wineserver=$(dirname "$wine")/wineserver
export WINEPREFIX=$prefix WINEDEBUG=-all
# The prefix's own server ends first: it writes there until it goes.
[ -d "$prefix" ] && "$wineserver" -k 2>/dev/null && "$wineserver" -w 2>/dev/null
rm -rf "$prefix"
"$wine" wineboot -i >/dev/null 2>&1
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs")
bash tests/cli/check_windows_build.sh "$build/bin/tembrix.exe" "$linux/bin/tembrix" \
  "$linux/bin/cli_write_test_disk" "$wine" "$prefix"
"$wineserver" -w
