#!/usr/bin/env bash
# Each everyday make target, on a fresh build tree, asks for the packages
# and builds the targets it needs and no more: the demo and an install
# neither install the tests' packages nor build the tests or the
# screenshot tool, while the tests get all of theirs.
# Usage: check_make_targets.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
planned() {  # TARGET: what `make TARGET` would run on a build tree never configured
  make -n -C "$source" "$1" BUILD="$work/build" PREFIX="$work/prefix" 2>&1
}
status=0
for target in demo install; do
  plan=$(planned "$target")
  for unwanted in libgtest-dev mtools python3-mido timgm6mb-soundfont xvfb -DBUILD_TESTING=ON; do
    if grep -q -- "$unwanted" <<<"$plan"; then echo "make $target: $unwanted"; status=1; fi
  done
  grep -q -- "-DBUILD_TESTING=OFF" <<<"$plan" || { echo "make $target configures the tests"; status=1; }
  builds=$(grep -o -- "cmake --build [^;&]*" <<<"$plan")
  grep -q -- "--target" <<<"$builds" || { echo "make $target builds everything: $builds"; status=1; }
done
grep -q -- "--target tembrix$" <<<"$(planned demo)" || { echo "make demo builds more than tembrix"; status=1; }
grep -q -- "--target installed-programs$" <<<"$(planned install)" || { echo "make install builds more than it installs"; status=1; }
plan=$(planned test)
for wanted in libgtest-dev mtools python3-mido -DBUILD_TESTING=ON; do
  grep -q -- "$wanted" <<<"$plan" || { echo "make test lacks $wanted"; status=1; }
done
exit $status
