#!/usr/bin/env python3
"""`cmake --install` puts a program under a prefix that runs from anywhere and finds its content there, with its
desktop entry and icon. Usage: InstallTest.py BUILD_DIR"""

import os
import subprocess
import sys
import tempfile
import unittest

BUILD = None


class Install(unittest.TestCase):
    def test_the_installed_program_runs_from_its_prefix(self):
        with tempfile.TemporaryDirectory() as prefix, tempfile.TemporaryDirectory() as data:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
            for path in ("bin/hourglass", "share/hourglass/Resources/Scenes/Main.json",
                         "share/applications/hourglass.desktop", "share/icons/hicolor/256x256/apps/hourglass.png"):
                self.assertTrue(os.path.isfile(os.path.join(prefix, path)), path)
            with open(os.path.join(prefix, "share/applications/hourglass.desktop"), encoding="utf-8") as f:
                entry = f.read()
            self.assertIn("Exec=hourglass", entry)
            self.assertIn("Icon=hourglass", entry)
            run = subprocess.run([os.path.join(prefix, "bin/hourglass"), "--headless", "--frames", "3", "--data-dir",
                                  data, "--log", os.path.join(data, "log.txt")], cwd=data, capture_output=True,
                                 text=True, timeout=120)
            self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
            self.assertIn("states: Home", run.stdout)
            with open(os.path.join(data, "log.txt"), encoding="utf-8") as f:
                self.assertNotIn("does not exist", f.read())


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
