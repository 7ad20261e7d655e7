// The main of every test program.
#include "TestRun.h"

int main(int argc, char **argv) { return qj::test::runTests(argc, argv); }
