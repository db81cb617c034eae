#!/usr/bin/python3
"""Lists the game's functions longer than a limit, longest first.

A function is read at once only while it is short: this finds the ones that
grew past that. It asks clang (Debian's python3-clang-14) where each function
definition starts and ends, with the flags of the build's
compile_commands.json, so macros, lambdas and strings never confuse the count.
Tests, benchmarks, fuzz targets and tools are not the game's own code and are
not read; data tables are listed by name in TABLES below and skipped.

    tools/long_functions.py [--build build/test] [--limit 120] [FILE.cpp ...]

Exits 1 when a function is over the limit, so a script can hold the line.
"""

import argparse
import json
import re
import shlex
import os
import sys
from concurrent.futures import ProcessPoolExecutor

import clang.cindex as cl

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OWN_FOLDERS = ('core', 'worldgen', 'lands', 'world', 'net', 'speech', 'platform',
               'render', 'quoral', 'catalogue', 'game', 'interface')

# Functions that are one table written as code: a line per entry is how they
# are checked against their source, so their length is their content.
TABLES = {
}

FUNCTION_KINDS = {
    cl.CursorKind.FUNCTION_DECL, cl.CursorKind.CXX_METHOD, cl.CursorKind.CONSTRUCTOR,
    cl.CursorKind.DESTRUCTOR, cl.CursorKind.FUNCTION_TEMPLATE,
    cl.CursorKind.CONVERSION_FUNCTION,
}


def own_file(path):
    rel = os.path.relpath(os.path.realpath(path), ROOT)
    return rel if rel.split(os.sep)[0] in OWN_FOLDERS else None


def qualified_name(cursor):
    parts = [cursor.spelling]
    parent = cursor.semantic_parent
    while parent is not None and parent.kind != cl.CursorKind.TRANSLATION_UNIT:
        if parent.kind in (cl.CursorKind.STRUCT_DECL, cl.CursorKind.CLASS_DECL,
                           cl.CursorKind.CLASS_TEMPLATE):
            parts.append(parent.spelling)
        parent = parent.semantic_parent
    return '::'.join(reversed(parts))


LIBRARY_OF = {'platform': 'dravenmoor_platform', 'render': 'dravenmoor_view',
              'quoral': 'dravenmoor_view', 'catalogue': 'dravenmoor_view',
              'game': 'dravenmoor_game', 'interface': 'dravenmoor_game'}


def library_flags(entries):
    """The include paths, definitions and language of each library's sources.

    The build compiles in unity batches, so a source has no line of its own;
    every source of one library shares that library's flags."""
    flags = {}
    for entry in entries:
        marker = re.search(r'CMakeFiles/(dravenmoor_\w+)\.dir/', entry['file'])
        if marker is None or marker.group(1) in flags:
            continue
        words = shlex.split(entry['command'])
        kept = []
        for i, word in enumerate(words):
            if word.startswith(('-I', '-D', '-std=')):
                kept.append(word)
            elif word == '-isystem':
                kept += [word, words[i + 1]]
        flags[marker.group(1)] = kept
    return flags


def functions_in(job):
    path, args = job
    index = cl.Index.create()
    found = []
    try:
        unit = index.parse(path, args=args)
    except cl.TranslationUnitLoadError:
        print(f'{os.path.relpath(path, ROOT)}: clang could not read it', file=sys.stderr)
        return found

    def walk(cursor):
        for child in cursor.get_children():
            location = child.location.file
            if location is None:
                continue
            rel = own_file(location.name)
            if rel is None:
                continue
            if child.kind in FUNCTION_KINDS and child.is_definition():
                lines = child.extent.end.line - child.extent.start.line + 1
                found.append((lines, rel, child.extent.start.line, qualified_name(child)))
            else:
                walk(child)

    walk(unit.cursor)
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--build', default=os.path.join(ROOT, 'build', 'test'),
                        help='a build folder holding compile_commands.json')
    parser.add_argument('--limit', type=int, default=120)
    parser.add_argument('--jobs', type=int, default=3)
    parser.add_argument('files', nargs='*', help='only these sources')
    options = parser.parse_args()

    with open(os.path.join(options.build, 'compile_commands.json')) as f:
        flags = library_flags(json.load(f))
    sources = [os.path.realpath(p) for p in options.files] or sorted(
        os.path.join(folder, name)
        for top in OWN_FOLDERS
        for folder, _, names in os.walk(os.path.join(ROOT, top))
        for name in names if name.endswith('.cpp'))
    jobs = []
    for path in sources:
        rel = own_file(path)
        if rel is not None:
            library = LIBRARY_OF.get(rel.split(os.sep)[0], 'dravenmoor_sim')
            jobs.append((path, flags.get(library, flags.get('dravenmoor_game', []))))

    seen = {}
    with ProcessPoolExecutor(max_workers=options.jobs) as pool:
        for found in pool.map(functions_in, jobs):
            for lines, rel, line, name in found:
                seen[(rel, line)] = (lines, name)

    over = sorted(((lines, rel, line, name) for (rel, line), (lines, name) in seen.items()
                   if lines > options.limit and name not in TABLES), reverse=True)
    for lines, rel, line, name in over:
        print(f'{lines:5d}  {rel}:{line}  {name}')
    print(f'{len(over)} of {len(seen)} functions over {options.limit} lines')
    return 1 if over else 0


if __name__ == '__main__':
    sys.exit(main())
