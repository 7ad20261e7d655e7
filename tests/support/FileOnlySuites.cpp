/*
 * Keeps the program's file-only suite names in one set, filled by KELPO_FILE_ONLY_SUITE during
 * static initialisation. The functions answer from it whether a gtest suite is file-only, expand
 * the filter token, and run the check that test support makes before it touches the run's engine.
 */
#include "FileOnlySuites.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace qj::test {

namespace {

// A function-local static, so declarations made from other files' static initialisers find the set
// already built, whatever order those initialisers run in.
std::set<std::string> &fileOnlySuites()
{
    static std::set<std::string> suites;
    return suites;
}

} // namespace

bool declareFileOnlySuite(const char *suite)
{
    fileOnlySuites().insert(suite);
    return true;
}

bool isFileOnlySuite(const std::string &gtestSuite)
{
    // "Prefix/Suite" for a parameterised suite, "Suite/0" for a typed one.
    size_t begin = 0;
    // Each '/'-separated part is looked up in turn, so "Prefix/Paint" and "Paint/0" both match
    // "Paint"; the loop ends once begin passes the last part.
    while (begin <= gtestSuite.size()) {
        const size_t end = std::min(gtestSuite.find('/', begin), gtestSuite.size());
        if (fileOnlySuites().count(gtestSuite.substr(begin, end - begin)))
            return true;
        begin = end + 1;
    }
    return false;
}

std::string expandFileOnlyToken(const std::string &filter)
{
    const std::string token = kFileOnlyToken;
    const size_t at = filter.find(token);
    if (at == std::string::npos || fileOnlySuites().empty())
        return filter;
    std::string patterns;
    for (const std::string &suite : fileOnlySuites()) {
        if (!patterns.empty())
            patterns += ':';
        patterns += suite + ".*:*/" + suite + ".*:" + suite + "/*";
    }
    return filter.substr(0, at) + patterns + filter.substr(at + token.size());
}

void checkMayUseRunEngine(const char *what)
{
    const ::testing::TestSuite *suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    if (suite && isFileOnlySuite(suite->name()))
        ADD_FAILURE() << "the suite " << suite->name() << " is declared with KELPO_FILE_ONLY_SUITE but this "
                      << "test uses the run's database engine (" << what << "): remove that declaration "
                      << "so that the suite runs on the PostgreSQL server too";
}

} // namespace qj::test
