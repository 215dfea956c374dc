#!/usr/bin/env bash
# The Windows command line as a zip: tembrix.exe, the README, and the
# licence texts of what is linked into it (as Debian ships them).
# Usage: tools/make_windows_zip.sh WINDOWS_BUILD
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1
version=$(sed -n 's/^project(tembrix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=tembrix-$version-windows-x86_64
stage=$build/$name
rm -rf "$stage" "$build/$name.zip"
mkdir -p "$stage/licences"
cp "$build/bin/tembrix.exe" "$stage/"
cp README.md "$stage/README.md"
# Linked in statically: the GCC runtime and C++ library, mingw-w64's runtime,
# zlib, fmt, CLI11 and nlohmann's JSON.
for package in gcc-mingw-w64-base mingw-w64-common libz-mingw-w64 libfmt-dev libcli11-dev nlohmann-json3-dev; do
  cp "/usr/share/doc/$package/copyright" "$stage/licences/$package.txt"
done
(cd "$build" && zip -qr "$name.zip" "$name")
echo "$build/$name.zip"
