#!/usr/bin/env python3
"""tools/check_includes.py run on a small tree of its own: each case is a file holding one
include, and the script's report says which files it refuses. CTest runs it as
IncludeCheck.Cases; it needs no build."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools',
                      'check_includes.py')

# The headers the cases reach, each in its layer.
HEADERS = [
    'platform/db/Query.h', 'platform/text/GbkText.h', 'lib/grid/uXJDBGrid.h',
    'app/shell/uDMData.h', 'app/bases/uBaseList.h', 'app/windows/AppWindows.h',
    'tests/support/TestDatabase.h',
]

OK, REFUSED = 'passes', 'is refused'
# (file, its include, verdict); a file's suffix is part of its case.
CASES = [
    # The forms the layers ask for: downward from the source root, or beside the file.
    ('app/bases/down.cpp', '#include "app/shell/uDMData.h"', OK),
    ('app/bases/down_angled.cpp', '#include <platform/db/Query.h>', OK),
    ('app/bases/beside.cpp', '#include "uBaseList.h"', OK),
    ('app/bases/outside.cpp', '#include <QWidget>', OK),
    ('app/bases/generated.cpp', '#include "ui_uBaseList.h"', OK),
    ('tests/app/bases/any_layer.cpp', '#include "app/windows/AppWindows.h"', OK),
    # Up or across a layer, however the path is spelt and whatever the file's kind.
    ('app/bases/up.cpp', '#include "app/windows/AppWindows.h"', REFUSED),
    ('app/bases/up_from_here.cpp', '#include "../windows/AppWindows.h"', REFUSED),
    ('platform/db/up_from_here.cpp', '#include "../../app/shell/uDMData.h"', REFUSED),
    ('platform/db/up_through.cpp', '#include "platform/db/../../app/shell/uDMData.h"', REFUSED),
    ('platform/db/up_angled.cpp', '#include <app/shell/uDMData.h>', REFUSED),
    ('app/bases/up_doubled_slash.cpp', '#include "app//windows/AppWindows.h"', REFUSED),
    ('app/bases/up_header.hpp', '#include "app/windows/AppWindows.h"', REFUSED),
    ('app/bases/up_source.cc', '#include "app/windows/AppWindows.h"', REFUSED),
    ('platform/db/across.cpp', '#include "platform/text/GbkText.h"', REFUSED),
    ('lib/grid/into_tests.cpp', '#include "tests/support/TestDatabase.h"', REFUSED),
    ('lib/grid/into_tests_angled.h', '#include <tests/support/TestDatabase.h>', REFUSED),
    # Downward, but not named from the source root.
    ('app/bases/down_from_here.cpp', '#include "../shell/uDMData.h"', REFUSED),
    ('app/bases/bare.cpp', '#include "uDMData.h"', REFUSED),
    ('app/bases/beside_dotted.cpp', '#include "./uBaseList.h"', REFUSED),
    ('tests/app/bases/from_here.cpp', '#include "../../../app/shell/uDMData.h"', REFUSED),
]


class IncludeCheck(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as root:
            os.mkdir(os.path.join(root, 'tools'))
            shutil.copy(SCRIPT, os.path.join(root, 'tools', 'check_includes.py'))
            for path, text in [(h, '#pragma once\n') for h in HEADERS] + \
                              [(path, include + '\n') for path, include, _ in CASES]:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
                    f.write(text)
            run = subprocess.run([sys.executable, os.path.join(root, 'tools', 'check_includes.py')],
                                 capture_output=True, text=True, check=False)
            self.assertEqual(run.stderr, '')
            refused = {line.split(':')[0] for line in run.stdout.splitlines()}
            for path, include, verdict in CASES:
                with self.subTest(path=path, include=include):
                    self.assertEqual(REFUSED if path in refused else OK, verdict, run.stdout)
            self.assertEqual(run.returncode, 1)


if __name__ == '__main__':
    unittest.main()
