"""Tests of compare-outputs' capturing wrapper and comparison (python3 -m unittest in this folder)."""
import importlib.util
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import outputs  # noqa: E402

module_spec = importlib.util.spec_from_file_location("capture_wrapper", os.path.join(HERE, "capture-wrapper.py"))
wrapper = importlib.util.module_from_spec(module_spec)
module_spec.loader.exec_module(wrapper)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def read(path):
    with open(path, "rb") as f:
        return f.read()


def make_run(dump, key, ordinal, files):
    run_dir = os.path.join(dump, "runs", key.replace("/", "_"), f"{ordinal:03d}")
    write(os.path.join(run_dir, "key"), key + "\n")
    for name, data in files.items():
        write(os.path.join(run_dir, name), data)


class Normalizing(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.side = outputs.Side("a", self.dir.name, [("/src/side-a/build", "<build>"), ("/src/side-a", "<source>")])

    def tearDown(self):
        self.dir.cleanup()

    def normalized(self, name, data):
        path = os.path.join(self.dir.name, name)
        write(path, data)
        return self.side.normalized(path)

    def test_what_must_differ_between_two_builds(self):
        cases = [
            ("sound-log.txt", b"3\tplay /tmp/lf-menus-4711-2/system/a.wav\n", b"3\tplay /tmp/<tmp>/system/a.wav\n"),
            ("args", b"/src/side-a/build/games/x.lfa\n/src/side-a/tests/k.txt\n", b"<build>/games/x.lfa\n<source>/tests/k.txt\n"),
            ("trace.jsonl", b'{"failed": "no \\"tiles\\" file", "x": 1}\n', b'{"failed": true, "x": 1}\n'),
            ("trace.jsonl", b'{"failed": false, "x": 1}\n', b'{"failed": false, "x": 1}\n'),
            # A failure text outside a trace is output like any other.
            ("output.txt", b'"failed": "text"\n', b'"failed": "text"\n'),
            ("screenshot-5.png", b"\x89PNG/tmp/abc", b"\x89PNG/tmp/abc"),
        ]
        for name, data, expected in cases:
            with self.subTest(name=name, data=data):
                self.assertEqual(self.normalized(name, data), expected)

    def test_a_changed_value_stays_different(self):
        self.assertNotEqual(self.normalized("trace.jsonl", b'{"x": 1}'), self.normalized("trace.jsonl", b'{"x": 2}'))


class Comparing(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.before = outputs.Side("before", os.path.join(self.dir.name, "b"), [])
        self.after = outputs.Side("after", os.path.join(self.dir.name, "a"), [])

    def tearDown(self):
        self.dir.cleanup()

    def test_same_runs_compare_equal(self):
        for side in (self.before, self.after):
            make_run(side.dump, "test/A.b", 1, {"status": "exit 0\n", "trace.jsonl": '{"x": 1}\n'})
        report = outputs.compare(self.before, self.after)
        self.assertTrue(report.ok())
        self.assertEqual((report.compared_runs, report.compared_files, report.one_sided), (1, 2, []))

    def test_differences_and_runs_of_one_side(self):
        make_run(self.before.dump, "test/A.b", 1, {"trace.jsonl": "1\n2\n", "status": "exit 0\n"})
        make_run(self.after.dump, "test/A.b", 1, {"trace.jsonl": "1\n3\n", "system/config.dat": "x"})
        make_run(self.before.dump, "test/A.b", 2, {"status": "exit 0\n"})
        make_run(self.after.dump, "replay/m.rec", 1, {"status": "exit 0\n"})
        report = outputs.compare(self.before, self.after)
        self.assertFalse(report.ok())
        self.assertEqual(report.one_sided, [("before", "test/A.b", 2), ("after", "replay/m.rec", 1)])
        self.assertEqual(len(report.differences), 3, report.differences)
        text = "\n".join(report.differences)
        self.assertIn("test/A.b #1: status written only by before", text)
        self.assertIn("test/A.b #1: system/config.dat written only by after", text)
        self.assertIn("trace.jsonl differs: at line 2, column 1", text)

    def test_printed_lines_compare_whether_in_one_file_or_two(self):
        make_run(self.before.dump, "test/A.b", 1, {"output.txt": "warning: x\nok\n", "args": "--frames\n1\n"})
        make_run(self.after.dump, "test/A.b", 1, {"stdout.txt": "ok\n", "stderr.txt": "warning: x\n", "args": "1\n"})
        self.assertTrue(outputs.compare(self.before, self.after).ok())
        make_run(self.after.dump, "test/A.b", 2, {"stdout.txt": "ok\n", "stderr.txt": "warning: y\n"})
        make_run(self.before.dump, "test/A.b", 2, {"output.txt": "warning: x\nok\n"})
        report = outputs.compare(self.before, self.after)
        self.assertEqual(len(report.differences), 1, report.differences)
        self.assertIn("test/A.b #2: printed lines differ", report.differences[0])

    def test_first_difference_of_binary_and_of_lengths(self):
        self.assertIn("byte 2: 0x03 against 0x04", outputs.first_difference(b"\0\1\3", b"\0\1\4", ("a", "b")))
        self.assertIn("the end: 1 and 2 lines", outputs.first_difference(b"x", b"x\ny", ("a", "b")))


class Wrapping(unittest.TestCase):
    def test_options_end_where_the_plain_arguments_begin(self):
        args = ["--headless", "--trace", "t.jsonl", "--screenshot", "5:a.png", "check", "--trace", "no"]
        self.assertEqual(wrapper.parse_options(args), [("--trace", "t.jsonl"), ("--screenshot", "5:a.png")])
        self.assertEqual(wrapper.parse_options(["--", "--trace", "x"]), [])

    def test_picture_cases_by_key_script_or_by_case_settings(self):
        with tempfile.TemporaryDirectory() as pictures:
            write(os.path.join(pictures, "cases/with-keys/keys.txt"), "1 Space down\n")
            write(os.path.join(pictures, "cases/with-keys/case.txt"), "game=games/a.lfa\nframes=20\nshots=5\n")
            write(os.path.join(pictures, "cases/time-a/case.txt"), "game=games/a.lfa\nframes=20\nshots=5 9\n")
            write(os.path.join(pictures, "cases/time-b/case.txt"), "game=games/b.lfa\nframes=20\nshots=5 9\n")
            runner = ["bash", "/r/tests/pictures/run_cases.sh", "/b/leapforge", pictures, "/out"]
            # run_cases.sh names the key script with a doubled slash.
            with_keys = ["--frames", "20", "--input", pictures + "/cases/with-keys//keys.txt", "/r/games/a.lfa"]
            by_settings = ["--frames", "20", "--screenshot", "9:/t/9.png", "--screenshot", "5:/t/5.png", "/r/games/b.lfa"]
            for args, case in ((with_keys, "with-keys"), (by_settings, "time-b")):
                with self.subTest(case=case):
                    self.assertEqual(wrapper.picture_case(runner, wrapper.parse_options(args), args), case)

    def test_the_run_passes_through_and_its_outputs_are_dumped(self):
        with tempfile.TemporaryDirectory() as work:
            real = os.path.join(work, "leapforge.real")
            write(real, textwrap.dedent("""\
                #!/bin/sh
                echo "out $*"
                echo "err" >&2
                printf 'line\\n' > "$2"
                mkdir -p sys && printf 'keys' > sys/config.dat
                exit 3
                """))
            program = os.path.join(work, "leapforge")
            write(program, read(os.path.join(HERE, "capture-wrapper.py")))
            os.chmod(real, 0o755)
            os.chmod(program, 0o755)
            dump = os.path.join(work, "dump")
            env = dict(os.environ, LEAPFORGE_COMPARE_DUMP=dump, LEAPFORGE_COMPARE_KEY="replay/x")
            for ordinal in (1, 2):
                with open(os.path.join(work, "stdout.txt"), "w") as out:
                    status = subprocess.run([program, "--trace", "t.jsonl", "--system-dir", "sys"], cwd=work,
                                            env=env, stdout=out, stderr=subprocess.PIPE).returncode
                self.assertEqual(status, 3)
                run_dir = os.path.join(dump, "runs", "replay_x", f"{ordinal:03d}")
                self.assertEqual(read(os.path.join(run_dir, "trace.jsonl")), b"line\n")
                self.assertEqual(read(os.path.join(run_dir, "system/config.dat")), b"keys")
                self.assertEqual(read(os.path.join(run_dir, "status")), b"exit 3\n")
                # The output reaches the caller and the dump alike.
                expected = b"out --trace t.jsonl --system-dir sys\n"
                self.assertEqual(read(os.path.join(run_dir, "stdout.txt")), expected)
                self.assertEqual(read(os.path.join(work, "stdout.txt")), expected)


if __name__ == "__main__":
    unittest.main()
