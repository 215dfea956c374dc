#!/usr/bin/env bash
# Runs every fuzz target for SECONDS each, all at once when there are cores
# enough, and fails when any of them finds something. Each keeps what it
# learns in BUILD/fuzz/corpus/<target>; findings land in BUILD/fuzz/findings.
# Usage: tests/fuzz/run_fuzzers.sh BUILD SECONDS [TARGET...]
set -uo pipefail
build=${1:?usage: run_fuzzers.sh BUILD SECONDS [TARGET...]}
seconds=${2:?usage: run_fuzzers.sh BUILD SECONDS [TARGET...]}
shift 2
here=$(cd "$(dirname "$0")" && pwd)
fuzz=$build/fuzz

# target, seed folder, longest input: songs reach past 64 KiB, images are
# padded with zeros by the target itself.
table=(
  "fuzz_convert_song song 70000"
  "fuzz_directory_file directory 8192"
  "fuzz_fat_image image 65536"
  "fuzz_output_name name 4096"
  "fuzz_partition_table partition 65536"
  "fuzz_hfe_image hfe 65536"
  "fuzz_imd_image imd 65536"
  "fuzz_td0_image td0 65536"
  "fuzz_compressed_image compressed 65536"
)
wanted=("$@")

run_one() {
  local target=$1 seeds=$2 max_len=$3
  mkdir -p "$fuzz/corpus/$target" "$fuzz/findings"
  "$fuzz/$target" -max_total_time="$seconds" -timeout=2 -rss_limit_mb=512 -max_len="$max_len" \
    -dict="$here/tembrix.dict" -artifact_prefix="$fuzz/findings/$target-" -print_final_stats=1 \
    "$fuzz/corpus/$target" "$fuzz/seeds/$seeds" >"$fuzz/$target.log" 2>&1
  echo $? >"$fuzz/$target.rc"
}

# A smaller quarantine than ASan's 256 MiB leaves the RSS limit to what our
# code allocates, not to freed memory ASan holds on to.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=64}

jobs=$(nproc)
names=()
for row in "${table[@]}"; do
  read -r target seeds max_len <<<"$row"
  if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $target "* ]]; then continue; fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  echo "fuzzing $target for ${seconds}s"
  rm -f "$fuzz/$target.rc"
  run_one "$target" "$seeds" "$max_len" &
  names+=("$target")
done
wait

failed=0
for target in "${names[@]}"; do
  if [ "$(cat "$fuzz/$target.rc" 2>/dev/null)" = 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$fuzz/$target.log" | grep -o '[0-9]*$')
    echo "$target: no findings in ${runs:-?} executions"
  else
    failed=1
    echo "$target FOUND A PROBLEM; its log, $fuzz/$target.log, ends:" >&2
    tail -n 40 "$fuzz/$target.log" >&2
  fi
done
[ "$failed" = 0 ] || { echo "findings are in $fuzz/findings" >&2; exit 1; }
