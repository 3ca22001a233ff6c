#!/usr/bin/env python3
"""tools/make-sounds writes exactly the files the game ships, the same bytes on every run, each a mono 16-bit PCM
WAV file; the levels of the shipped clips are checked by the sound service's tests, which read them as the game
does."""

import filecmp
import os
import subprocess
import sys
import tempfile
import unittest
import wave

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
TOOL = os.path.join(ROOT, "tools", "make-sounds")
CONTENT = os.path.join(ROOT, "content", "Resources")
FILES = ["Sounds/Effects/Win.wav", "Sounds/Effects/LoseHit.wav", "Sounds/Effects/LoseNoHit.wav",
         "Sounds/Effects/StopTime.wav", "Sounds/Effects/ResumeTime.wav", "Sounds/Musics/Music.wav"]


class MakeSounds(unittest.TestCase):
    def test_writes_the_shipped_files_byte_for_byte(self):
        with tempfile.TemporaryDirectory() as out:
            subprocess.run([sys.executable, TOOL, "--content", out], check=True, capture_output=True)
            written = sorted(os.path.relpath(os.path.join(d, f), out) for d, _, fs in os.walk(out) for f in fs)
            self.assertEqual(written, sorted(FILES))
            for name in FILES:
                self.assertTrue(filecmp.cmp(os.path.join(out, name), os.path.join(CONTENT, name), shallow=False),
                                name + " differs from the shipped file: run tools/make-sounds")

    def test_files_are_mono_16_bit_pcm(self):
        for name in FILES:
            with wave.open(os.path.join(CONTENT, name)) as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getcomptype()), (1, 2, "NONE"), name)
                self.assertIn(w.getframerate(), (22050, 44100), name)


if __name__ == "__main__":
    unittest.main()
