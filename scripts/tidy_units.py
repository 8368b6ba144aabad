#!/usr/bin/env python3
"""The translation units scripts/check_tidy.sh gives clang-tidy, one a line.

  scripts/tidy_units.py BUILD_DIR OUT_DIR < wanted sources (absolute paths, one a line)

A unit of the build is tidied when one of the wanted sources is in it. The unity units of one
floor (platform, a tool, the game's floors) are joined into one file of OUT_DIR, so that the
headers they share (SDL's, libvips's, the standard library's) are parsed and checked once
instead of once a unit: the sources are the same, and each finding still carries its own file.
OUT_DIR/compile_commands.json holds the build's units and the joined ones; a joined one is
compiled with the flags of all its parts. OUT_DIR/covered: how many wanted sources are tidied. Each line printed is "UNIT<TAB>PARTS", PARTS the
units it joins (for check_tidy.sh to tidy one by one if the join does not compile), or empty.
"""
import json
import os
import re
import shlex
import sys


def floor_of(build, unit):
    """The floor a unit of the build belongs to: its folder's first part (tools: the tool)."""
    rel = os.path.relpath(unit, build).split(os.sep)
    if rel[0] == "tools" and len(rel) > 1:
        return "tools-" + rel[1]
    return rel[0]


def search_flags(args):
    """A command's include folders, definitions and OpenMP, each as the words that make it."""
    flags = []
    i = 0
    while i < len(args):
        if args[i] in ("-isystem", "-I", "-D") and i + 1 < len(args):
            flags.append(tuple(args[i:i + 2]))
            i += 2
            continue
        if args[i].startswith(("-I", "-D")) or args[i] == "-fopenmp":
            flags.append((args[i],))
        i += 1
    return flags


def main():
    build, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = {line.strip() for line in sys.stdin if line.strip()}
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    unity = re.compile(r"/Unity/unity_\d+_cxx\.cxx$")
    groups = {}
    singles = []
    covered = set()
    for e in entries:
        unit = e["file"]
        batch = unity.search(unit) is not None
        if batch:
            with open(unit, encoding="utf-8") as f:
                sources = re.findall(r'^#include "(.*)"$', f.read(), re.M)
        else:
            sources = [unit]
        if not any(s in wanted for s in sources):
            continue
        covered.update(s for s in sources if s in wanted)
        # A source compiled alone was kept out of its unity unit for a reason (names that clash
        # with another file's), so it stays alone here too. A test's batch is tidied alone, and
        # only for its wanted sources (the game's code it compiles in, like the page's chip
        # stream), not for the tests' own code unless they are wanted too.
        if not batch:
            singles.append(e)
        elif "/tests/" in unit:
            target = os.path.basename(os.path.dirname(os.path.dirname(unit)))
            groups.setdefault("test-" + target.removesuffix(".dir"),
                              []).append((e, [s for s in sources if s in wanted]))
        else:
            groups.setdefault(floor_of(build, unit), []).append((e, sources))
    os.makedirs(out, exist_ok=True)
    db = list(entries)
    lines = [f"{e['file']}\t" for e in singles]
    for name, parts in sorted(groups.items()):
        if len(parts) == 1 and not name.startswith("test-"):
            lines.append(f"{parts[0][0]['file']}\t")
            continue
        joined = os.path.join(out, f"tidy_{name}.cxx")
        text = "".join(f'#include "{s}"\n' for _, sources in parts for s in sources)
        with open(joined, "w", encoding="utf-8") as f:
            f.write(text)
        first = parts[0][0]
        args = shlex.split(first["command"])
        # Every part's include folders and definitions, after the first part's own.
        extra = search_flags(args)
        own = len(extra)
        for e, _ in parts[1:]:
            extra += [f for f in search_flags(shlex.split(e["command"])) if f not in extra]
        extra = extra[own:]
        at = args.index("-c") if "-c" in args else len(args) - 1
        # A file-scope name of one part shadows a local of another only because they are
        # joined; the compiler's own -Wshadow sees each target as it is built.
        extra.append(("-Wno-shadow",))
        command = args[:at] + [x for pair in extra for x in pair] + args[at:]
        command = [joined if x == first["file"] else x for x in command]
        if "-o" in command:
            command[command.index("-o") + 1] = joined + ".o"
        db.append({"directory": first["directory"], "file": joined,
                   "command": shlex.join(command)})
        lines.append(f"{joined}\t{' '.join(e['file'] for e, _ in parts) if len(parts) > 1 else ''}")
    with open(os.path.join(out, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(db, f, indent=1)
    with open(os.path.join(out, "covered"), "w", encoding="utf-8") as f:
        f.write(f"{len(covered)}\n")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
