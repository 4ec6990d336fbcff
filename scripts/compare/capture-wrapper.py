#!/usr/bin/env python3
"""Stands in for the leapforge binary while scripts/compare-outputs runs a build's scenarios.

Runs leapforge.real (beside this file) with the same arguments, environment, working directory and
standard streams, passes its exit status on, and then copies every output of the run into
$LEAPFORGE_COMPARE_DUMP/runs/<key>/<ordinal>/. The key names the scenario that started the run: the
gtest case of the nearest leapforge_tests process, the reference-picture case of run_cases.sh, or
$LEAPFORGE_COMPARE_KEY when the caller sets it. Without $LEAPFORGE_COMPARE_DUMP it only runs the
real binary.
"""
import ctypes
import fcntl
import glob
import os
import re
import shutil
import signal
import stat
import subprocess
import sys

REAL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "leapforge.real")
VALUE_OPTIONS = {
    "--frames", "--input", "--trace", "--screenshot", "--sound-log", "--answer-dialog", "--seed",
    "--system-dir", "--codepage", "--scale", "--record", "--replay", "--render-map",
}


def parse_options(args):
    """The options with values, as the program reads them: up to '--' or the first plain argument."""
    options = []
    i = 0
    while i < len(args):
        arg = args[i]
        if arg == "--" or not arg.startswith("--"):
            break
        if arg in VALUE_OPTIONS and i + 1 < len(args):
            options.append((arg, args[i + 1]))
            i += 2
        else:
            i += 1
    return options


def process_cmdline(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as f:
        return [a.decode(errors="replace") for a in f.read().split(b"\0") if a]


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as f:
        return int(f.read().rsplit(")", 1)[1].split()[1])


def read_case_setting(case_file, name):
    value = ""
    with open(case_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith(name + "="):
                value = line[len(name) + 1:].rstrip("\n")
    return value


def picture_case(runner_args, options, args):
    """The case folder of a run_cases.sh run: from its key script, else by its case.txt settings."""
    for option, value in options:
        match = re.search(r"/cases/([^/]+)/keys\.txt$", os.path.normpath(value)) if option == "--input" else None
        if match:
            return match.group(1)
    script = next(i for i, a in enumerate(runner_args) if os.path.basename(a) == "run_cases.sh")
    if len(runner_args) <= script + 2:
        return "unknown"
    pictures = runner_args[script + 2]
    frames = dict(options).get("--frames", "")
    shots = sorted(int(v.split(":", 1)[0]) for o, v in options if o == "--screenshot")
    for case in sorted(glob.glob(os.path.join(pictures, "cases", "*", "case.txt"))):
        folder = os.path.dirname(case)
        if os.path.exists(os.path.join(folder, "keys.txt")):
            continue
        game = read_case_setting(case, "game")
        case_shots = sorted(int(s) for s in read_case_setting(case, "shots").split())
        game_matches = (not game and not args[-1:]) or (game and args and args[-1].endswith("/" + game))
        if read_case_setting(case, "frames") == frames and case_shots == shots and game_matches:
            return os.path.basename(folder)
    return "unknown"


def run_key(options, args):
    if os.environ.get("LEAPFORGE_COMPARE_KEY"):
        return os.environ["LEAPFORGE_COMPARE_KEY"]
    pid = os.getppid()
    while pid > 1:
        try:
            cmdline = process_cmdline(pid)
            if cmdline and os.path.basename(cmdline[0]) == "leapforge_tests":
                for arg in cmdline:
                    if arg.startswith("--gtest_filter="):
                        return "test/" + arg[len("--gtest_filter="):]
                return "test/unfiltered"
            if any(os.path.basename(a) == "run_cases.sh" for a in cmdline[:2]):
                return "pictures/" + picture_case(cmdline, options, args)
            pid = parent_of(pid)
        except (OSError, IndexError, ValueError):
            break
    return "unknown"


def next_run_dir(dump, key):
    """runs/<key>/<ordinal>: ordinals count the runs of one key in the order they start."""
    safe = re.sub(r"[^A-Za-z0-9._-]", "_", key)
    os.makedirs(os.path.join(dump, "counters"), exist_ok=True)
    with open(os.path.join(dump, "counters", safe), "a+") as counter:
        fcntl.flock(counter, fcntl.LOCK_EX)
        counter.seek(0)
        ordinal = int(counter.read() or 0) + 1
        counter.seek(0)
        counter.truncate()
        counter.write(str(ordinal))
    run_dir = os.path.join(dump, "runs", safe, f"{ordinal:03d}")
    os.makedirs(run_dir)
    with open(os.path.join(run_dir, "key"), "w") as f:
        f.write(key + "\n")
    return run_dir


def regular_file_output(fd):
    """(identity, start offset) of a standard stream that goes to a regular file, else None."""
    try:
        st = os.fstat(fd)
        if stat.S_ISREG(st.st_mode):
            return (st.st_dev, st.st_ino), os.lseek(fd, 0, os.SEEK_CUR)
    except OSError:
        pass
    return None


def copy_stream_output(fd, start, target):
    try:
        with open(f"/proc/self/fd/{fd}", "rb") as f:
            f.seek(start)
            data = f.read()
        with open(target, "wb") as out:
            out.write(data)
    except OSError:
        pass


def copy_if_file(source, target):
    if os.path.isfile(source):
        shutil.copyfile(source, target)


def capture(run_dir, options, returncode, streams):
    for option, value in options:
        if option == "--trace":
            copy_if_file(value, os.path.join(run_dir, "trace.jsonl"))
        elif option == "--sound-log":
            copy_if_file(value, os.path.join(run_dir, "sound-log.txt"))
        elif option == "--record":
            copy_if_file(value, os.path.join(run_dir, "record.rec"))
        elif option == "--render-map":
            copy_if_file(value, os.path.join(run_dir, "render-map.png"))
        elif option == "--screenshot" and ":" in value:
            frame, file = value.split(":", 1)
            copy_if_file(file, os.path.join(run_dir, f"screenshot-{frame}.png"))
        elif option == "--system-dir" and os.path.isdir(value):
            system = os.path.join(run_dir, "system")
            os.makedirs(system, exist_ok=True)
            for name in sorted(os.listdir(value)):
                copy_if_file(os.path.join(value, name), os.path.join(system, name))
    for name, (fd, start) in streams.items():
        copy_stream_output(fd, start, os.path.join(run_dir, name))
    status = f"signal {-returncode}" if returncode < 0 else f"exit {returncode}"
    with open(os.path.join(run_dir, "status"), "w") as f:
        f.write(status + "\n")


def die_with_parent():
    # A test may SIGKILL the program; the real binary must not live on without this wrapper.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def main():
    args = sys.argv[1:]
    dump = os.environ.get("LEAPFORGE_COMPARE_DUMP")
    if not dump:
        os.execv(REAL, [sys.argv[0]] + args)

    options = parse_options(args)
    run_dir = next_run_dir(dump, run_key(options, args))
    with open(os.path.join(run_dir, "args"), "w") as f:
        f.write("".join(a + "\n" for a in args))
    streams = {}
    out, err = regular_file_output(1), regular_file_output(2)
    if out and err and out[0] == err[0]:
        streams["output.txt"] = (1, min(out[1], err[1]))
    else:
        if out:
            streams["stdout.txt"] = (1, out[1])
        if err:
            streams["stderr.txt"] = (2, err[1])

    child = subprocess.Popen([sys.argv[0]] + args, executable=REAL, preexec_fn=die_with_parent)
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
        signal.signal(sig, lambda number, _frame: child.send_signal(number))
    while True:
        try:
            returncode = child.wait()
            break
        except InterruptedError:
            continue
    capture(run_dir, options, returncode, streams)
    if returncode < 0:
        signal.signal(-returncode, signal.SIG_DFL)
        os.kill(os.getpid(), -returncode)
    sys.exit(returncode)


if __name__ == "__main__":
    main()
