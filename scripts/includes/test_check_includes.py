"""The include check against small trees: the layers it allows, and what it refuses."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / 'check-includes'


def run_on(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, 'src', name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text)
        result = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True, text=True)
        return result.returncode, result.stdout


BASE = {
    'platform/Services.h': '#pragma once\n',
    'core/Surface.h': '#pragma once\n#include "platform/Services.h"\n',
    'state/State.h': '#pragma once\n#include "core/Surface.h"\n',
    'engine/Screen.h': '#pragma once\n#include "state/State.h"\n',
    'shell/Main.cpp': '#include "engine/Screen.h"\n#include <vector>\n#include "generated/Version.h"\n',
    'platform/posix/PosixFiles.h': '#pragma once\n#include "core/Surface.h"\n',
    'platform/sdl/SdlWindow.cpp': '#include "platform/posix/PosixFiles.h"\n',
    'platform/headless/HeadlessWindow.h': '#pragma once\n#include "platform/Services.h"\n',
    'app/Main.cpp': '#include "shell/Main.cpp"\n#include "platform/sdl/SdlWindow.cpp"\n',
}


class CheckIncludesTest(unittest.TestCase):
    def test_includes_that_run_downwards_pass(self):
        status, out = run_on(BASE)
        self.assertEqual((status, out), (0, ''))

    def test_refused_includes_are_named_with_their_line(self):
        cases = [
            ('an upward include', 'core/Keys.h', '#pragma once\n\n#include "state/State.h"\n',
             'core/Keys.h:3: includes "state/State.h" (state), which core/ may not use'),
            ('the interfaces reaching into the core', 'platform/Files.h', '#include "core/Surface.h"\n',
             'platform/Files.h:1: includes "core/Surface.h" (core), which platform/ may not use'),
            ('one backend into another', 'platform/sdl/SdlSound.cpp',
             '#include "platform/headless/HeadlessWindow.h"\n',
             'platform/sdl/SdlSound.cpp:1: includes "platform/headless/HeadlessWindow.h" (platform/headless)'),
            ('a backend into the state', 'platform/posix/Clock.cpp', '#include "state/State.h"\n',
             'platform/posix/Clock.cpp:1: includes "state/State.h" (state), which platform/posix/ may not use'),
            ('a folder in no layer', 'extra/Thing.h', '#pragma once\n',
             'extra/Thing.h: its folder is in no layer'),
        ]
        for what, name, text, expected in cases:
            with self.subTest(what):
                status, out = run_on({**BASE, name: text})
                self.assertEqual(status, 1)
                self.assertIn(expected, out)
                self.assertIn('check-includes: 1 include(s) against the layers', out)


if __name__ == '__main__':
    unittest.main()
