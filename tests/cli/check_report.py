"""Converts a box of disks with --report and reads the report back with Python's
own json and csv readers, row against disk: every song of every disk, as
`list --json` and `info --json` tell them, and the file on disk.

Usage: check_report.py TEMBRIX WRITE_TEST_DISK
"""
import csv
import json
import os
import subprocess
import sys
import tempfile

tembrix, write_test_disk = sys.argv[1], sys.argv[2]
FIELDS = ["disk", "form", "slot", "name", "output", "status", "damage", "error", "size", "seconds", "recovered"]
# The disks below are a folder and an image of each of two: named after them, the second of a name numbered.
FOLDERS = ["disk1", "disk1 (2)", "disk2", "disk2 (2)"]


def run(*args, status=0):
    done = subprocess.run([tembrix, *args], capture_output=True)
    assert done.returncode == status, (args, done.returncode, done.stderr)
    return done


def json_of(*args):
    return json.loads(run(*args, "--json").stdout.decode("utf-8"))


def read_json(path):
    with open(path, encoding="utf-8") as file:
        document = json.load(file)
    assert document["schema"] == 1, document
    for row in document["songs"]:
        assert list(row) == FIELDS, row
    return document["songs"]


def read_csv(path):
    with open(path, encoding="utf-8", newline="") as file:
        reader = csv.reader(file)
        assert next(reader) == FIELDS
        return [dict(zip(FIELDS, row, strict=True)) for row in reader]


def as_text(row):
    """A JSON row as the CSV writes it: null as an empty field, numbers as text,
    text that a spreadsheet would run as a formula after an apostrophe."""
    def cell(value):
        text = "" if value is None else str(value)
        return "'" + text if text[:1] in ("=", "+", "-", "@", "\t", "\r") else text
    return {key: cell(value) for key, value in row.items()}


with tempfile.TemporaryDirectory() as work:
    # Names that CSV must quote, bytes above 0x7F, and names a spreadsheet would run.
    names = [[b'Say, "hi"', b"Plain", b"caf\xe9\r\nnew line"], [b"One", b"Two, three", b"=1+2", b"@SUM(A1)", b"-3"]]
    disks = []
    for number, songs in enumerate(names, 1):
        folder, image = os.path.join(work, f"disk{number}"), os.path.join(work, f"disk{number}.img")
        subprocess.run([write_test_disk, folder, image, *songs], check=True)
        disks += [folder, image]
    out = os.path.join(work, "out")
    missing = os.path.join(work, "missing.img")

    # A dry run reports what it would do and writes nothing but the report.
    run("convert", *disks, "--all", "-o", out, "--dry-run", "--report", os.path.join(work, "plan.json"))
    assert not os.path.exists(out)
    plan = read_json(os.path.join(work, "plan.json"))
    assert {row["status"] for row in plan} == {"would convert"}, plan

    run("convert", *disks, missing, "--all", "-o", out, "--report", os.path.join(work, "first.json"), status=3)
    run("convert", *disks, "--all", "-o", out, "--report", os.path.join(work, "again.csv"))
    first = read_json(os.path.join(work, "first.json"))
    again = read_csv(os.path.join(work, "again.csv"))

    assert first[-1]["disk"] == missing and first[-1]["slot"] is None and first[-1]["status"] == "failed", first[-1]
    assert first[-1]["error"].startswith("cannot open " + missing), first[-1]
    rows = first[:-1]
    assert len(rows) == len(again) == len(plan)
    for number, disk in enumerate(disks):
        listed = json_of("list", disk)["songs"]
        of_disk = [row for row in rows if row["disk"] == disk]
        assert [row["slot"] for row in of_disk] == [song["slot"] for song in listed], (of_disk, listed)
        assert [row["name"] for row in of_disk] == [song["name"] for song in listed], (of_disk, listed)
        for row, song in zip(of_disk, listed):
            assert row["form"] == ("folder" if os.path.isdir(disk) else "raw image"), row
            assert row["status"] == "converted" and row["damage"] is None and row["error"] is None, row
            assert os.path.dirname(row["output"]) == os.path.join(out, FOLDERS[number]), row
            assert os.path.basename(row["output"]).startswith("%03d " % song["slot"]), row
            assert os.path.getsize(row["output"]) == row["size"], row
            info = json_of("info", disk, "--song", str(song["slot"]))
            assert row["form"] == info["form"], (row, info["form"])
            assert row["seconds"] == info["length"]["seconds"], (row, info["length"])
    assert sorted(os.listdir(out)) == FOLDERS, os.listdir(out)

    # The run again finds every file unchanged; its CSV holds the same rows.
    for row, text in zip(rows, again):
        assert text["status"] == "unchanged", text
        assert {**as_text(row), "status": "unchanged"} == text, (row, text)
    formulas = sorted(text["name"] for text in again if text["name"][:1] == "'")
    assert formulas == ["'-3"] * 2 + ["'=1+2"] * 2 + ["'@SUM(A1)"] * 2, formulas
print("ok")
