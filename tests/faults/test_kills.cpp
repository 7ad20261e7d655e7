// The plug pulled in the middle of a save: a child workstation runs a write path of the real code
// in a loop and is killed (SIGKILL) at a random moment, again and again. After every kill the
// database is sound and holds the whole of each batch or none of it.
#include "LoanLibrary.h"

#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <gtest/gtest.h>

using namespace qj::test;

namespace {

constexpr int kKills = 50;

struct KillPath {
    const char *name;
    const char *childPath;                 // the child's PATH argument
    int books;                             // books in the library
    /// Empty when the database holds all or nothing of every batch, else what is wrong.
    std::function<QString(qj::db::Connection &)> invariant;
};
void PrintTo(const KillPath &p, std::ostream *os) { *os << p.name; }

QString loansAgree(qj::db::Connection &c)
{
    const LoanTally s = loanTally(c);
    if (s.agrees(0) || s.agrees(10))
        return {};
    return QStringLiteral("open loans %1, books out %2, reader's count %3").arg(s.openLoans).arg(s.booksOut).arg(s.readerQty);
}

QString allReadersOrNone(qj::db::Connection &c)
{
    const int n = c.scalar(QStringLiteral("select count(*) from Readerinfo where Code like 'I%'")).toInt();
    return n == 0 || n == 10 ? QString() : QStringLiteral("%1 of 10 imported readers").arg(n);
}

const KillPath kKillPaths[] = {
    {"DeskSaveOfTenBooks", "desk", 10, loansAgree},
    {"ImportOfTenReaders", "import", 0, allReadersOrNone},
};

class Killed : public ::testing::TestWithParam<KillPath> {};

TEST_P(Killed, EveryKillLeavesASoundDatabaseWithWholeBatchesOnly)
{
    TestDatabase db;
    fillLoanLibrary(db.connection(), std::max(GetParam().books, 1));
    QStringList args{QString::fromLatin1(GetParam().childPath)};
    if (db.isServer())
        args << QStringLiteral("--server") << db.target().server;
    else
        args << QStringLiteral("--file") << db.target().path;
    QRandomGenerator random(20131213);
    int saves = 0;
    QElapsedTimer clock;
    clock.start();
    for (int kill = 1; kill <= kKills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(KELPO_FAULT_CHILD), args);
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready")) << child.readAllStandardError().toStdString();
        // A random moment within the first few saves.
        QThread::usleep(random.bounded(1000, 40000));
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        child.kill();
        child.waitForFinished();
        ++saves;

        auto &c = db.connection();
        if (!db.isServer()) {
            // Started again, as the program's next start would: the file's journal is rolled
            // back by the first reader (the server rolled the session's transaction back itself).
            c.close();
            QString why;
            ASSERT_TRUE(c.open(db.target(), &why)) << "kill " << kill << ": " << why.toStdString();
            ASSERT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok")) << "kill " << kill;
        }
        const QString wrong = GetParam().invariant(c);
        ASSERT_TRUE(wrong.isEmpty()) << "kill " << kill << ": " << wrong.toStdString();
    }
    std::printf("%s: %d kills in %lld ms\n", GetParam().name, saves, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(Paths, Killed, ::testing::ValuesIn(kKillPaths),
                         [](const ::testing::TestParamInfo<KillPath> &i) { return std::string(i.param.name); });

} // namespace
