#!/usr/bin/env python3
"""The Windows zip holds what a player unpacks and runs: the exe, the demo games, an empty system
folder, README.txt (CR LF) and the licences of the runtime and the picture libraries linked in.

    zip_contents.py leapforge-windows.zip SOURCE_DIR
"""
import os
import sys
import zipfile

archive, source = sys.argv[1], sys.argv[2]
if not os.path.exists(archive):
    print("SKIP: no zip (scripts/build-windows packs it)")
    sys.exit(77)
with zipfile.ZipFile(archive) as z:
    names = set(z.namelist())
    read = z.read
    failures = []
    wanted = ["leapforge/leapforge.exe", "leapforge/README.txt", "leapforge/system/",
              "leapforge/licences/gcc-runtime.txt", "leapforge/licences/mingw-w64-runtime.txt",
              "leapforge/licences/zlib.txt", "leapforge/licences/libpng.txt", "leapforge/licences/libjpeg-turbo.txt"]
    for folder, _, files in os.walk(os.path.join(source, "games")):
        for name in files:
            relative = os.path.relpath(os.path.join(folder, name), source).replace(os.sep, "/")
            wanted.append("leapforge/" + relative)
    failures += ["missing: " + name for name in wanted if name not in names]
    if "leapforge/README.txt" in names:
        text = read("leapforge/README.txt")
        if text.count(b"\n") != text.count(b"\r\n"):
            failures.append("README.txt has lines without CR LF")
        if b"%LOCALAPPDATA%" not in text:
            failures.append("README.txt does not say where saves go")
    for licence in ("gcc-runtime.txt", "mingw-w64-runtime.txt", "zlib.txt", "libpng.txt", "libjpeg-turbo.txt"):
        name = "leapforge/licences/" + licence
        if name in names and len(read(name)) < 1000:
            failures.append(name + " is nearly empty")
    if "leapforge/licences/gcc-runtime.txt" in names and \
            b"GCC RUNTIME LIBRARY EXCEPTION" not in read("leapforge/licences/gcc-runtime.txt"):
        failures.append("the GCC runtime's licence lacks its exception")
    if "leapforge/licences/mingw-w64-runtime.txt" in names and \
            b"winpthreads" not in read("leapforge/licences/mingw-w64-runtime.txt"):
        failures.append("the MinGW-w64 licence does not cover winpthreads")
    # Each library's own terms: zlib's notice, libpng's licence, the IJG's credit that libjpeg asks for.
    for licence, words in (("zlib.txt", b"Jean-loup Gailly"), ("libpng.txt", b"Glenn Randers-Pehrson"),
                           ("libjpeg-turbo.txt", b"Independent JPEG Group")):
        name = "leapforge/licences/" + licence
        if name in names and words not in read(name):
            failures.append(name + " does not hold " + words.decode())
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
