#!/usr/bin/env bash
# Lists the bundled demo disk image and converts every song on it into
# demo-out/; --force lets it run again over its own earlier output.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tembrix="$build/bin/tembrix"
image=examples/demo-disk.img

echo "Songs on $image:"
"$tembrix" list "$image"
echo
"$tembrix" convert "$image" --all -o demo-out --force
echo
echo "Wrote:"
ls -l demo-out
