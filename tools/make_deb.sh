#!/usr/bin/env bash
# Builds the Debian package from the tree into BUILD (the .deb and its build
# files beside it), checks it with lintian, and runs its smoke test with the
# programs it holds, extracted rather than installed.
# Usage: tools/make_deb.sh BUILD JOBS
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 jobs=$2
upstream=$(sed -n 's/^project(tembrix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
version=$(dpkg-parsechangelog -S Version)
if [ "${version%-*}" != "$upstream" ]; then
  echo "debian/changelog says $version, CMakeLists.txt $upstream: add a changelog entry" >&2
  exit 1
fi

rm -rf "$build"
mkdir -p "$build/src"
# The tree as a clean clone of it would be: no build folders come along.
git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$build/src"
(cd "$build/src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -b -us -uc >../build.log 2>&1) || {
  tail -40 "$build/build.log"
  exit 1
}
deb="$build/tembrix_${version}_amd64.deb"
lintian --fail-on error,warning --display-info "$deb"

# The package's own smoke test, with the programs it holds.
dpkg-deb -x "$deb" "$build/root"
mkdir -p "$build/smoke"
(cd "$build/src" && PATH="$PWD/../root/usr/bin:$PATH" AUTOPKGTEST_TMP="$PWD/../smoke" \
  sh debian/tests/convert-demo-disk >/dev/null)
echo "$deb"
