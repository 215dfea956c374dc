#!/usr/bin/env bash
# Loads the installed fish completion and asks fish what it completes command
# lines with (`complete -C`), the installed tembrix on PATH for the songs of DISK.
# Usage: check_fish_completion.sh SCRIPT TEMBRIX DISK
set -uo pipefail
script=$1 tembrix=$2 disk=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

PATH=$(dirname "$tembrix"):$PATH fish --no-config /dev/stdin "$script" "$work" "$disk" <<'CHECKS'
set -l script $argv[1]
set -l work $argv[2]
set -l disk $argv[3]
source $script
set -l failed 0
# LINE WANTED...: the completions of LINE, each "word<TAB>description", are WANTED and nothing else.
function expect
    set -l got (complete -C $argv[1] | sort | string collect)
    set -l wanted (printf '%s\n' $argv[2..-1] | sort | string collect)
    if test "$got" != "$wanted"
        printf "completing '%s' offered:\n%s\nwanted:\n%s\n" $argv[1] "$got" "$wanted"
        return 1
    end
end
expect "tembrix convert $disk --song " "0	Demo Song" "2	C Major Scale" "3	Waltz" "5	Drum Pattern 120" "10	Arp" \
    "Arp	slot 10" "C Major Scale	slot 2" "Demo Song	slot 0" "Drum Pattern 120	slot 5" "Waltz	slot 3"; or set failed 1
expect "tembrix -v info $disk --song=Dr" "--song=Drum Pattern 120	slot 5"; or set failed 1
expect "tembrix render -o out.wav $disk --song W" "Waltz	slot 3"; or set failed 1
expect "tembrix convert $work/nowhere --song "; or set failed 1
exit $failed
CHECKS
