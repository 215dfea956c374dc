"""Prints the benchmarks' JSON output as one table, each conversion beside
its floor, and the targets with whether they hold. Exits 1 when one does not."""
import json
import re
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

GROUPS = ["WriteDeltaTime", "QueueNoteOff", "DueNoteWalk", "MaximalSong", "WholeDisk", "FluxDecode", "FluxRecovery"]

# (what, numerator, denominator, limit, how the value reads); "added to" is
# the numerator's time over the denominator's as a share of a third row's.
TARGETS = [
    # The conversion flushes its files as the durable floor does: one wait for the disk's files.
    ("whole disk as a process: conversion / durable floor", "WholeDisk/process/convert", "WholeDisk/process/floor, durable", 1.5, "ratio"),
    ("whole disk: conversion / durable floor", "WholeDisk/convert", "WholeDisk/floor, durable", 3.0, "ratio"),
    # The pump's time, measured where the file system cannot scatter it, against the conversion into files.
    ("whole disk: Qt pump adds to the conversion", "WholeDisk/in memory, Qt pump", "WholeDisk/in memory", 1.10, ("added to", "WholeDisk/convert")),
    # A typed file is flushed on its own; its floor flushes it the same way.
    ("maximal song, no overlap: conversion / durable floor", "MaximalSong/no overlap/convert", "MaximalSong/no overlap/floor, durable", 3.0, "ratio"),
    ("maximal song, all overlap: conversion / durable floor", "MaximalSong/all overlap/convert", "MaximalSong/all overlap/floor, durable", 3.0, "ratio"),
    ("maximal song: all overlap / no overlap", "MaximalSong/all overlap/convert", "MaximalSong/no overlap/convert", 1.5, "ratio"),
    # A walk over every pending entry would cost near 1,000 times as much.
    ("due-note walk: depth 10,000 / depth 10", "DueNoteWalk/depth/10000", "DueNoteWalk/depth/10", 10.0, "ratio"),
    ("SCP 720K, 2 revolutions: decoding / summing", "FluxDecode/decode", "FluxDecode/floor", 5.0, "ratio"),
]

RECOVERY = ["spoilt", "best copy", "merged", "lost"]


def load(path):
    with open(path) as f:
        data = json.load(f)
    rows = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            sys.exit(f"benchmark {b['run_name']} failed: {b.get('error_message')}")
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        name = re.sub(r"/(iterations|repeats):\d+", "", b["run_name"]).removesuffix("/real_time")
        rows[name] = b
    # Interleaved runs come out shuffled: back into groups, each in the order declared.
    def place(n):
        group = n.split("/")[0]
        rank = GROUPS.index(group) if group in GROUPS else len(GROUPS)
        return rank, rows[n]["family_index"], rows[n]["per_family_instance_index"]
    order = sorted(rows, key=place)
    return data["context"], {n: rows[n] for n in order}


def nanoseconds(b):
    return b["real_time"] * UNIT_NS[b["time_unit"]]


def duration(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def child_cpu(b):
    if "user" not in b or "sys" not in b:
        return ""
    return f"{b['user'] * 1e3:.1f} + {b['sys'] * 1e3:.1f} ms"


def per_item(b):
    if "items_per_second" in b:
        return duration(1e9 / b["items_per_second"]) + " each"
    if "bytes_per_second" in b:
        return f"{b['bytes_per_second'] / 2**20:.0f} MiB/s out"
    return ""


def floor_of(name, rows):
    # Converted into memory, it writes no files to set beside a floor's.
    if "in memory" in name:
        return None
    prefix = name.rsplit("/", 1)[0]
    floor = prefix + "/floor"
    return floor if floor in rows and floor != name and name.startswith(prefix + "/") else None


def main():
    context, rows = load(sys.argv[1])
    print(f"{'benchmark':44} {'time':>10}  {'per item':>17}  {'to its floor':>12}  {'user + sys':>16}")
    for name, b in rows.items():
        floor = floor_of(name, rows)
        ratio = f"{nanoseconds(b) / nanoseconds(rows[floor]):.2f} x" if floor else ""
        print(f"{name:44} {duration(nanoseconds(b)):>10}  {per_item(b):>17}  {ratio:>12}  {child_cpu(b):>16}".rstrip())

    recovery = [(n, b) for n, b in rows.items() if n.startswith("FluxRecovery/")]
    if recovery:
        print()
        print("spoilt sectors of a 3-revolution SCP, each spoilt in a revolution with the chance given:")
        print(f"{'chance':>8} " + " ".join(f"{c:>10}" for c in RECOVERY))
        for name, b in recovery:
            print(f"{name.split('/')[2] + ' %':>8} " + " ".join(f"{b[c]:>10.0f}" for c in RECOVERY))

    print()
    print(f"{'target':54} {'limit':>8} {'measured':>9}")
    missed = 0
    for what, top, bottom, limit, reading in TARGETS:
        of = reading[1] if isinstance(reading, tuple) else bottom
        if top not in rows or bottom not in rows or of not in rows:
            print(f"{what:54} {'':>8} {'not run':>9}")
            continue
        value = 1 + (nanoseconds(rows[top]) - nanoseconds(rows[bottom])) / nanoseconds(rows[of])
        holds = value <= limit
        missed += not holds
        if reading != "ratio":
            shown, bound = f"{(value - 1) * 100:+.1f} %", f"{(limit - 1) * 100:.0f} %"
        else:
            shown, bound = f"{value:.2f}", f"{limit:g}"
        print(f"{what:54} {bound:>8} {shown:>9}  {'holds' if holds else 'MISSED'}")
    # A benchmark may set its own number of runs.
    counts = [b["repetitions"] for b in rows.values() if b.get("repetitions", 0) != int(sys.argv[2])]
    others = "".join(f", {counts.count(c)} rows {c} each" for c in sorted(set(counts)))
    print(f"\nmedians of {sys.argv[2]} runs each{others}; {context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz")
    sys.exit(1 if missed else 0)


if __name__ == "__main__":
    main()
