"""Compares the runs that capture-wrapper.py dumped for two builds, after normalizing what must
differ between them (their directories, temporary names, the trace's failure text)."""
import importlib.util
import os
import re

TEMP_NAME = re.compile(rb"/tmp/[^/\s\"'\0]+")
FAILED_TEXT = re.compile(rb'"failed": "(?:[^"\\]|\\.)*"')


class Side:
    """One build's dump and the directories its outputs name."""

    def __init__(self, label, dump, roots):
        self.label = label
        self.dump = dump
        # Longest first: one side's build directory may lie inside its source directory.
        self.roots = sorted(((os.fsencode(path), os.fsencode(tag)) for path, tag in roots),
                            key=lambda root: -len(root[0]))

    def runs(self):
        """{(key, ordinal): run directory}."""
        found = {}
        runs = os.path.join(self.dump, "runs")
        for safe in sorted(os.listdir(runs)) if os.path.isdir(runs) else []:
            for ordinal in sorted(os.listdir(os.path.join(runs, safe))):
                run_dir = os.path.join(runs, safe, ordinal)
                with open(os.path.join(run_dir, "key")) as f:
                    found[(f.read().strip(), int(ordinal))] = run_dir
        return found

    def normalized(self, path):
        with open(path, "rb") as f:
            data = f.read()
        if path.endswith(".png"):
            return data
        for root, tag in self.roots:
            data = data.replace(root, tag)
        data = TEMP_NAME.sub(b"/tmp/<tmp>", data)
        if path.endswith(".jsonl"):
            data = FAILED_TEXT.sub(b'"failed": true', data)
        return data

    def console(self, run_dir, names):
        """The lines a run printed (stdout, stderr or both in one file), in sorted order: a test may
        send the two streams to one file or to two, which changes their interleaving only."""
        lines = []
        for name in sorted(names & CONSOLE):
            lines += self.normalized(os.path.join(run_dir, name)).splitlines()
        return b"\n".join(sorted(lines))


# What the wrapper captured of a run's standard output and error, when they went to files.
CONSOLE = {"stdout.txt", "stderr.txt", "output.txt"}


def files_of(run_dir):
    names = set()
    for folder, _dirs, files in os.walk(run_dir):
        for name in files:
            names.add(os.path.relpath(os.path.join(folder, name), run_dir))
    # Not outputs: how the run was named and the arguments it was given (kept for reading).
    names.discard("key")
    names.discard("args")
    return names


def is_text(data):
    return b"\0" not in data[:4096]


def excerpt(line, column, width=100):
    """The part of a line around a column, marked with ... where it is cut."""
    start = max(0, column - width // 3)
    text = line[start:start + width].decode(errors="replace")
    return ("..." if start else "") + text + ("..." if start + width < len(line) else "")


def first_difference(before, after, labels):
    """A readable account of where two different contents part."""
    width = max(len(label) for label in labels) + 1
    labels = [(label + ":").ljust(width) for label in labels]
    if is_text(before) and is_text(after):
        left, right = before.split(b"\n"), after.split(b"\n")
        for number, (a, b) in enumerate(zip(left, right), start=1):
            if a != b:
                column = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
                return (f"line {number}, column {column + 1}:\n        {labels[0]} {excerpt(a, column)}\n"
                        f"        {labels[1]} {excerpt(b, column)}")
        return f"the end: {len(left)} and {len(right)} lines, the same up to the shorter"
    for offset, (a, b) in enumerate(zip(before, after)):
        if a != b:
            return f"byte {offset}: {a:#04x} against {b:#04x} (sizes {len(before)} and {len(after)})"
    return f"sizes {len(before)} and {len(after)}, same up to the shorter"


def load_png_reader():
    """read_png of the reference-picture comparer beside the tests, when this tree has it."""
    path = os.path.join(os.path.dirname(__file__), "..", "..", "tests", "pictures", "compare.py")
    try:
        module_spec = importlib.util.spec_from_file_location("picture_compare", path)
        module = importlib.util.module_from_spec(module_spec)
        module_spec.loader.exec_module(module)
        return module.read_png
    except (OSError, AttributeError, ImportError):
        return None


READ_PNG = load_png_reader()


def picture_difference(paths):
    """Which pixels two PNG files differ in, or None when they cannot be decoded."""
    try:
        (w1, h1, rows1), (w2, h2, rows2) = READ_PNG(paths[0]), READ_PNG(paths[1])
    except Exception:  # a damaged picture is reported by its bytes
        return None
    if (w1, h1) != (w2, h2):
        return f"sizes {w1}x{h1} and {w2}x{h2}"
    changed = [(x, y) for y in range(h1) for x in range(w1) if rows1[y][x] != rows2[y][x]]
    if not changed:
        return "the same pixels, encoded differently"
    xs, ys = [x for x, _ in changed], [y for _, y in changed]
    return (f"{len(changed)} pixels, within x {min(xs)}..{max(xs)}, y {min(ys)}..{max(ys)}; first at "
            f"({changed[0][0]}, {changed[0][1]}): {rows1[changed[0][1]][changed[0][0]]} against "
            f"{rows2[changed[0][1]][changed[0][0]]}")


class Report:
    def __init__(self):
        self.compared_runs = 0
        self.compared_files = 0
        self.one_sided = []  # (label, key, ordinal)
        self.uncaptured_console = []  # runs whose printed lines only one side kept
        self.differences = []  # text blocks

    def ok(self):
        return not self.differences


def compare(before, after):
    report = Report()
    runs = before.runs(), after.runs()
    labels = before.label, after.label
    for side, mine, theirs in ((before, runs[0], runs[1]), (after, runs[1], runs[0])):
        report.one_sided += [(side.label, key, ordinal) for key, ordinal in sorted(mine) if (key, ordinal) not in theirs]
    for key, ordinal in sorted(runs[0].keys() & runs[1].keys()):
        report.compared_runs += 1
        dirs = runs[0][(key, ordinal)], runs[1][(key, ordinal)]
        names = files_of(dirs[0]), files_of(dirs[1])
        where = f"{key} #{ordinal}"
        consoles = names[0] & CONSOLE, names[1] & CONSOLE
        if consoles[0] and consoles[1]:
            report.compared_files += 1
            printed = before.console(dirs[0], names[0]), after.console(dirs[1], names[1])
            if printed[0] != printed[1]:
                report.differences.append(f"{where}: printed lines differ: at " + first_difference(*printed, labels))
        elif consoles[0] or consoles[1]:
            report.uncaptured_console.append(where)
        names = names[0] - CONSOLE, names[1] - CONSOLE
        for label, only in ((labels[0], names[0] - names[1]), (labels[1], names[1] - names[0])):
            for name in sorted(only):
                report.differences.append(f"{where}: {name} written only by {label}")
        for name in sorted(names[0] & names[1]):
            report.compared_files += 1
            contents = before.normalized(os.path.join(dirs[0], name)), after.normalized(os.path.join(dirs[1], name))
            if contents[0] != contents[1]:
                paths = os.path.join(dirs[0], name), os.path.join(dirs[1], name)
                pixels = picture_difference(paths) if name.endswith(".png") and READ_PNG else None
                account = pixels if pixels else "at " + first_difference(*contents, labels)
                report.differences.append(f"{where}: {name} differs: {account}")
    return report
