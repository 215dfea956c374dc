#!/usr/bin/env bash
# Runs the main job on the bundled example.
set -euo pipefail
build=${1:-build}
mkdir -p demo-out
"$build/bin/tembrix" convert examples/demo.sng -o demo-out/demo.mid
echo "Wrote demo-out/demo.mid"
