#!/usr/bin/env python3
"""Refuses an include that goes up or across a layer, and one that names a project header other
than by its path from the source root (or, beside it in its own folder, by its bare name).

The program's folders are layers, each of which may include only the layers below it (README,
"Layout"): the platform never reaches a library or a window, a library never reaches a window, a
subsystem never reaches another subsystem or the composition root, and no source folder reaches
tests/, bench/ or tools/. A project header is named from the source root ("app/shell/uDMData.h"),
except beside it in its own folder, so that an include says which layer it reaches; tests,
benchmarks and tools may include any layer, but name it the same way. A source folder missing
from the list below is refused too, so that a new folder is given its place.

An include is judged by the header the compiler reaches with it: a quoted one is looked for
beside the file first and then from the source root, "../", "./" and "//" are resolved, and an
angled one whose first folder is one of the project's (<app/...>) is the project's too. Every
kind of C++ file is read, headers of every suffix included.

  tools/check_includes.py      prints each offending include and exits 1; 0 when there is none
                               (CTest runs it as IncludeCheck.SourceTree)
"""
import os
import posixpath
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
PROJECT_ROOTS = SOURCE_ROOTS + FREE_ROOTS
HEADER_SUFFIXES = ('.h', '.hh', '.hpp', '.hxx', '.h++', '.inl', '.ipp', '.tpp', '.tcc')
SOURCE_SUFFIXES = HEADER_SUFFIXES + ('.c', '.cc', '.cpp', '.cxx', '.c++')
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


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
    for top in PROJECT_ROOTS:
        for _, path in source_files(top):
            if path.endswith(HEADER_SUFFIXES):
                names.add(os.path.basename(path))
    return names


def reached(folder, quoted, included):
    """The header an include reaches, as a normalised path from the source root, or None for one
    outside the project (a system, Qt or generated header)."""
    if quoted and os.path.isfile(os.path.join(folder, included)):
        path = os.path.join(folder, included)
    else:
        path = included
    if os.path.isabs(path):
        path = os.path.relpath(os.path.realpath(path), os.getcwd())
    path = posixpath.normpath(path)
    return path if path.split('/')[0] in PROJECT_ROOTS else None


def fault_of(folder, quoted, included, headers):
    """Why an include in a file of `folder` is refused, or None when it is not."""
    target = reached(folder, quoted, included)
    if target is None:
        bare = posixpath.normpath(included)
        if quoted and '/' not in bare and bare in headers:
            return 'names another folder\'s header without its folder'
        return None
    to = posixpath.dirname(target)
    if folder in RANK and to != folder:
        if to in RANK and RANK[to] >= RANK[folder]:
            return (f'reaches {target}, up or across a layer ({folder} may include only the '
                    f'layers below it)')
        if to not in RANK and to.split('/')[0] in FREE_ROOTS:
            return f'reaches {to}, which the program is not built from'
        if to not in RANK:
            return f'reaches {to}, a folder with no place in the layers of tools/check_includes.py'
    if included != target and not (to == folder and included == posixpath.basename(target)):
        return f'names {target} by another path; write "{target}"'
    return None


def faults_in(folder, path, headers):
    with open(path, encoding='utf-8') as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted = match.group(1) is not None
            included = match.group(1) if quoted else match.group(2)
            fault = fault_of(folder, quoted, included, headers)
            if fault:
                spelt = f'"{included}"' if quoted else f'<{included}>'
                yield f'{path}:{number}: {spelt} {fault}'


def main():
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    headers = header_names()
    faults = []
    for top in PROJECT_ROOTS:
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
