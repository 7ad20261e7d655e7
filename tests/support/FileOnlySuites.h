#pragma once
// Which suites of a test program run on the database file only. Every test runs on the file; the
// server run ("pg." in CTest) exists to try what the program does with a PostgreSQL database, so
// a suite whose tests never open one (widgets, painting, exports from memory, readers of outside
// files) says so in its source with KELPO_FILE_ONLY_SUITE and CTest gives it no server twin.
// A suite says nothing by default and runs on both engines.
//
// The rule is kept by the test support: a test of a file-only suite that uses the run's database
// engine (a TestDatabase on the run's engine, TestDatabase::onServer(), serverConnection()) fails
// on the file as well as on the server, with a message naming the declaration to drop.
#include <string>

namespace qj::test {

/// Records suite (as written in TEST, TEST_F, TEST_P or TYPED_TEST) as file-only in this program.
bool declareFileOnlySuite(const char *suite);

/// Whether gtest's suite name (with the instantiation's prefix of a parameterised suite, or the
/// type's index of a typed one) is one of the program's file-only suites.
bool isFileOnlySuite(const std::string &gtestSuite);

/// A gtest filter with kFileOnlyToken replaced by patterns matching the file-only suites (the
/// token stays, matching no test, in a program that has none).
std::string expandFileOnlyToken(const std::string &filter);
inline constexpr const char *kFileOnlyToken = "@file-only";

/// Fails the running test when its suite is file-only: it is using the run's engine (what).
void checkMayUseRunEngine(const char *what);

} // namespace qj::test

/// At namespace scope in the suite's source: the suite's tests never open a database on the
/// run's engine, so they run on the database file only.
#define KELPO_FILE_ONLY_SUITE(suite)                                                                         \
    [[maybe_unused]] static const bool kelpoFileOnlySuite_##suite = qj::test::declareFileOnlySuite(#suite)
