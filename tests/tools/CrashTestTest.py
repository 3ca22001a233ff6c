#!/usr/bin/env python3
"""tools/crash-test's checks on stores made by hand, and the whole tool against stand-in games: one that keeps a
win's coins and its level advance in one transaction passes, one that commits them apart is caught."""

import importlib.machinery
import importlib.util
import os
import sqlite3
import stat
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "crash-test")


def load_tool():
    loader = importlib.machinery.SourceFileLoader("crash_test", TOOL)
    spec = importlib.util.spec_from_loader("crash_test", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


tool = load_tool()

# A stand-in for the game: reads the store of --data-dir, then wins the course after a moment, writing the coins
# and the level advance either in one transaction or in two with a pause between.
STAND_IN = '''#!{python}
import sqlite3, sys, time
args = sys.argv[1:]
data = args[args.index("--data-dir") + 1]
db = sqlite3.connect(data + "/preferences.db", isolation_level=None)
db.execute("PRAGMA journal_mode=WAL")
db.execute("CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
           "WITHOUT ROWID")
if "--level" in args:
    db.execute("INSERT OR REPLACE INTO preferences VALUES('LEVEL1', 0, ?)", (int(args[args.index("--level") + 1]),))
values = dict(db.execute("SELECT key, value FROM preferences"))
time.sleep(0.05)
together = {together}
if together:
    db.execute("BEGIN")
db.execute("INSERT OR REPLACE INTO preferences VALUES('COINS1', 0, ?)", (values.get("COINS1", 0) + 5,))
if not together:
    time.sleep(0.1)
db.execute("INSERT OR REPLACE INTO preferences VALUES('LEVEL1', 0, ?)", (values.get("LEVEL1", 1) + 1,))
if together:
    db.execute("COMMIT")
'''


def state(**values):
    return tool.StoreState(values)


class Checks(unittest.TestCase):
    def test_each_kind_of_lost_progress_is_named(self):
        before = state(LEVEL1=3, COINS1=40, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1)
        cases = [
            ("nothing lost", state(LEVEL1=3, COINS1=40, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1), None),
            ("the win stored", state(LEVEL1=4, COINS1=48, CHARACTERUNLOCK1=0.6, CHARACTERBob1=1), None),
            ("level back", state(LEVEL1=2, COINS1=40, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1), "LEVEL1 went back"),
            ("coins back", state(LEVEL1=3, COINS1=39, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1), "COINS1 went back"),
            ("coins without the level", state(LEVEL1=3, COINS1=48, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1),
             "kept without its win"),
            ("an unlock lost", state(LEVEL1=3, COINS1=40, CHARACTERUNLOCK1=0.4), "CHARACTERBob1"),
            ("the gauge back", state(LEVEL1=3, COINS1=40, CHARACTERUNLOCK1=0.2, CHARACTERBob1=1),
             "unlock progress went back"),
            ("a full gauge without its unlock", state(LEVEL1=3, COINS1=40, CHARACTERUNLOCK1=1.0, CHARACTERBob1=1),
             "unlock progress went back"),
            ("the gauge spent on an unlock", state(LEVEL1=4, COINS1=40, CHARACTERUNLOCK1=0.0, CHARACTERBob1=1,
                                                   CHARACTERAda1=1), None),
            ("two levels at once", state(LEVEL1=5, COINS1=40, CHARACTERUNLOCK1=0.4, CHARACTERBob1=1),
             "after a run of level 3"),
        ]
        for name, after, fault in cases:
            faults = tool.compare(before, after, 3)
            if fault is None:
                self.assertEqual(faults, [], name)
            else:
                self.assertTrue(any(fault in f for f in faults), f"{name}: {faults}")

    def test_a_kill_before_a_restart_may_leave_the_level_past_the_last_course(self):
        before = state(LEVEL1=1, COINS1=0)
        self.assertEqual(tool.compare(before, state(LEVEL1=16, COINS1=0), 1, restarted_from=16), [])
        self.assertNotEqual(tool.compare(before, state(LEVEL1=16, COINS1=0), 1), [])

    def test_a_store_that_is_not_a_database_or_is_missing(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertEqual(tool.read_store(folder)[0].values, {})
            with open(os.path.join(folder, tool.STORE), "wb") as f:
                f.write(b"not a database at all" * 100)
            store, error = tool.read_store(folder)
            self.assertIsNone(store)
            self.assertIn("does not open", error)


class WholeTool(unittest.TestCase):
    def run_against(self, together):
        with tempfile.TemporaryDirectory() as folder:
            game = os.path.join(folder, "game")
            with open(game, "w") as f:
                f.write(STAND_IN.format(python=sys.executable, together=together))
            os.chmod(game, os.stat(game).st_mode | stat.S_IXUSR)
            scripts = os.path.join(folder, "scripts")
            os.makedirs(scripts)
            for n in (1, 2, 3):
                open(os.path.join(scripts, f"Level{n}.json"), "w").close()
            return subprocess.run([sys.executable, TOOL, "--runs", "40", "--jobs", "2", "--seed", "5", "--hourglass",
                                   game, "--scripts", scripts], capture_output=True, text=True)

    def test_a_game_that_commits_a_win_in_one_transaction_passes(self):
        result = self.run_against(True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("0 failures", result.stdout)

    def test_a_game_that_commits_the_coins_and_the_level_apart_is_caught(self):
        result = self.run_against(False)
        self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
        self.assertIn("kept without its win", result.stdout)


if __name__ == "__main__":
    unittest.main()
