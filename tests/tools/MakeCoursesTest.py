#!/usr/bin/env python3
"""tools/make-courses writes exactly the courses, clips, materials and winning holds the game and its tests ship;
whether the courses play as they should is checked by the game's tests, which run them as the game does."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "make-courses")
CONTENT = os.path.join(ROOT, "content", "Resources")
HOLDS = os.path.join(ROOT, "tests", "game", "flow", "data", "CourseHolds.json")


def files(root):
    return sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)


class MakeCourses(unittest.TestCase):
    def test_writes_the_shipped_files_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as out:
            holds = os.path.join(out, "holds.json")
            content = os.path.join(out, "content")
            subprocess.run([sys.executable, TOOL, "--content", content, "--holds", holds], check=True,
                           capture_output=True)
            written = files(content)
            self.assertIn("Levels/Level1.json", written)
            self.assertIn("Levels/Level15.json", written)
            for name in written:
                self.assertTrue(name.startswith(("Levels/", "Materials/Courses/")), name)
                self.assertTrue(filecmp.cmp(os.path.join(content, name), os.path.join(CONTENT, name), shallow=False),
                                name + " differs from the shipped file: run tools/make-courses")
            self.assertTrue(filecmp.cmp(holds, HOLDS, shallow=False), "the holds differ: run tools/make-courses")
            for folder in ("Levels", "Materials/Courses"):
                shipped = [os.path.join(folder, n) for n in files(os.path.join(CONTENT, folder))]
                self.assertEqual(shipped, [n for n in written if n.startswith(folder + "/")],
                                 "a shipped file the tool no longer writes")


if __name__ == "__main__":
    unittest.main()
