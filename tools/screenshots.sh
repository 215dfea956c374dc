#!/usr/bin/env bash
# Pictures of the main window and of every dialog, drawn on a virtual screen.
set -euo pipefail
build=${1:-build}
out="$build/screenshots"
mkdir -p "$out"
xvfb-run -a -s "-screen 0 1024x768x24" \
  env QT_QPA_PLATFORM=xcb "$build/bin/tembrix-screenshots" "$out" "$(dirname "$0")/../examples/demo-disk"
