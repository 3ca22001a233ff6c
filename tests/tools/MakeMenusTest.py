#!/usr/bin/env python3
"""tools/make-menus writes exactly the screens and sprites the game ships; what the screens do is checked by the
game's tests, which load the main scene as the game does."""

import filecmp
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "make-menus")
CONTENT = os.path.join(ROOT, "content", "Resources")


class MakeMenus(unittest.TestCase):
    def test_writes_the_shipped_screens_and_sprites_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as out:
            os.makedirs(os.path.join(out, "Scenes"))
            shutil.copy(os.path.join(CONTENT, "Scenes", "Main.json"), os.path.join(out, "Scenes", "Main.json"))
            subprocess.run([sys.executable, TOOL, "--content", out], check=True, capture_output=True)
            self.assertTrue(filecmp.cmp(os.path.join(out, "Scenes", "Main.json"),
                                        os.path.join(CONTENT, "Scenes", "Main.json"), shallow=False),
                            "the main scene's screens differ from the tool's: run tools/make-menus")
            written = sorted(os.listdir(os.path.join(out, "Sprites", "Menus")))
            for name in written:
                self.assertTrue(filecmp.cmp(os.path.join(out, "Sprites", "Menus", name),
                                            os.path.join(CONTENT, "Sprites", "Menus", name), shallow=False),
                                name + " differs from the shipped sprite: run tools/make-menus")
            folder = os.path.join(CONTENT, "Sprites", "Menus")
            shipped = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
            self.assertEqual(shipped, written, "a shipped sprite the tool no longer draws")


if __name__ == "__main__":
    unittest.main()
