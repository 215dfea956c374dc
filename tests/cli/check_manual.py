"""Every option and command that `tembrix --help` shows is in the manual page.

Usage: check_manual.py TEMBRIX MANUAL_PAGE
"""
import re
import subprocess
import sys

tembrix, page = sys.argv[1], sys.argv[2]
manual = open(page, encoding="utf-8").read().replace("\\-", "-")


def help_text(*command):
    return subprocess.run([tembrix, *command, "--help"], capture_output=True, check=True, text=True).stdout


missing = []
for command in ((), ("list",), ("convert",), ("info",), ("play",), ("render",), ("help",)):
    text = help_text(*command)
    for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", text))):
        if option not in manual:
            missing.append(" ".join(command + (option,)))
    for status in re.findall(r"^  (\d+) ", text, re.MULTILINE):
        if not re.search(r"^\.B " + status + r"$", manual, re.MULTILINE):
            missing.append("exit status " + status)
for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"):
    if not re.search(r"^\.SH " + section + "$", manual, re.MULTILINE):
        missing.append("section " + section)
for name in ("list", "convert", "info", "play", "render", "help", "NO_COLOR", "TERM"):
    if name not in manual:
        missing.append(name)
if missing:
    sys.exit(page + " lacks: " + ", ".join(missing))
print("ok")
