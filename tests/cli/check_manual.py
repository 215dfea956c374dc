"""Every option and command that `tembrix --help` shows is in the manual page,
each option with a paragraph of its own, and the synopsis promises no option
to a command that does not take it.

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
options_section = re.search(r"^\.SH OPTIONS$(.*?)^\.SH ", manual, re.MULTILINE | re.DOTALL).group(1)
headings = re.findall(r"^\.TP\n\.B[IR]? (.*)$", options_section, re.MULTILINE)
for command in ((), ("list",), ("convert",), ("info",), ("play",), ("render",)):
    for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", help_text(*command)))):
        heading = "a paragraph of its own for " + option
        if heading not in missing and not any(re.search(r"(?<![\w-])" + option + r"(?![\w-])", h) for h in headings):
            missing.append(heading)

synopsis = re.search(r"^\.SH SYNOPSIS$(.*?)^\.PP$", manual, re.MULTILINE | re.DOTALL).group(1)
form = re.search(r"^\.I form\nis\n(.*?)^\.SH ", manual, re.MULTILINE | re.DOTALL)
form_options = re.findall(r"--[a-z][a-z-]*", form.group(1)) if form else []
for usage in synopsis.split(".br\n"):
    command = re.search(r"^\.BI? (list|convert|info|play|render|help)\b", usage, re.MULTILINE)
    if not command or command.group(1) == "help":
        continue
    promised = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage))
    if re.search(r"^\.RI \[ form \]$", usage, re.MULTILINE):
        promised.update(form_options)
    taken = help_text(command.group(1))
    for option in sorted(promised):
        if not re.search(r"(?<![\w-])" + option + r"\b", taken):
            missing.append("the synopsis's " + option + " on " + command.group(1) + ", which it does not take")

for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "EXAMPLES"):
    if not re.search(r"^\.SH " + section + "$", manual, re.MULTILINE):
        missing.append("section " + section)
for name in ("list", "convert", "info", "play", "render", "help", "NO_COLOR", "TERM"):
    if name not in manual:
        missing.append(name)
if missing:
    sys.exit(page + " lacks: " + ", ".join(missing))
print("ok")
