"""Converts a song whose records hold data bytes of 0x80 or more with the
tembrix tool and reads the result back with mido, which refuses such bytes
unless told to clip them: the file must read whole, every other note in place,
and the command line must warn of the damage and still exit 0.

Usage: check_data_byte_midi.py TEMBRIX MAKE_DATA_BYTE_SONG
"""
import subprocess
import sys
import tempfile
from pathlib import Path

import mido

from check_demo_midi import expectations, notes_of


def main(tembrix, make_song):
    lines = subprocess.run([make_song, "--expect"], check=True, capture_output=True, text=True).stdout
    damage = next(line.split(" ", 1)[1] for line in lines.splitlines() if line.startswith("damage "))
    notes, _, _ = expectations(make_song)

    with tempfile.TemporaryDirectory() as folder:
        song, out = Path(folder) / "damaged.sng", Path(folder) / "damaged.mid"
        subprocess.run([make_song, str(song)], check=True)
        run = subprocess.run([tembrix, "convert", str(song), "-o", str(out)], capture_output=True, text=True)
        assert run.returncode == 0, (run.returncode, run.stderr)
        assert "warning" in run.stderr and damage in run.stderr, run.stderr
        midi = mido.MidiFile(str(out), clip=False)

    assert len(midi.tracks) == 9, len(midi.tracks)
    got = notes_of(midi)
    assert got == notes, f"notes differ:\n got {got}\nwant {notes}"
    print(f"damaged song: {len(got)} notes read back, {damage}")


if __name__ == "__main__":
    main(*sys.argv[1:])
