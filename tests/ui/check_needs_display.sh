#!/usr/bin/env bash
# Without a display, the desktop program says so in one line and exits 1:
# no platform plugin's text, no abort.
# Usage: check_needs_display.sh TEMBRIX_GUI
set -uo pipefail
gui=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
check() {  # NAME ENV...: run with ENV only (HOME and PATH aside)
  local name=$1
  shift
  env -i HOME="$work" PATH="$PATH" XDG_RUNTIME_DIR="$work" "$@" "$gui" >"$work/out" 2>"$work/err" </dev/null
  local code=$?
  local lines
  lines=$(wc -l <"$work/err")
  if [ "$code" != 1 ] || [ "$lines" != 1 ] || [ -s "$work/out" ] ||
     ! grep -q '^tembrix-gui: it needs a display, and none could be opened (' "$work/err"; then
    echo "$name: exit $code, stdout $(wc -c <"$work/out") bytes, stderr:"
    cat "$work/err"
    status=1
  fi
}
check "no display at all"
check "a display that is not there" DISPLAY=:4711
check "a Wayland display that is not there" WAYLAND_DISPLAY=wayland-4711 QT_QPA_PLATFORM=wayland
exit $status
