// The suites that run on the database file only: the server run's filter leaves them out, and a
// test of one that uses the run's engine fails, saying what to do.
#include "tests/support/FileOnlySuites.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using qj::test::TestDatabase;

KELPO_FILE_ONLY_SUITE(FileOnlyCheck);

TEST(FileOnlyCheck, UsingTheRunsEngineFailsTheTestAndADatabaseFileDoesNot)
{
    EXPECT_NONFATAL_FAILURE(TestDatabase db, "remove that declaration");
    EXPECT_NONFATAL_FAILURE(TestDatabase::onServer(), "KELPO_FILE_ONLY_SUITE");
    EXPECT_NONFATAL_FAILURE(TestDatabase::serverConnection(), "FileOnlyCheck");
    TestDatabase file(true, TestDatabase::Placement::File);
    EXPECT_FALSE(file.isServer());
}

TEST(FileOnlyCheck, TheServerRunsFilterLeavesOutEveryFormOfTheSuitesName)
{
    EXPECT_TRUE(qj::test::isFileOnlySuite("FileOnlyCheck"));
    EXPECT_TRUE(qj::test::isFileOnlySuite("Paths/FileOnlyCheck")); // parameterised
    EXPECT_TRUE(qj::test::isFileOnlySuite("FileOnlyCheck/0"));     // typed
    EXPECT_FALSE(qj::test::isFileOnlySuite("FileOnlyChecks"));
    const std::string filter = qj::test::expandFileOnlyToken("*-@file-only");
    EXPECT_EQ(filter.find("@file-only"), std::string::npos);
    EXPECT_EQ(filter.rfind("*-", 0), 0u);
    EXPECT_NE(filter.find("FileOnlyCheck.*:*/FileOnlyCheck.*:FileOnlyCheck/*"), std::string::npos);
    EXPECT_EQ(qj::test::expandFileOnlyToken("Other.*"), "Other.*");
}
