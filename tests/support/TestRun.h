#pragma once
// What the main of every test program does, for the programs that add to it (the screenshot
// writers): a headless Qt application with the program's fonts, an unexpected box failing the
// test, gtest's flags read from the command line, and the selected tests run.

namespace qj::test {

/// Runs the tests that the command line selects; gtest's exit code. In the filter the token
/// "@file-only" stands for the program's file-only suites (FileOnlySuites.h): CTest's server run
/// lists "*-@file-only".
int runTests(int argc, char **argv);

} // namespace qj::test
