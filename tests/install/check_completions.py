#!/usr/bin/env python3
"""Every command and option that the installed tembrix's help shows is
offered by each installed completion script.

Usage: check_completions.py TEMBRIX SCRIPT...
"""
import re
import subprocess
import sys

tembrix, scripts = sys.argv[1], sys.argv[2:]


def help_text(*command):
    return subprocess.run([tembrix, *command, "--help"], capture_output=True, check=True, text=True).stdout


whole = help_text()
commands = re.findall(r"^  ([a-z]+)  ", whole.split("Subcommands:\n")[1].split("\n\n")[0], re.MULTILINE)
if not commands:
    sys.exit("no commands in tembrix --help")
words = {}
for command in [None] + commands:
    text = help_text(command) if command else whole
    for line in text.splitlines():
        # "  -o,--output TEXT ...": the names before the first space.
        if re.match(r"^  -", line):
            for name in line.split()[0].split(","):
                words.setdefault(name, command or "tembrix")
for command in commands:
    words[command] = "tembrix"

missing = []
for script in scripts:
    text = open(script, encoding="utf-8").read()
    for word, where in sorted(words.items()):
        # fish names options without their dashes: -s o, -l output.
        bare = word.lstrip("-")
        flag = "-s " if re.fullmatch(r"-[a-zA-Z]", word) else "-l "
        if not re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])", text) and not (
                word.startswith("-") and flag + bare in text):
            missing.append(f"{script}: {word} ({where})")
if missing:
    sys.exit("\n".join(missing))
print(f"ok: {len(words)} words in {len(scripts)} scripts")
