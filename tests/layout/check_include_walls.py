#!/usr/bin/env python3
"""The walls between the project's folders, and a check that they hold.

The product's folders sit on levels, from the bottom up; a file includes only
from its own folder and from the folders below it:

    engine/      the signal chain, plain C++: includes nothing of ours above it
    parameters/  each parameter declared once, value text, the settings folder
    widgets/     reusable controls, their accessibility, keys and focus ring
    presets/     factory and user presets (beside widgets/: neither includes the other)
    plugin/      the processor and the plug-in formats
    editor/      this product's window: panels, module pictures, reading order, preset line

Allowed everywhere above the engine: the generated resource header
("GrishBinaryData.h") and the framework-version shim ("widgets/JuceCompat.h").
The one include that runs upward is the processor's createEditor
(plugin/PluginProcessor.cpp includes editor/TolvanGrishEditor.h).
tests/, tools/ and bench/ may include anything.

Every include of our own files names its folder from the project root
("engine/OnePole.h"), so a wall is visible in the line itself.

Usage: check_include_walls.py ROOT [--graph]   (--graph prints the folder graph)
"""
import os
import re
import sys

LEVELS = {
    "engine": {"engine"},
    "parameters": {"engine", "parameters"},
    "widgets": {"engine", "parameters", "widgets"},
    "presets": {"engine", "parameters", "presets"},
    "plugin": {"engine", "parameters", "widgets", "presets", "plugin"},
    "editor": {"engine", "parameters", "widgets", "presets", "plugin", "editor"},
}
ANYTHING = {"tests", "tools", "bench"}
GENERATED = {"GrishBinaryData.h"}
EVERYWHERE_ABOVE_ENGINE = {"widgets/JuceCompat.h"}
UPWARD_EXCEPTIONS = {("plugin/PluginProcessor.cpp", "editor/TolvanGrishEditor.h")}
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def sources(root):
    for top in sorted(set(LEVELS) | ANYTHING):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith(SOURCE_ENDINGS):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def includes(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return INCLUDE.findall(f.read())


def find_cycle(edges):
    """A cycle of the directed graph as a list of nodes, or None."""
    state = {}

    def visit(node, trail):
        state[node] = "open"
        trail.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return trail[trail.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, trail)
                if found:
                    return found
        trail.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node, [])
            if found:
                return found
    return None


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    root = sys.argv[1]
    faults = []
    file_edges, folder_edges = {}, {}
    for path in sources(root):
        folder = path.split("/")[0]
        for target in includes(root, path):
            if target in GENERATED:
                if folder == "engine":
                    faults.append(f"{path}: the engine includes the generated {target}")
                continue
            if not os.path.isfile(os.path.join(root, target)):
                faults.append(f'{path}: "{target}" is not a path from the project root')
                continue
            file_edges.setdefault(path, set()).add(target)
            target_folder = target.split("/")[0]
            if folder in ANYTHING or (path, target) in UPWARD_EXCEPTIONS:
                continue
            folder_edges.setdefault(folder, set()).add(target_folder)
            if target in EVERYWHERE_ABOVE_ENGINE and folder != "engine":
                continue
            if target_folder not in LEVELS.get(folder, set()):
                faults.append(f"{path}: includes {target} across the wall ({folder}/ may include "
                              f"{', '.join(sorted(LEVELS.get(folder, set())))})")

    for folder, targets in folder_edges.items():
        targets.discard(folder) # a folder's files include each other freely
    for name, edges in (("file", file_edges), ("folder", folder_edges)):
        cycle = find_cycle(edges)
        if cycle:
            faults.append(f"{name} include circle: {' -> '.join(cycle)}")

    if "--graph" in sys.argv:
        for folder in sorted(folder_edges):
            print(f"{folder}/ -> {', '.join(sorted(f + '/' for f in folder_edges[folder]))}")
        for path, target in sorted(UPWARD_EXCEPTIONS):
            print(f"{path} -> {target} (createEditor)")
    for fault in faults:
        print("FAIL:", fault)
    if not faults:
        print(f"include walls hold ({sum(len(t) for t in file_edges.values())} includes read)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
