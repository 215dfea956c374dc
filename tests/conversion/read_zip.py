# Lists a zip archive as Python's own reader sees it, after checking every
# member's CRC: "name size sha256" a line, or the first fault.
import hashlib
import sys
import zipfile

with zipfile.ZipFile(sys.argv[1]) as archive:
    bad = archive.testzip()
    if bad is not None:
        sys.exit(f"bad CRC in {bad}")
    for info in archive.infolist():
        data = archive.read(info)
        method = "stored" if info.compress_type == zipfile.ZIP_STORED else "packed"
        print(info.filename, len(data), method, hashlib.sha256(data).hexdigest()[:16])
