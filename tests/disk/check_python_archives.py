"""Disk images packed by Python's own gzip and zipfile writers convert to the
very files the image itself converts to: our reader meets another writer.

Usage: check_python_archives.py TEMBRIX SOURCE_DIR
"""
import filecmp
import gzip
import io
import os
import subprocess
import sys
import tempfile
import zipfile

tembrix, source = sys.argv[1], sys.argv[2]
with open(source + "/examples/demo-disk.img", "rb") as f:
    image = f.read()


class Unseekable(io.RawIOBase):
    """A pipe, as zipfile sees it: it writes each size in a data descriptor."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def zipped(method, comment=b"", folder=False, stream=False):
    out = Unseekable() if stream else io.BytesIO()
    with zipfile.ZipFile(out, "w", compression=method) as z:
        if folder:
            z.writestr("disks/", b"")
        z.writestr("disks/demo.img" if folder else "demo.img", image)
        z.comment = comment
    return bytes(out.data) if stream else out.getvalue()


forms = {
    "demo.img.gz": gzip.compress(image, mtime=0),
    "named.img.gz": None,
    "members.img.gz": gzip.compress(image[:5000]) + gzip.compress(image[5000:]),
    "deflated.zip": zipped(zipfile.ZIP_DEFLATED),
    "stored.zip": zipped(zipfile.ZIP_STORED, comment=b"a comment"),
    "foldered.zip": zipped(zipfile.ZIP_DEFLATED, folder=True),
    "streamed.zip": zipped(zipfile.ZIP_DEFLATED, stream=True),
}
named = io.BytesIO()
with gzip.GzipFile("demo.img", "wb", fileobj=named, mtime=0) as g:
    g.write(image)
forms["named.img.gz"] = named.getvalue()

status = 0
with tempfile.TemporaryDirectory() as work:
    subprocess.run([tembrix, "convert", "--all", source + "/examples/demo-disk.img", "-o", work + "/raw"],
                   check=True, capture_output=True)
    expected = sorted(os.listdir(work + "/raw"))
    for name, packed in forms.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(packed)
        out = os.path.join(work, name + ".out")
        done = subprocess.run([tembrix, "convert", "--all", path, "-o", out], capture_output=True, text=True)
        got = sorted(os.listdir(out)) if os.path.isdir(out) else []
        same = got == expected and all(filecmp.cmp(os.path.join(work, "raw", f), os.path.join(out, f), shallow=False)
                                       for f in expected if f.endswith(".mid"))
        if done.returncode != 0 or not same:
            print(f"{name}: exit {done.returncode}, {got} against {expected}: {done.stderr}")
            status = 1
sys.exit(status)
