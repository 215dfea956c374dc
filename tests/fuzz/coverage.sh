#!/usr/bin/env bash
# Measures the lines each fuzz target's corpus reaches in the files it is
# meant for: runs the coverage build's targets once over their seeds and
# what `make fuzz` kept, then prints one table. Per target, BUILD/coverage
# gets the per-file summary (<target>.txt), the annotated sources
# (<target>.lines.txt) and only the lines never run (<target>.uncovered.txt).
# Usage: tests/fuzz/coverage.sh BUILD FUZZ_BUILD
set -uo pipefail
build=${1:?usage: coverage.sh BUILD FUZZ_BUILD}
fuzz_build=${2:?usage: coverage.sh BUILD FUZZ_BUILD}
here=$(cd "$(dirname "$0")" && pwd)
source=$(cd "$here/../.." && pwd)
fuzz=$build/fuzz
out=$build/coverage
profdata=${LLVM_PROFDATA:-llvm-profdata-14}
cov=${LLVM_COV:-llvm-cov-14}
source "$here/fuzz_targets.sh"

# The files each target is written to reach. Shared helpers a target only
# passes through on its way (the FAT reader behind every image form, the
# converter behind every disk) count for the target that aims at them.
declare -A files=(
  [fuzz_convert_song]="engine/byte_sink.cpp engine/byte_source.cpp engine/convert.cpp engine/format0.cpp
    engine/instrument_track.cpp engine/left_out_events.cpp engine/measure_table.cpp engine/midi_output.cpp
    engine/note_off_queue.cpp engine/setup_track.cpp engine/song_layout.cpp engine/song_output.cpp engine/tempo.cpp"
  [fuzz_directory_file]="disk/directory_file.cpp disk/song_list.cpp"
  [fuzz_fat_image]="disk/fat_boot_sector.cpp disk/fat_copies.cpp disk/fat_directory.cpp disk/fat_image.cpp
    disk/fat_table.cpp disk/fat_volume.cpp disk/standard_floppy.cpp disk/image_sectors.cpp"
  [fuzz_output_name]="conversion/output_name.cpp"
  [fuzz_partition_table]="disk/partition_table.cpp disk/fat_volume.cpp"
  [fuzz_hfe_image]="disk/hfe_image.cpp disk/mfm_track.cpp disk/sector_image.cpp"
  [fuzz_scp_image]="disk/scp_image.cpp disk/flux_image.cpp disk/revolution_merge.cpp"
  [fuzz_kryoflux_stream]="disk/kryoflux_stream.cpp disk/kryoflux_set.cpp"
  [fuzz_flux_pll]="disk/flux_pll.cpp"
  [fuzz_imd_image]="disk/imd_image.cpp disk/sector_image.cpp"
  [fuzz_td0_image]="disk/td0_image.cpp disk/lzhuf.cpp disk/adaptive_huffman.cpp disk/sector_image.cpp"
  [fuzz_compressed_image]="disk/compressed_image.cpp disk/gzip_stream.cpp disk/zip_archive.cpp disk/bounded_inflate.cpp disk/image_form.cpp disk/sector_image.cpp"
  [fuzz_page_inflater]="disk/inflater.cpp"
)
# A file named here that the tree no longer has would leave the table short
# without a word.
for target in "${!files[@]}"; do
  for f in ${files[$target]}; do
    [ -f "$source/$f" ] || { echo "coverage.sh names $f for $target, which is gone" >&2; exit 1; }
  done
done

rm -rf "$out"
mkdir -p "$out"
failed=0
printf '| target | files | lines covered | of | %% |\n| --- | --- | ---: | ---: | ---: |\n'
for row in "${fuzz_targets[@]}"; do
  read -r target seeds max_len <<<"$row"
  corpus=("$fuzz/seeds/$seeds")
  [ -d "$fuzz_build/fuzz/corpus/$target" ] && corpus+=("$fuzz_build/fuzz/corpus/$target")
  # -runs=0: each input once, no mutation; %m keeps one profile per binary.
  if ! LLVM_PROFILE_FILE="$out/$target-%m.profraw" "$fuzz/$target" -runs=0 -max_len="$max_len" \
      "${corpus[@]}" >"$out/$target.log" 2>&1; then
    failed=1
    echo "$target failed over its corpus; see $out/$target.log" >&2
    continue
  fi
  "$profdata" merge -sparse "$out/$target"-*.profraw -o "$out/$target.profdata"
  paths=()
  for f in ${files[$target]}; do paths+=("$source/$f"); done
  "$cov" report "$fuzz/$target" -instr-profile="$out/$target.profdata" "${paths[@]}" >"$out/$target.txt"
  "$cov" show "$fuzz/$target" -instr-profile="$out/$target.profdata" -show-line-counts-or-regions \
    "${paths[@]}" >"$out/$target.lines.txt"
  awk '/^\/.*:$/ { file = $0; next } /^ *[0-9]+\| +0\|/ { if (file != named) print file; named = file; print }' \
    "$out/$target.lines.txt" >"$out/$target.uncovered.txt"
  # The TOTAL row: lines, then missed lines, are its 7th and 8th counts.
  read -r lines missed < <(awk '$1 == "TOTAL" { print $8, $9 }' "$out/$target.txt")
  covered=$((lines - missed))
  printf '| `%s` | %s | %d | %d | %s |\n' "$target" "$(echo ${files[$target]})" "$covered" "$lines" \
    "$(awk -v c="$covered" -v l="$lines" 'BEGIN { printf "%.1f", l ? 100 * c / l : 0 }')"
done
echo "per-file summaries and annotated sources are in $out" >&2
exit "$failed"
