"""check_host_includes.py passes a tree whose hosts keep to conversion/ and
the vocabulary, and names every include that reaches around it.

Usage: check_host_includes_test.py CHECKER
"""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1)

CLEAN = {
    "cli/main.cpp": '#include <vector>\n#include "conversion/opened_disk.h"\n#include "engine/expected.h"\n',
    "ui/dialog.h": '#include "engine/stop_token.h"\n#include "disk/sector_map.h"\n#include "sound/piano_roll.h"\n',
    "web/page.cpp": '#include "engine/memory_platform.h"\n#include "web/page.h"\n',
}


def run(files):
    with tempfile.TemporaryDirectory(prefix="host-includes-") as root:
        for host in ("cli", "ui", "web"):
            (pathlib.Path(root) / host).mkdir()
        for name, text in files.items():
            path = pathlib.Path(root) / name
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class HostIncludes(unittest.TestCase):
    def test_conversion_the_vocabulary_and_the_hosts_own_pass(self):
        self.assertEqual(run(CLEAN), (0, ""))

    def test_each_reach_around_is_named_by_file_line_and_header(self):
        cases = [
            ("cli/disk_songs.cpp", '#include "disk/disk_source.h"\n', "cli/disk_songs.cpp:2: includes disk/disk_source.h"),
            ("web/page_input.h", '#include "../engine/convert.h"\n', "web/page_input.h:2: includes engine/convert.h"),
            ("ui/deep/list.cpp", '  #  include <engine/utf8_path.h>\n', "ui/deep/list.cpp:2: includes engine/utf8_path.h"),
            ("cli/words.h", '#include "disk/ascii_case.h" // case folding\n', "cli/words.h:2: includes disk/ascii_case.h"),
        ]
        for name, line, said in cases:
            with self.subTest(name):
                status, out = run({**CLEAN, name: "#pragma once\n" + line})
                self.assertEqual(status, 1)
                self.assertIn(said, out)
                self.assertEqual(len([l for l in out.splitlines() if " includes " in l]), 1, out)

    def test_what_is_no_source_file_or_only_mentions_a_header_is_left_alone(self):
        files = {
            **CLEAN,
            "web/site/page.js": '#include "disk/disk_source.h"\n',
            "cli/notes.cpp": '// reads what "disk/disk_source.h" opens\n',
        }
        self.assertEqual(run(files), (0, ""))

    def test_a_tree_without_the_hosts_is_refused(self):
        with tempfile.TemporaryDirectory(prefix="host-includes-") as root:
            done = subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)
        self.assertNotEqual(done.returncode, 0)


if __name__ == "__main__":
    unittest.main()
