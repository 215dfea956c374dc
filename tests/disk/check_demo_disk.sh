#!/usr/bin/env bash
# Makes the demo disk's files afresh and compares them with the committed
# folder. Usage: check_demo_disk.sh GENERATOR COMMITTED_FOLDER
set -euo pipefail
generator=$1
committed=$2
made=$(mktemp -d)
trap 'rm -rf "$made"' EXIT
"$generator" "$made"
if ! diff -r "$committed" "$made"; then
    echo "$committed is stale: run tools/make_demo_disk.sh" >&2
    exit 1
fi
