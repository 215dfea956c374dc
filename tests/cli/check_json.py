"""Runs tembrix with --json and checks that what it writes is JSON a script can use.

Usage: check_json.py TEMBRIX SOURCE_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

tembrix, source = sys.argv[1], sys.argv[2]
image = source + "/examples/demo-disk.img"


def run(*args):
    done = subprocess.run([tembrix, *args, "--json"], capture_output=True, check=True)
    document = json.loads(done.stdout.decode("utf-8"))
    assert document["schema"] == 1, document
    return document


listing = run("list", image)
assert listing["disk"] == image, listing
assert [song["slot"] for song in listing["songs"]] == [0, 2, 3, 5, 10], listing
assert all(song["damage"] is None for song in listing["songs"]), listing

for args in (["info", source + "/examples/demo.sng"], ["info", image, "--song", "Arp"]):
    info = run(*args)
    assert len(info["tracks"]) == 9, info
    assert info["length"]["ticks"] > 0 and info["length"]["seconds"] > 0, info
    assert info["time_signatures"][0]["tick"] == 0, info
    assert info["damage"] is None, info
# Names hold whatever bytes the disk holds: quotes, backslashes, control
# bytes and bytes above 0x7F must all come out as valid JSON.
name = b'Say "hi"\\\x01\x1b\xe9\xff!'
with tempfile.TemporaryDirectory() as disk:
    directory = bytearray(4096)
    directory[256:258] = b"\x01\x00"
    directory[256 + 16:256 + 16 + len(name)] = name
    with open(os.path.join(disk, "MC500DIR.TNB"), "wb") as out:
        out.write(directory)
    shutil.copy(source + "/examples/demo.sng", os.path.join(disk, "TNB00000.SNG"))
    songs = run("list", disk)["songs"]
    assert [song["name"] for song in songs] == [name.decode("latin-1")], songs
print("ok")
