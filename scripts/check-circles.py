#!/usr/bin/env python3
"""Fails when units of the tree include each other in a circle. A unit is a header with its
source (a/X.h and a/X.cpp); an include "a/X.h" is an edge to that unit. A circle passes only
when all its units belong to one group of the allowed list: the groups not yet taken apart,
one line each, units by path without extension.

    python3 scripts/check-circles.py ROOT [ALLOWED]
"""
import os
import re
import sys

SKIP = ("tests/", "bench/", "build", ".git", "fuzz/")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def units(root):
    files = {}
    for folder, subfolders, names in os.walk(root):
        rel = os.path.relpath(folder, root)
        if rel != "." and (rel + "/").startswith(SKIP):
            subfolders[:] = []
            continue
        for name in names:
            if name.endswith((".h", ".cpp", ".hpp", ".inc")):
                files[os.path.normpath(os.path.join(rel, name))] = os.path.join(folder, name)
    edges = {}
    for path, full in files.items():
        unit = os.path.splitext(path)[0]
        out = edges.setdefault(unit, set())
        with open(full, errors="replace") as f:
            for line in f:
                m = INCLUDE.match(line)
                if not m:
                    continue
                for target in (os.path.normpath(m.group(1)),
                               os.path.normpath(os.path.join(os.path.dirname(path), m.group(1)))):
                    if target in files:
                        if os.path.splitext(target)[0] != unit:
                            out.add(os.path.splitext(target)[0])
                        break
    return edges


def circles(edges):
    """The strongly connected groups of more than one unit (Tarjan, without recursion)."""
    index, low, on, stack, found = {}, {}, set(), [], []
    counter = 0
    for start in sorted(edges):
        if start in index:
            continue
        work = [(start, iter(sorted(edges[start])))]
        index[start] = low[start] = counter
        counter += 1
        stack.append(start)
        on.add(start)
        while work:
            unit, rest = work[-1]
            step = next(rest, None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = counter
                    counter += 1
                    stack.append(step)
                    on.add(step)
                    work.append((step, iter(sorted(edges.get(step, ())))))
                elif step in on:
                    low[unit] = min(low[unit], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[unit])
            if low[unit] == index[unit]:
                group = []
                while True:
                    member = stack.pop()
                    on.discard(member)
                    group.append(member)
                    if member == unit:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    root = sys.argv[1]
    allowed = []
    if len(sys.argv) == 3:
        with open(sys.argv[2]) as f:
            allowed = [set(line.split()) for line in f if line.strip() and not line.startswith("#")]
    faults = 0
    for group in circles(units(root)):
        if any(set(group) <= kept for kept in allowed):
            continue
        print("circle of includes: " + " <-> ".join(group))
        faults += 1
    if faults:
        print(f"{faults} circle(s) of includes")
        return 1
    print(f"no circle of includes beyond the {len(allowed)} allowed group(s)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
