#!/usr/bin/env python3
"""tools/make-world writes exactly the course-object templates and materials the game ships; what the templates do
in a course is checked by the game's tests, which load them as the game does."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "make-world")
CONTENT = os.path.join(ROOT, "content", "Resources")


class MakeWorld(unittest.TestCase):
    def test_writes_the_shipped_files_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, TOOL, "--content", out], check=True, capture_output=True)
            written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
            self.assertIn("World/Bullet.json", written)
            self.assertIn("Materials/World/Bullet.json", written)
            for name in written:
                self.assertTrue(name.startswith(("World/", "Materials/World/")), name)
                self.assertTrue(filecmp.cmp(os.path.join(out, name), os.path.join(CONTENT, name), shallow=False),
                                name + " differs from the shipped file: run tools/make-world")
            folder = os.path.join(CONTENT, "Materials", "World")
            shipped = sorted(os.path.join("Materials/World", f) for f in os.listdir(folder))
            self.assertEqual(shipped, sorted(n for n in written if n.startswith("Materials/World/")),
                             "a shipped material the tool no longer writes")


if __name__ == "__main__":
    unittest.main()
