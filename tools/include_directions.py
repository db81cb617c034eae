#!/usr/bin/env python3
"""Checks that the game's folders include only what stands below them.

The libraries are layered: the platform layer uses nothing of ours; `core`
is the ground floor of the simulation and uses only itself and the
platform; the rest of the simulation never reaches what draws or plays; what
draws never reaches the game or its interface. Of the platform, the
simulation uses only the parts that need no window, device or sound card
(its clock, peers and text). A source that includes a header from above its
floor is listed, and the exit code is 1.

    tools/include_directions.py [SOURCE_ROOT]
"""

import os
import re
import sys

SIMULATION = {'core', 'worldgen', 'lands', 'world', 'net', 'speech'}
VIEW = {'render', 'quoral', 'catalogue'}
GAME = {'game', 'interface'}

# What each folder may include of the project's own folders.
ALLOWED = {'platform': {'platform'}, 'core': {'core', 'platform'}}
ALLOWED.update({folder: SIMULATION | {'platform'} for folder in SIMULATION - {'core'}})
ALLOWED.update({folder: VIEW | SIMULATION | {'platform'} for folder in VIEW})
ALLOWED.update({folder: GAME | VIEW | SIMULATION | {'platform'} for folder in GAME})

# The platform's rooms the simulation may use.
SIMULATION_PLATFORM = {'clock', 'online', 'text'}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/(?:([a-z_]+)/)?[^"]*"')


def allowed_include(folder, allowed, top, room):
    if top not in ALLOWED:
        return True
    if top not in allowed:
        return False
    return not (folder in SIMULATION and top == 'platform' and room not in SIMULATION_PLATFORM)


def wrong_includes(root):
    for folder, allowed in sorted(ALLOWED.items()):
        for directory, _, names in sorted(os.walk(os.path.join(root, folder))):
            for name in sorted(names):
                if not name.endswith(('.h', '.cpp')):
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding='utf-8') as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if match and not allowed_include(folder, allowed, match.group(1), match.group(2)):
                            yield f'{os.path.relpath(path, root)}:{number}: {line.strip()}'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    wrong = list(wrong_includes(root))
    for line in wrong:
        print(line)
    print(f'{len(wrong)} includes from above their folder')
    return 1 if wrong else 0


if __name__ == '__main__':
    sys.exit(main())
