#!/usr/bin/env python3
"""tools/check-includes on a small tree of its own: one file breaking each rule, next to files that keep them."""

import contextlib
import importlib.machinery
import importlib.util
import io
import os
import shutil
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "check-includes")


def load_tool():
    loader = importlib.machinery.SourceFileLoader("check_includes", TOOL)
    spec = importlib.util.spec_from_loader("check_includes", loader)
    module = importlib.util.module_from_spec(spec)
    loader.exec_module(module)
    return module


tool = load_tool()

# Files that keep the rules: an area's own library header, a lower layer, a linked area, a shared test helper the
# test's library may use, an include that is commented out.
ALLOWED = {
    "engine/core/Object.h": "#pragma once\n#include <string>\n",
    "engine/anim/Clip.h": '#include "engine/core/Object.h"\n',
    "engine/ui/Button.h": '#include "engine/anim/Clip.h"\n',
    "engine/render/Window.h": '#include "engine/ui/Button.h"\n',
    "engine/render/Window.cpp": '#include "engine/render/Window.h"\n#include <SDL2/SDL.h>\n#include <GLES3/gl3.h>\n',
    "engine/physics/Body.cpp": '#include <btBulletDynamicsCommon.h>\n#include "engine/core/Object.h"\n',
    "foundation/Base.h": '#include "engine/render/Window.h"\n',
    "game/hero/Hero.cpp": '#include "foundation/Base.h"\n#include "Hero.h"\n/*\n#include "app/Main.h"\n*/\n',
    "game/hero/Hero.h": "#pragma once\n",
    "app/Main.h": '#include "game/hero/Hero.h"\n',
    "tests/support/UiFixture.h": '#include "engine/ui/Button.h"\n',
    "tests/engine/render/WindowTest.cpp": '#include "support/UiFixture.h"\n#include <SDL2/SDL.h>\n',
    "tests/engine/physics/BodyTest.cpp": "#include <btBulletDynamicsCommon.h>\n",
    "bench/PhysicsBench.cpp": '#include "app/Main.h"\n#include <btBulletDynamicsCommon.h>\n',
}

# Files that break one rule each, with the line and the rule it must be reported under.
BROKEN = [
    ("engine/core/Up.cpp", '#include "engine/core/Object.h"\n#include "foundation/Base.h"\n', 2, "layer"),
    ("foundation/Up.cpp", '#include "app/Main.h"\n', 1, "layer"),
    ("engine/physics/Across.cpp", '#include "engine/ui/Button.h"\n', 1, "link"),
    ("engine/anim/Across.cpp", '#include "engine/ui/Button.h"\n', 1, "link"),
    ("foundation/Physics.cpp", '#include "engine/physics/Body.h"\n', 1, "link"),
    ("tests/engine/anim/FixtureTest.cpp", '#include "support/UiFixture.h"\n', 1, "link"),
    ("game/hero/Draw.cpp", "#include <GLES3/gl3.h>\n", 1, "library"),
    ("engine/core/Window.cpp", "  #  include <SDL.h>\n", 1, "library"),
    ("engine/render/Sound.cpp", "#include <AL/al.h>\n", 1, "library"),
    ("engine/ui/Store.cpp", "#include <sqlite3.h>\n", 1, "library"),
    ("engine/sdk/Http.cpp", "#include <curl/curl.h>\n", 1, "library"),
    ("tests/game/BodyTest.cpp", "#include <BulletCollision/btBox.h>\n", 1, "library"),
]


def cmake_lines(links):
    lines = []
    for lib, deps in links.items():
        target = lib.replace("/", "_")
        lines.append("hd_library(%s %s)" % (target, lib))
        if deps:
            lines.append("hd_link(%s PUBLIC %s)" % (target, " ".join(d.replace("/", "_") for d in deps)))
    return "\n".join(lines) + "\n"


class CheckIncludes(unittest.TestCase):
    def make_tree(self, files, links=tool.LINKS):
        root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, root)
        files = dict(files, **{"CMakeLists.txt": cmake_lines(links)})
        files["engine/physics/Body.h"] = "#pragma once\n"
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), "w") as f:
                f.write(text)
        return root

    def run_tool(self, root):
        """(exit code, what it printed) of the tool run on the tree, with nothing known."""
        out = io.StringIO()
        with contextlib.redirect_stdout(out), contextlib.redirect_stderr(io.StringIO()):
            code = tool.main(["--root", root], known={})
        return code, out.getvalue()

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.run_tool(self.make_tree(ALLOWED)), (0, ""))

    def test_each_broken_rule_is_reported_with_file_line_and_rule(self):
        root = self.make_tree(dict(ALLOWED, **{path: text for path, text, _, _ in BROKEN}))
        code, out = self.run_tool(root)
        self.assertEqual(code, 1)
        reported = sorted(line.split(" includes ")[0] for line in out.splitlines())
        expected = sorted("%s:%d: [%s]" % (path, line, rule) for path, _, line, rule in BROKEN)
        self.assertEqual(reported, expected, out)

    def test_a_helper_is_named_in_what_it_brings_in(self):
        root = self.make_tree(dict(ALLOWED, **{"tests/engine/anim/FixtureTest.cpp": '#include "support/UiFixture.h"\n'}))
        self.assertIn("through tests/support/UiFixture.h:1 (engine/ui/Button.h)", self.run_tool(root)[1])

    def test_cmake_links_must_match_the_table(self):
        links = dict(tool.LINKS, **{"engine/ui": ["engine/core"], "engine/sdk": ["engine/core", "engine/render"]})
        code, out = self.run_tool(self.make_tree(ALLOWED, links))
        self.assertEqual(code, 1)
        lines = out.splitlines()
        self.assertEqual(len(lines), 2, out)
        self.assertRegex(lines[0], r"^CMakeLists.txt:\d+: \[cmake\] engine_ui does not link engine/anim")
        self.assertRegex(lines[1], r"^CMakeLists.txt:\d+: \[cmake\] engine_sdk links engine/render")

    def test_known_includes_are_excused_until_they_are_gone(self):
        root = self.make_tree(dict(ALLOWED, **{"game/hero/Draw.cpp": "#include <GLES3/gl3.h>\n"}))
        known = {("game/hero/Draw.cpp", "GLES3/gl3.h"): "waiting", ("game/hero/Hero.cpp", "engine/ui/Button.h"): "fixed"}
        problems, met, gone = tool.check(root, known)
        self.assertEqual(problems, [])
        self.assertEqual([(p.path, p.line, p.rule) for p in met], [("game/hero/Draw.cpp", 1, "library")])
        self.assertEqual(gone, [("game/hero/Hero.cpp", "engine/ui/Button.h")])


if __name__ == "__main__":
    unittest.main()
