#!/usr/bin/env python3
"""The notices of the third-party code inside the Qt DLLs and plugins that
the Windows program ships, from the source they were built from.

    qt-notices.py QTBASE_SOURCE QTBASE_BUILD > NOTICES.txt

Qt describes each piece of third-party code in a qt_attribution.json beside
it. A piece counts when a file it covers went into an object of a shipped
library, as the compiler's own dependency lists in the Ninja build say, which
also catches sources included into others (the hash functions, for one)."""

import json
import os
import subprocess
import sys

# The CMake targets whose objects end up in what the program ships: the DLLs,
# the two plugins, the static pieces linked into them, and the entry point
# linked into the program itself.
SHIPPED = {
    "Core", "Gui", "Widgets", "QWindowsIntegrationPlugin", "QWindowsVistaStylePlugin",
    "EntryPointPrivate", "EntryPointImplementation", "BundledHarfbuzz", "BundledFreetype",
    "BundledLibpng", "BundledPcre2", "BundledZLIB", "BundledLibb2",
}


def used_files(build):
    """Every source and header that went into an object of a shipped target."""
    out = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True,
                         capture_output=True, text=True).stdout
    used, keep = set(), False
    for line in out.splitlines():
        if not line.startswith(" "):
            target = line.split(":", 1)[0]
            keep = any(f"/CMakeFiles/{t}.dir/" in "/" + target for t in SHIPPED)
        elif keep and line.strip():
            used.add(os.path.realpath(os.path.join(build, line.strip())))
    return used


def attributions(source):
    for top, _, files in os.walk(os.path.join(source, "src")):
        if "qt_attribution.json" in files:
            with open(os.path.join(top, "qt_attribution.json"), encoding="utf-8") as f:
                # Some of Qt's files keep raw line breaks inside strings.
                data = json.loads(f.read(), strict=False)
            for entry in data if isinstance(data, list) else [data]:
                yield os.path.realpath(top), entry


def covers(folder, entry, used):
    named = " ".join(str(entry.get(k, "")) for k in ("Files", "Path")).replace(",", " ").split()
    files = [os.path.join(folder, n) for n in named if os.path.isfile(os.path.join(folder, n))]
    if files:
        return any(os.path.realpath(f) in used for f in files)
    # No file named: the whole folder is the piece.
    return any(u.startswith(folder + os.sep) for u in used)


def main():
    source, build = map(os.path.realpath, sys.argv[1:3])
    used = used_files(build)
    if not used:
        sys.exit("qt-notices: no dependency information in " + build)
    found = [(f, e) for f, e in attributions(source) if covers(f, e, used)]
    found.sort(key=lambda fe: fe[1].get("Name", ""))
    print("Third-party code inside the Qt libraries and plugins shipped with Marovine")
    print("(qtbase, built from Debian's qt6-base source package)")
    print("=" * 78)
    for folder, entry in found:
        print()
        print(entry.get("Name", entry.get("Id", "")))
        print("-" * len(entry.get("Name", entry.get("Id", ""))))
        for key in ("QtUsage", "Version", "License", "Copyright"):
            if entry.get(key):
                print(f"{key}: {entry[key]}")
        print(f"Source: {os.path.relpath(folder, source)}")
        licence_files = entry.get("LicenseFiles") or [entry.get("LicenseFile")]
        for name in filter(None, licence_files):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                print()
                print(f.read().rstrip())
        print()
        print("=" * 78)


main()
