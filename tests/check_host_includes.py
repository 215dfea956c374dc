"""The hosts (cli/, ui/, web/) reach the core through conversion/ alone: of
disk/ and engine/ they include only the vocabulary that every layer shares
with them. Prints each include that reaches around and exits 1.

Usage: check_host_includes.py SOURCE_DIR
"""
import pathlib
import re
import sys

HOSTS = ("cli", "ui", "web")
# The values that cross from below, and the platform seam a host hands in.
VOCABULARY = {
    "engine/error.h",              # Error: kind, path, errno, detail
    "engine/expected.h",           # Expected<T>
    "engine/damage.h",             # Damage and DamageList
    "engine/disk_warning.h",       # DiskWarning: what is wrong with a disk as a whole
    "engine/stop_token.h",         # StopSource and StopToken
    "engine/progress_observer.h",  # ProgressObserver
    "engine/midi_form.h",          # MidiForm: format 0, the song's title
    "engine/platform_interface.h", # Platform, the seam itself
    "engine/memory_platform.h",    # the seam for a host without files (the page)
    "disk/sector_map.h",           # how each sector of an image was read
}
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]')
SOURCES = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".ipp", ".inc"}


def below(header):
    """The header as disk/... or engine/..., when it is one of theirs."""
    parts = [part for part in pathlib.PurePosixPath(header).parts if part not in (".", "..")]
    for at, part in enumerate(parts[:-1]):
        if part in ("disk", "engine"):
            return "/".join(parts[at:])
    return None


def reaches(root):
    found = []
    for host in HOSTS:
        for path in sorted((root / host).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                match = INCLUDE.match(line)
                header = below(match.group(1)) if match else None
                if header and header not in VOCABULARY:
                    found.append(f"{path.relative_to(root)}:{number}: includes {header}")
    return found


def main():
    root = pathlib.Path(sys.argv[1])
    if not all((root / host).is_dir() for host in HOSTS):
        sys.exit(f"{root}: no cli/, ui/ and web/ here")
    found = reaches(root)
    for line in found:
        print(line)
    if found:
        print("a host reaches the core through conversion/; give conversion/ what it needs")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
