"""Runs tembrix with --json and checks that what it writes is JSON a script can use.

Usage: check_json.py TEMBRIX SOURCE_DIR WRITE_TEST_DISK
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

tembrix, source, write_test_disk = sys.argv[1], sys.argv[2], sys.argv[3]
image = source + "/examples/demo-disk.img"


def run(*args):
    done = subprocess.run([tembrix, *args, "--json"], capture_output=True, check=True)
    # The writer escapes every control byte; what is left is UTF-8.
    assert not set(done.stdout) & (set(range(0x20)) - {ord("\n")}), done.stdout
    document = json.loads(done.stdout.decode("utf-8"))
    assert document["schema"] == 1, document
    return document, done.stdout


listing, _ = run("list", image)
assert listing["disk"] == image, listing
assert [song["slot"] for song in listing["songs"]] == [0, 2, 3, 5, 10], listing
assert all(song["damage"] is None for song in listing["songs"]), listing

for args in (["info", source + "/examples/demo.sng"], ["info", image, "--song", "Arp"]):
    info, _ = run(*args)
    assert len(info["tracks"]) == 9, info
    assert info["length"]["ticks"] > 0 and info["length"]["seconds"] > 0, info
    assert info["time_signatures"][0]["tick"] == 0, info
    assert info["damage"] is None, info

with tempfile.TemporaryDirectory() as work:
    work = os.fsencode(work)

    # A path that is UTF-8 comes out as written, so a script can open it; one
    # that is not comes out byte by byte, each byte a code point.
    for folder, shown in ((b"with/\xc3\x9cn\xc3\xafc\xc3\xb8d\xc3\xa9", None), (b"bad\xff", "latin-1")):
        disk = os.path.join(work, folder, b"disk.img")
        os.makedirs(os.path.dirname(disk))
        shutil.copy(image, disk)
        expected = disk.decode(shown or "utf-8")
        listing, raw = run("list", disk)
        assert listing["disk"] == expected, (listing, expected)
        if shown is None:
            assert b'"disk": "' + disk + b'"' in raw, raw
            assert os.path.exists(os.fsencode(listing["disk"]))
        info, _ = run("info", disk, "--song", "Arp")
        assert info["source"] == expected, info

    # Names hold whatever bytes the disk holds: quotes, backslashes, control
    # bytes and bytes above 0x7F (even ones that look like UTF-8) must all
    # come out as valid JSON, each byte the code point of its number.
    names = [b'Say "hi"\\\x01\x1b\xe9\xff!', b"caf\xc3\xa9 \x7f\x9b[2J", b"\t\n\r\x08\x0c\x1f~"]
    folder, disk_image = os.path.join(work, b"names"), os.path.join(work, b"names.img")
    subprocess.run([write_test_disk, folder, disk_image, *names], check=True)
    for disk in (folder, disk_image):
        songs = run("list", disk)[0]["songs"]
        assert [song["name"] for song in songs] == [name.decode("latin-1") for name in names], songs
        for slot, name in enumerate(names):
            info, _ = run("info", disk, "--song", str(slot))
            assert info["name"] == name.decode("latin-1"), info
print("ok")
