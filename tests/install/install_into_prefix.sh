#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a packager or `make install` would.
# cmake --install writes its manifest into the build tree, where `make
# uninstall` finds the one of the last real install: that one is put back,
# and this install's is kept beside the prefix.
set -euo pipefail
build=$1 prefix=$2
manifest=$build/install_manifest.txt
kept=$(mktemp)
trap 'rm -f "$kept"' EXIT
had_manifest=false
if [ -f "$manifest" ]; then
  cp "$manifest" "$kept"
  had_manifest=true
fi
restore() {
  if $had_manifest; then cp "$kept" "$manifest"; else rm -f "$manifest"; fi
}
rm -rf "$prefix" "$prefix.manifest"
if ! cmake --install "$build" --prefix "$prefix"; then
  restore
  exit 1
fi
cp "$manifest" "$prefix.manifest"
restore
