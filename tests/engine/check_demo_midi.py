"""Converts the demo song with the tembrix tool and reads the result back with
an independent MIDI reader (mido), checking it against what the demo
generator says it wrote.

Usage: check_demo_midi.py TEMBRIX MAKE_DEMO DEMO_SNG
"""
import subprocess
import sys
import tempfile
from collections import defaultdict, deque
from pathlib import Path

import mido


def expectations(make_demo):
    lines = subprocess.run([make_demo, "--expect"], check=True, capture_output=True, text=True).stdout
    notes, tempos, signatures = [], [], []
    for line in lines.splitlines():
        kind, *fields = line.split()
        if kind == "note":
            notes.append(tuple(int(f) for f in fields))
        elif kind == "tempo":
            tempos.append((int(fields[0]), float(fields[1])))
        elif kind == "timesig":
            signatures.append(tuple(int(f) for f in fields))
    return sorted(notes), tempos, signatures


def notes_of(midi):
    """(track, tick, channel, key, velocity, duration) for every note, pairing
    each note-off with the earliest open note of its channel and key."""
    found = []
    for number, track in enumerate(midi.tracks[1:], start=1):
        tick = 0
        open_notes = defaultdict(deque)
        for message in track:
            tick += message.time
            if message.type == "note_on" and message.velocity > 0:
                open_notes[(message.channel, message.note)].append((tick, message.velocity))
            elif message.type in ("note_off", "note_on"):
                start, velocity = open_notes[(message.channel, message.note)].popleft()
                found.append((number, start, message.channel, message.note, velocity, tick - start))
        leftover = [key for key, pending in open_notes.items() if pending]
        assert not leftover, f"track {number}: notes never ended: {leftover}"
    return sorted(found)


def main(tembrix, make_demo, demo_sng):
    with tempfile.TemporaryDirectory() as folder:
        out = Path(folder) / "demo.mid"
        subprocess.run([tembrix, "convert", demo_sng, "-o", str(out)], check=True)
        midi = mido.MidiFile(str(out))

    assert midi.type == 1, midi.type
    assert midi.ticks_per_beat == 96, midi.ticks_per_beat
    assert len(midi.tracks) == 9, len(midi.tracks)
    names = [track.name for track in midi.tracks]
    assert names == ["Setup"] + [f"Track {n}" for n in range(1, 9)], names

    notes, tempos, signatures = expectations(make_demo)
    got = notes_of(midi)
    assert got == notes, f"notes differ:\n got {got[:8]}...\nwant {notes[:8]}..."

    tick = 0
    got_tempos, got_signatures = [], []
    for message in midi.tracks[0]:
        tick += message.time
        if message.type == "set_tempo":
            got_tempos.append((tick, mido.tempo2bpm(message.tempo)))
        elif message.type == "time_signature":
            got_signatures.append((tick, message.numerator, message.denominator))
    assert len(got_tempos) == len(tempos), got_tempos
    for (tick_got, bpm_got), (tick_want, bpm_want) in zip(got_tempos, tempos):
        assert tick_got == tick_want and abs(bpm_got - bpm_want) < 0.01, (got_tempos, tempos)
    assert got_signatures == signatures, got_signatures

    print(f"demo: {len(got)} notes on {len(midi.tracks)} tracks read back as written")


if __name__ == "__main__":
    main(*sys.argv[1:])
