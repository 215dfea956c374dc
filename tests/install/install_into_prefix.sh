#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a packager or `make install` would.
# cmake --install writes its manifest and the folders it made into the build
# tree, where `make uninstall` finds those of the last real install: they
# are put back, and this install's are kept beside the prefix.
set -euo pipefail
build=$1 prefix=$2
kept=$(mktemp -d)
trap 'rm -rf "$kept"' EXIT
for record in install_manifest.txt install_folders.txt; do
  if [ -f "$build/$record" ]; then mv "$build/$record" "$kept/"; fi
done
restore() {
  for record in install_manifest.txt install_folders.txt; do
    rm -f "$build/$record"
    if [ -f "$kept/$record" ]; then mv "$kept/$record" "$build/"; fi
  done
}
rm -rf "$prefix" "$prefix.manifest" "$prefix.folders"
if ! cmake --install "$build" --prefix "$prefix"; then
  restore
  exit 1
fi
cp "$build/install_manifest.txt" "$prefix.manifest"
cp "$build/install_folders.txt" "$prefix.folders"
restore
