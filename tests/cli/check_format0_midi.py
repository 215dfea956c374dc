"""Converts every song of the demo disk as format 1 and as format 0 and reads
both back with an independent MIDI reader (mido): each format 0 file is one
track, named after the song, holding the same notes, tempos and meters at
the same ticks as its format 1 file.

Usage: check_format0_midi.py TEMBRIX DEMO_DISK_IMAGE
"""
import subprocess
import sys
import tempfile
from pathlib import Path

import mido


def absolute(track):
    tick = 0
    for message in track:
        tick += message.time
        yield tick, message


def contents(tracks):
    """Notes, tempos and meters at their absolute ticks, from all `tracks`."""
    notes, tempos, meters = [], [], []
    for track in tracks:
        for tick, message in absolute(track):
            if message.type in ("note_on", "note_off"):
                velocity = message.velocity if message.type == "note_on" else 0
                notes.append((tick, message.type, message.channel, message.note, velocity))
            elif message.type == "set_tempo":
                tempos.append((tick, message.tempo))
            elif message.type == "time_signature":
                meters.append((tick, message.numerator, message.denominator))
    return sorted(notes), sorted(tempos), sorted(meters)


def songs(tembrix, disk):
    listing = subprocess.run([tembrix, "list", disk], check=True, capture_output=True, text=True).stdout
    fields = [line.split("\t") for line in listing.splitlines()]
    return {file: name for _, name, file in fields}


def main(tembrix, disk):
    names = songs(tembrix, disk)
    with tempfile.TemporaryDirectory() as work:
        one, zero, titled = Path(work) / "one", Path(work) / "zero", Path(work) / "titled"
        for folder, form in ((one, []), (zero, ["--format", "0"]), (titled, ["--title"])):
            subprocess.run([tembrix, "convert", disk, "--all", "-o", str(folder), *form], check=True,
                           capture_output=True)
        files = sorted(path.name for path in one.iterdir())
        assert files == sorted(path.name for path in zero.iterdir()), files
        assert len(files) == len(names) == 5, (files, names)
        total = 0
        for name in files:
            slot = int(name.split(" ")[0])
            song = names[f"tnb000{slot:02x}.sng"]
            format1 = mido.MidiFile(str(one / name))
            format0 = mido.MidiFile(str(zero / name))
            assert format1.type == 1 and len(format1.tracks) == 9, name
            assert format0.type == 0, (name, format0.type)
            assert len(format0.tracks) == 1, (name, len(format0.tracks))
            assert format0.ticks_per_beat == format1.ticks_per_beat == 96, name
            assert format0.tracks[0].name == song, (name, format0.tracks[0].name, song)
            assert not [m for m in format0.tracks[0] if m.type == "midi_port"], name
            assert [m.type for m in format0.tracks[0]].count("end_of_track") == 1, name

            want, got = contents(format1.tracks), contents(format0.tracks)
            for what, expected, found in zip(("notes", "tempos", "meters"), want, got):
                assert found == expected, f"{name}: {what} differ:\n got {found[:6]}...\nwant {expected[:6]}..."
            assert want[0] and want[1] and want[2], f"{name}: a song with nothing to compare"
            total += len(want[0])

            retitled = mido.MidiFile(str(titled / name))
            assert [t.name for t in retitled.tracks] == [song] + [f"Track {n}" for n in range(1, 9)], name
            assert contents(retitled.tracks) == want, name
    print(f"demo disk: {len(files)} songs, {total} note events, read back alike in format 0")


if __name__ == "__main__":
    main(*sys.argv[1:])
