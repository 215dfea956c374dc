"""No line of `make test`'s output, and no failure of a table's case, runs
to hundreds of characters: each test as ctest lists it, and each case's
failure line as GoogleTest would print it, fits in LIMIT characters, and no
case is printed as a dump of its bytes.

Usage: check_test_names.py CTEST BUILD_DIR TEST_BINARY...
"""
import re
import subprocess
import sys

LIMIT = 250
ctest, build, binaries = sys.argv[1], sys.argv[2], sys.argv[3:]
long_lines = []
listed = subprocess.run([ctest, "-N"], cwd=build, capture_output=True, text=True, check=True).stdout
long_lines += [line for line in listed.splitlines() if len(line) > LIMIT]
for binary in binaries:
    tests = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True, check=True).stdout
    suite = ""
    for line in tests.splitlines():
        if not line.startswith(" "):
            suite = line.strip()
            continue
        name, _, param = line.strip().partition("  # GetParam() = ")
        failure = f"[  FAILED  ] {suite}{name}, where GetParam() = {param}"
        # A parameter without a printer of its own comes out as its bytes.
        if param and (len(failure) > LIMIT or "-byte object <" in param):
            long_lines.append(failure)
if long_lines:
    print(f"{len(long_lines)} lines longer than {LIMIT} characters or showing a case as its bytes, such as:")
    print("\n".join(line[:LIMIT] + "..." for line in long_lines[:10]))
    sys.exit(1)
print("ok")
