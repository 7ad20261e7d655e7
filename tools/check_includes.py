#!/usr/bin/env python3
"""Refuses an include that goes up or across a layer, and one that names another folder's header
by its bare name.

The program's folders are layers, each of which may include only the layers below it (README,
"Layout"): the platform never reaches a library or a window, a library never reaches a window, a
subsystem never reaches another subsystem or the composition root, and no source folder reaches
tests/, bench/ or tools/. A project header is named from the source root ("app/shell/uDMData.h"),
except beside it in its own folder, so that an include says which layer it reaches; tests,
benchmarks and tools may include any layer, but name it the same way. A source folder missing
from the list below is refused too, so that a new folder is given its place.

  tools/check_includes.py      prints each offending include and exits 1; 0 when there is none
"""
import os
import re
import sys

# From the bottom up; the folders on one line are siblings and include none of each other.
LAYERS = [
    ['platform/db', 'platform/text'],  # the text layer is Qt alone
    ['platform/ui'],
    ['platform/reports', 'platform/office'],
    ['lib/controls'],
    ['lib/grid'],
    ['lib/gridprint', 'lib/records'],
    ['app/shell'],
    ['app/bases'],
    ['app/admin', 'app/catalogue', 'app/circulation', 'app/reports'],
    ['app/windows'],
    ['app'],  # main.cpp, the program itself
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
SOURCE_ROOTS = ['app', 'lib', 'platform']
FREE_ROOTS = ['tests', 'bench', 'tools']  # may include any layer
SOURCE_SUFFIXES = ('.h', '.cpp')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def source_files(top):
    """Every C++ file under `top`, as (folder, path) from the source root."""
    for folder, subfolders, names in os.walk(top):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_SUFFIXES):
                yield folder, os.path.join(folder, name)


def header_names():
    """The bare names of the project's headers: a bare include of one outside its folder is
    refused, while a generated or outside header (ui_*.h, a .moc file, shapefil.h) is not."""
    names = set()
    for top in SOURCE_ROOTS + FREE_ROOTS:
        for _, path in source_files(top):
            if path.endswith('.h'):
                names.add(os.path.basename(path))
    return names


def faults_in(folder, path, headers):
    layered = folder in RANK
    with open(path, encoding='utf-8') as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            where = f'{path}:{number}: "{included}"'
            if '/' not in included:
                if included in headers and not os.path.exists(os.path.join(folder, included)):
                    yield f'{where} names another folder\'s header without its folder'
                continue
            if not layered:
                continue
            target = os.path.dirname(included)
            if target == folder:
                continue
            if target in RANK:
                if RANK[target] >= RANK[folder]:
                    yield (f'{where} goes up or across a layer ({folder} may include only the '
                           f'layers below it)')
            elif target.split('/')[0] in FREE_ROOTS:
                yield f'{where} reaches {target}, which the program is not built from'


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    headers = header_names()
    faults = []
    for top in SOURCE_ROOTS + FREE_ROOTS:
        for folder, path in source_files(top):
            if top in SOURCE_ROOTS and folder not in RANK:
                faults.append(f'{folder}: a source folder with no place in the layers of '
                              f'tools/check_includes.py')
            faults.extend(faults_in(folder, path, headers))
    for fault in sorted(set(faults)):
        print(fault)
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
