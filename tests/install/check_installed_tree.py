#!/usr/bin/env python3
"""Checks an installed tree: every file in its place, and the desktop entry,
icon, metainfo and executables naming one another consistently."""
import configparser
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

APP_ID = "io.github.tembrix.Tembrix"


def main(prefix, version, with_gui):
    problems = []

    def need(relative, executable=False):
        path = os.path.join(prefix, relative)
        if not os.path.isfile(path):
            problems.append(f"missing {relative}")
        elif executable and not os.access(path, os.X_OK):
            problems.append(f"not executable: {relative}")
        return path

    cli = need("bin/tembrix", executable=True)
    need("share/man/man1/tembrix.1")
    for completion in ("bash-completion/completions/tembrix", "zsh/site-functions/_tembrix",
                       "fish/vendor_completions.d/tembrix.fish"):
        need("share/" + completion)
    if os.path.isfile(cli):
        shown = subprocess.run([cli, "--version"], capture_output=True, text=True)
        if shown.returncode != 0 or version not in shown.stdout:
            problems.append(f"installed tembrix --version says {shown.stdout!r}, rc {shown.returncode}")

    if with_gui:
        need("bin/tembrix-gui", executable=True)
        need("share/man/man1/tembrix-gui.1")
        need(f"share/icons/hicolor/32x32/apps/{APP_ID}.png")
        need(f"share/icons/hicolor/scalable/apps/{APP_ID}.svg")
        desktop = need(f"share/applications/{APP_ID}.desktop")
        metainfo = need(f"share/metainfo/{APP_ID}.metainfo.xml")
        if os.path.isfile(desktop):
            problems += check_desktop_entry(prefix, desktop)
        if os.path.isfile(metainfo):
            problems += check_metainfo(prefix, metainfo, version)

    for problem in problems:
        print(problem)
    return 1 if problems else 0


def check_desktop_entry(prefix, path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    group = entry["Desktop Entry"]
    problems = []
    program = group.get("Exec", "").split()[0] if group.get("Exec") else ""
    if not os.path.isfile(os.path.join(prefix, "bin", program)):
        problems.append(f"desktop entry runs {program!r}, which is not installed in bin/")
    if group.get("Icon") != APP_ID:
        problems.append(f"desktop entry's icon {group.get('Icon')!r} is not the installed {APP_ID}")
    categories = set(filter(None, group.get("Categories", "").split(";")))
    if not {"AudioVideo", "Audio", "Midi"} <= categories:
        problems.append(f"desktop entry's categories are {sorted(categories)}")
    if group.get("Terminal") != "false":
        problems.append("desktop entry would open a terminal")
    return problems


def check_metainfo(prefix, path, version):
    root = ET.parse(path).getroot()
    problems = []
    if root.findtext("id") != APP_ID:
        problems.append(f"metainfo id {root.findtext('id')!r}")
    launchable = root.findtext("launchable[@type='desktop-id']")
    if not launchable or not os.path.isfile(os.path.join(prefix, "share/applications", launchable)):
        problems.append(f"metainfo launches {launchable!r}, which is not installed")
    for binary in root.iterfind("provides/binary"):
        if not os.path.isfile(os.path.join(prefix, "bin", binary.text or "")):
            problems.append(f"metainfo provides {binary.text!r}, which is not installed")
    newest = root.find("releases/release")
    if newest is None or newest.get("version") != version:
        found = None if newest is None else newest.get("version")
        problems.append(f"metainfo's newest release is {found!r}, the project is {version}")
    return problems


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3] in ("ON", "1", "TRUE", "YES")))
