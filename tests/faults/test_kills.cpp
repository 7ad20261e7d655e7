// The plug pulled in the middle of a save: a child workstation runs a write path of the real code
// in a loop (a desk save, an import, a fine charge, a class renamed in its window, a compaction,
// a restore) and is killed (SIGKILL) at a random moment, again and again. After every kill the
// database is sound and holds the whole of each batch or none of it.
#include "LoanLibrary.h"

#include "platform/db/Maintenance.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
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
    const char *childPath; // the child's PATH argument
    int books;             // books in the library
    /// Empty when the database holds all or nothing of every batch, else what is wrong.
    std::function<QString(qj::db::Connection &)> invariant;
    /// What the library holds besides its books (a fine, a backup); may be empty.
    std::function<void(TestDatabase &)> prepare = {};
    bool fileOnly = false; // a whole-database operation of the file engine
};
void PrintTo(const KillPath &p, std::ostream *os) { *os << p.name; }

QString loansAgree(qj::db::Connection &c)
{
    const LoanTally s = loanTally(c);
    if (s.agrees(0) || s.agrees(10))
        return {};
    return QStringLiteral("open loans %1, books out %2, reader's count %3")
        .arg(s.openLoans)
        .arg(s.booksOut)
        .arg(s.readerQty);
}

QString allReadersOrNone(qj::db::Connection &c)
{
    const int n = c.scalar(QStringLiteral("select count(*) from Readerinfo where Code like 'I%'")).toInt();
    return n == 0 || n == 10 ? QString() : QStringLiteral("%1 of 10 imported readers").arg(n);
}

/// R001's returned loan of B001: its fine of 2.5 unpaid, or charged with two days off at 0.5 a
/// day and paid; never one without the other.
QString fineWhole(qj::db::Connection &c)
{
    qj::db::Query q(c);
    q.open(QStringLiteral("select ExceedFund, IsPay from Borrowinfo where Code='B001' and Rcode='R001'"));
    const QString fine = q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString() +
                         QLatin1Char('/') +
                         QString::number(q.fieldByName(QStringLiteral("IsPay")).asInteger());
    return fine == QLatin1String("2.5/0") || fine == QLatin1String("1.5/1")
               ? QString()
               : QStringLiteral("fine/paid ") + fine;
}

void addFine(TestDatabase &db)
{
    db.connection().exec(
        QStringLiteral(
            "insert into Borrowinfo(Code,Rcode,State,BorrowDate,ReturnDate,ExceedDay,ExceedFund,IsPay) "
            "values('B001','R001','已还','2013-04-10','2013-05-15',5,2.5,?)"),
        {false});
}

/// Class 0009 under one of its two names, the tree's other classes untouched.
QString classWhole(qj::db::Connection &c)
{
    const QString name =
        c.scalar(QStringLiteral("select SortCode||'/'||SortName from Type where sKey='0009'")).toString();
    if (name != QStringLiteral("I/文学") && name != QStringLiteral("I/文学作品"))
        return QStringLiteral("class 0009 is ") + name;
    return {};
}

/// The forty books, whatever the compactions did.
QString fortyBooks(qj::db::Connection &c)
{
    const int n = c.scalar(QStringLiteral("select count(*) from Bookinfo")).toInt();
    return n == 40 ? QString() : QStringLiteral("%1 books").arg(n);
}

/// The database as restored (40 books) or as after the deletion (20), nothing between.
QString restoredOrNot(qj::db::Connection &c)
{
    const int n = c.scalar(QStringLiteral("select count(*) from Bookinfo")).toInt();
    return n == 40 || n == 20 ? QString() : QStringLiteral("%1 books").arg(n);
}

void addBackup(TestDatabase &db)
{
    QDir(db.dir()).mkpath(QStringLiteral("Backup"));
    qj::db::backupDatabase(db.connection(), QDir(db.dir()).filePath(QStringLiteral("Backup/kelpo.QJB")));
}

const KillPath kKillPaths[] = {
    {"DeskSaveOfTenBooks", "desk", 10, loansAgree},
    {"ImportOfTenReaders", "import", 0, allReadersOrNone},
    {"FineCharge", "fine", 1, fineWhole, addFine},
    {"ClassRename", "rename", 0, classWhole},
    {"Compaction", "compact", 40, fortyBooks, {}, true},
    {"Restore", "restore", 40, restoredOrNot, addBackup, true},
};

class Killed : public ::testing::TestWithParam<KillPath> {};

TEST_P(Killed, EveryKillLeavesASoundDatabaseWithWholeBatchesOnly)
{
    if (GetParam().fileOnly)
        SKIP_ON_SERVER("the database file replaced whole; the server keeps its own files");
    TestDatabase db;
    fillLoanLibrary(db.connection(), std::max(GetParam().books, 1));
    if (GetParam().prepare)
        GetParam().prepare(db);
    QStringList args{QString::fromLatin1(GetParam().childPath)};
    if (db.isServer())
        args << QStringLiteral("--server") << db.target().server;
    else
        args << QStringLiteral("--file") << db.target().path;
    args << QStringLiteral("--dir") << db.dir();
    QRandomGenerator random(20131213);
    int saves = 0;
    QElapsedTimer clock;
    clock.start();
    for (int kill = 1; kill <= kKills; ++kill) {
        QProcess child;
        child.start(QStringLiteral(KELPO_FAULT_CHILD), args);
        ASSERT_TRUE(child.waitForStarted());
        ASSERT_TRUE(child.waitForReadyRead(10000)) << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("ready"))
            << child.readAllStandardError().toStdString();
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
            ASSERT_TRUE(c.open(db.target(), systemTables(), &why))
                << "kill " << kill << ": " << why.toStdString();
            ASSERT_EQ(c.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"))
                << "kill " << kill;
        }
        const QString wrong = GetParam().invariant(c);
        ASSERT_TRUE(wrong.isEmpty()) << "kill " << kill << ": " << wrong.toStdString();
    }
    std::printf("%s: %d kills in %lld ms\n", GetParam().name, saves, static_cast<long long>(clock.elapsed()));
}

INSTANTIATE_TEST_SUITE_P(Paths, Killed, ::testing::ValuesIn(kKillPaths),
                         [](const ::testing::TestParamInfo<KillPath> &i) {
                             return std::string(i.param.name);
                         });

} // namespace
