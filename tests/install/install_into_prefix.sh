#!/usr/bin/env bash
# Installs the build into a fresh prefix, as a packager or `make install` would.
set -euo pipefail
build=$1 prefix=$2
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix"
