// The server engine's own duties: its errors sorted into the layer's kinds, writes that wait
// for another workstation's row lock, and a batch the server gives up in a deadlock run again
// once.
#include "platform/db/Maintenance.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/ui/DbErrorBox.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <optional>
#include <thread>
#include <vector>

using namespace qj::db;

namespace {

class Server : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qj::test::TestDatabase::onServer())
            GTEST_SKIP() << "needs the test server";
        db = std::make_unique<qj::test::TestDatabase>(false);
        c().execScript(QStringLiteral(
            "insert into Bookinfo (Code, Name, Times) values ('B1', '一', 0), ('B2', '二', 0)"));
        ASSERT_TRUE(other.open(db->target(), systemTables()));
        ASSERT_TRUE(watcher.open(db->target(), systemTables()));
    }
    Connection &c() { return db->connection(); }
    /// Watches the session pid (on pg_stat_activity) until its activity meets the condition;
    /// false when it has not within a minute, a cap that only a fault reaches. The watcher is
    /// connected beforehand, so that a session's state is seen while it lasts.
    bool waitUntil(int pid, const QString &condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (watcher
                   .scalar(QStringLiteral("select count(*) from pg_stat_activity where pid = ? and ") +
                               condition,
                           {pid})
                   .toInt() == 0) {
            if (waited.elapsed() > 60000)
                return false;
            std::this_thread::yield();
        }
        return true;
    }
    /// Ends the session pid, as a server restart or a network failure does; answers once it has
    /// ended.
    void endSession(int pid)
    {
        Connection keeper; // the server's administrator
        ASSERT_TRUE(keeper.open(db->target(), systemTables()));
        ASSERT_TRUE(keeper.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
    }
    static int sessionOf(Connection &workstation)
    {
        return workstation.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    }
    /// Waits until the server counts no session beside c() (a closed one goes a moment later).
    void aloneOnTheDatabase()
    {
        QElapsedTimer waited;
        waited.start();
        while (otherConnectionCount(c()) > 0 && waited.elapsed() < 10000)
            std::this_thread::yield();
    }
    int times(const char *code)
    {
        return c()
            .scalar(QStringLiteral("select Times from Bookinfo where Code = ?"), {QString::fromLatin1(code)})
            .toInt();
    }

    std::unique_ptr<qj::test::TestDatabase> db;
    Connection other;   // another workstation
    Connection watcher; // waitUntil's, on a thread of the test's
};

} // namespace

TEST_F(Server, FailuresAreSortedIntoKindsWithTheStatementApart)
{
    struct Case {
        const char *name;
        std::function<void()> fail;
        DbErrorKind kind;
    };
    const Case cases[] = {
        {"missing table", [&] { c().exec(QStringLiteral("select * from NoSuchTable")); },
         DbErrorKind::MissingTable},
        {"missing column", [&] { c().exec(QStringLiteral("update Bookinfo set NoSuchColumn = 1")); },
         DbErrorKind::MissingTable},
        {"held by another workstation",
         [&] {
             other.beginTransaction();
             other.exec(QStringLiteral("update Bookinfo set Name = Name where Code = 'B1'"));
             c().setBusyTimeout(50);
             c().exec(QStringLiteral("update Bookinfo set Name = 'x' where Code = 'B1'"));
         },
         DbErrorKind::Locked},
        {"given up by the server",
         [&] { c().exec(QStringLiteral("do $$ begin raise exception using errcode = '40P01'; end $$")); },
         DbErrorKind::Conflict},
    };
    for (const Case &test : cases) {
        try {
            test.fail();
            ADD_FAILURE() << test.name << ": no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), test.kind) << test.name << ": " << e.logText().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("Bookinfo set"))) << test.name;
            EXPECT_FALSE(e.sql().isEmpty()) << test.name;
        }
        other.rollback();
        c().setBusyTimeout(3000);
    }
}

TEST_F(Server, AWriteWaitsForAnotherWorkstationsShortRowLock)
{
    const int writer = c().scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    std::latch held(1);
    bool seenWaiting = false;
    std::thread desk([&] {
        other.beginTransaction();
        other.exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = 'B1'"));
        held.count_down();
        // The lock is let go once the write is seen waiting for it.
        seenWaiting = waitUntil(writer, QStringLiteral("wait_event_type = 'Lock'"));
        other.commit();
    });
    held.wait();
    EXPECT_EQ(c().exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = 'B1'")), 1);
    desk.join();
    EXPECT_TRUE(seenWaiting) << "the write did not wait for the lock";
    EXPECT_EQ(times("B1"), 2) << "neither increment is lost";
}

// Two workstations change the same two rows in opposite orders: the server breaks the deadlock
// by giving one transaction up; that batch runs again after the other and both are stored.
TEST_F(Server, ABatchGivenUpInADeadlockRunsOnceMoreAndBothAreStored)
{
    std::atomic<int> runs{0};
    std::latch bothHoldTheirFirstRow(2);
    auto batch = [&](Connection &on, const char *first, const char *second) {
        return [&, first, second] {
            const bool firstRun = ++runs <= 2;
            on.exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?"),
                    {QString::fromLatin1(first)});
            if (firstRun)
                bothHoldTheirFirstRow.arrive_and_wait();
            on.exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?"),
                    {QString::fromLatin1(second)});
        };
    };
    std::exception_ptr otherFailed;
    std::thread desk([&] {
        try {
            runInTransaction(other, batch(other, "B2", "B1"));
        } catch (...) {
            otherFailed = std::current_exception();
        }
    });
    EXPECT_NO_THROW(runInTransaction(c(), batch(c(), "B1", "B2")));
    desk.join();
    EXPECT_FALSE(otherFailed);
    EXPECT_EQ(runs.load(), 3) << "exactly one batch ran twice";
    EXPECT_EQ(times("B1"), 2);
    EXPECT_EQ(times("B2"), 2);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_FALSE(other.inTransaction());
}

TEST_F(Server, ABatchGivenUpTwiceFailsAndLeavesNothing)
{
    int runs = 0;
    try {
        runInTransaction(c(), [&] {
            ++runs;
            c().exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = 'B1'"));
            c().exec(QStringLiteral("do $$ begin raise exception using errcode = '40001'; end $$"));
        });
        ADD_FAILURE() << "the batch went through";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Conflict);
    }
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(times("B1"), 0);
    EXPECT_FALSE(c().inTransaction());
}

TEST_F(Server, AStatementThatFailsInsideATransactionSpoilsTheCommit)
{
    // The server refuses every later statement of such a transaction, and its COMMIT is a
    // rollback: it must not pass for a commit.
    c().beginTransaction();
    c().exec(QStringLiteral("update Bookinfo set Times = 5 where Code = 'B1'"));
    EXPECT_THROW(c().exec(QStringLiteral("insert into Bookinfo (Code) values ('b2')")), DbError);
    EXPECT_THROW(c().exec(QStringLiteral("update Bookinfo set Times = 6 where Code = 'B2'")), DbError);
    EXPECT_THROW(c().commit(), DbError);
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(times("B1"), 0);
}

TEST_F(Server, TheKeyOfAnInsertComesBackInAndOutOfTransactions)
{
    EXPECT_EQ(other.lastInsertId(), 0) << "nothing inserted on this connection yet";
    c().exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State) values ('B1', 'R1', '未还')"));
    const qint64 first = c().lastInsertId();
    EXPECT_GT(first, 0);
    EXPECT_EQ(c().scalar(QStringLiteral("select Code from Borrowinfo where Id = ?"), {first}).toString(),
              QStringLiteral("B1"));
    TransactionGuard t(c());
    c().exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State) values ('B2', 'R1', '未还')"));
    EXPECT_EQ(c().lastInsertId(), first + 1);
    t.commit();
    EXPECT_EQ(c().scalar(QStringLiteral("select count(*) from Borrowinfo")).toInt(), 2);
}

// A batch given up by the server runs again only after a short pause, random within bounds:
// run at once, it could meet the other desk's batch, still at work, in the same way again. The
// pause is recorded where it would be slept.
TEST_F(Server, ABatchGivenUpPausesBeforeItRunsAgain)
{
    QStringList events;
    std::vector<std::chrono::milliseconds> pauses;
    runInTransaction(
        c(),
        [&] {
            events << QStringLiteral("run");
            if (events.size() == 1)
                c().exec(QStringLiteral("do $$ begin raise exception using errcode = '40P01'; end $$"));
            c().exec(QStringLiteral("update Bookinfo set Times = Times + 1 where Code = 'B1'"));
        },
        [&](std::chrono::milliseconds pause) {
            events << QStringLiteral("pause");
            pauses.push_back(pause);
        });
    EXPECT_EQ(events, QStringList({"run", "pause", "run"}));
    ASSERT_EQ(pauses.size(), 1u);
    EXPECT_GE(pauses[0], kRetryPauseMin);
    EXPECT_LE(pauses[0], kRetryPauseMax);
    EXPECT_EQ(times("B1"), 1);
}

// A connection the server dropped (a restart, a network failure, a terminated session) is made
// again at its next use, with its prepared statements and settings: the statement that met the
// drop fails, the next one works. Inside a transaction the drop took the transaction's work:
// its later statements fail too, never run on a new session outside it, until it is rolled back.
TEST_F(Server, AConnectionTheServerDroppedIsMadeAgainAtItsNextUse)
{
    const QString update = QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?");
    c().setBusyTimeout(1234);
    c().exec(update, {QStringLiteral("B1")}); // prepared and kept in the cache
    auto dropSession = [&] {
        const int pid = c().scalar(QStringLiteral("select pg_backend_pid()")).toInt();
        // Answers once the session has ended.
        ASSERT_TRUE(other.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
    };
    auto expectNotConnected = [&](const std::function<void()> &use, const char *what) {
        try {
            use();
            ADD_FAILURE() << what << ": no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::NotConnected) << what << ": " << e.logText().toStdString();
        }
    };

    dropSession();
    expectNotConnected([&] { c().exec(update, {QStringLiteral("B1")}); }, "the statement that met the drop");
    EXPECT_EQ(c().exec(update, {QStringLiteral("B1")}), 1) << "the next one runs on a new session";
    EXPECT_EQ(c().scalar(QStringLiteral("show lock_timeout")).toString(), QStringLiteral("1234ms"));
    EXPECT_EQ(c().scalar(QStringLiteral("show work_mem")).toString(), QStringLiteral("64MB"));
    EXPECT_EQ(c().scalar(QStringLiteral("show enable_memoize")).toString(), QStringLiteral("off"));
    EXPECT_EQ(times("B1"), 2);

    c().beginTransaction();
    c().exec(update, {QStringLiteral("B2")});
    dropSession();
    expectNotConnected([&] { c().exec(update, {QStringLiteral("B2")}); }, "inside the transaction");
    expectNotConnected([&] { c().exec(update, {QStringLiteral("B2")}); }, "again inside the transaction");
    c().rollback();
    EXPECT_EQ(times("B2"), 0) << "nothing of the transaction is kept";
    runInTransaction(c(), [&] { c().exec(update, {QStringLiteral("B2")}); });
    EXPECT_EQ(times("B2"), 1);
}

// A connection that cannot be made again (the server still down) is no longer the drop it
// follows: the statement that met the drop says the connection was lost and that trying again
// connects anew, but each try while the server cannot be reached says so, and to try again once
// it is back; once it is, the next try works. The server goes away for this connection alone:
// it reaches the server through a link to the server's socket, taken away and put back.
TEST_F(Server, AReconnectThatCannotBeMadeSaysTheServerCannotBeReached)
{
    const QTemporaryDir door;
    const QString socket = QStringLiteral("/.s.PGSQL.5432");
    const QString link = door.path() + socket;
    ASSERT_TRUE(QFile::link(qEnvironmentVariable("KELPO_TEST_PGHOST") + socket, link));
    Connection c; // later settings of a connection string win: the host is the door
    ASSERT_TRUE(c.open(DatabaseTarget::postgres(db->target().server + QStringLiteral(" host=") + door.path()),
                       systemTables()));
    const QString update = QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?");
    c.exec(update, {QStringLiteral("B1")});
    auto toldAfter = [&](const char *what) {
        try {
            c.exec(update, {QStringLiteral("B1")});
            ADD_FAILURE() << what << ": no error";
        } catch (const DbError &e) {
            return qj::ui::dbErrorText(e);
        }
        return QString();
    };

    const int pid = c.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(other.scalar(QStringLiteral("select pg_terminate_backend(?, 10000)"), {pid}).toBool());
    EXPECT_EQ(toldAfter("the statement that met the drop"),
              QStringLiteral("与数据库的连接已断开，再试一次即会重新连接。"));
    for (const char *attempt : {"a try while the server is away", "another try"})
        EXPECT_EQ(toldAfter(attempt), QStringLiteral("无法连接数据库服务器，请在服务器恢复后再试。"))
            << attempt;

    ASSERT_TRUE(QFile::link(qEnvironmentVariable("KELPO_TEST_PGHOST") + socket, link));
    EXPECT_EQ(c.exec(update, {QStringLiteral("B1")}), 1) << "the server is back";
    EXPECT_EQ(times("B1"), 2);
}

// A server that stops answering without closing the connection (a hung server, a network that
// drops packets) ends the statement as a lost connection once it has been silent for the
// connection string's tcp_user_timeout (here 3 s; the program's own is 15 s), where the program
// froze for as long as TCP waits; the next statement runs on a new session. A connection made
// while the server is silent fails on its connect_timeout. Either ends while the server is still
// stopped, and says it was the limit; the stopped processes always go on at the end, the test
// passed or not (a hang is the test run's to catch).
TEST_F(Server, AServerThatFallsSilentIsALostConnectionWithinItsTimeouts)
{
    const QString target = db->target().server;
    Connection silent;
    ASSERT_TRUE(silent.open(DatabaseTarget::postgres(target + QStringLiteral(" tcp_user_timeout=3000")),
                            systemTables()));
    const int pid = silent.scalar(QStringLiteral("select pg_backend_pid()")).toInt();
    std::atomic<bool> stopped{false}, over{false}, resumed{false};
    std::thread stopper([&] {
        // The server process is stopped while it runs the statement, and goes on once the
        // statement has ended, or after a minute at the latest (a statement without a limit
        // would wait for it until then, and then get its answer).
        if (waitUntil(pid, QStringLiteral("state = 'active' and query like '%pg_sleep%'")))
            stopped = ::kill(pid, SIGSTOP) == 0;
        for (int i = 0; i < 600 && !over; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        resumed = true;
        ::kill(pid, SIGCONT);
    });
    const auto resume = qScopeGuard([&] {
        over = true;
        stopper.join();
    });
    try {
        silent.scalar(QStringLiteral("select pg_sleep(1.5)"));
        ADD_FAILURE() << "the statement ended without an error";
    } catch (const DbError &e) {
        EXPECT_FALSE(resumed) << "the statement ended only once the server went on";
        EXPECT_EQ(e.kind(), DbErrorKind::NotConnected) << e.logText().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("3000")))
            << "its limit: " << e.logText().toStdString();
    }
    EXPECT_TRUE(stopped) << "the server process was not stopped during the statement";
    EXPECT_NE(silent.scalar(QStringLiteral("select pg_backend_pid()")).toInt(), pid) << "a new session";

    // The whole server silent: a new connection is given up after connect_timeout.
    QFile pidFile(qEnvironmentVariable("KELPO_TEST_PGHOST") + QStringLiteral("/data/postmaster.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const int postmaster = pidFile.readLine().trimmed().toInt();
    ASSERT_GT(postmaster, 0);
    ASSERT_EQ(::kill(postmaster, SIGSTOP), 0);
    const auto goOn = qScopeGuard([&] { ::kill(postmaster, SIGCONT); });
    Connection late;
    QString why;
    DbErrorKind kind = DbErrorKind::Other;
    EXPECT_FALSE(late.open(DatabaseTarget::postgres(target + QStringLiteral(" connect_timeout=2")),
                           systemTables(), &why, &kind));
    EXPECT_EQ(kind, DbErrorKind::Unreachable) << why.toStdString();
    EXPECT_TRUE(why.contains(QLatin1String("timeout expired"))) << "its limit: " << why.toStdString();
}

// Work that computes for longer than the answer limit raises it while it runs (raises nest: the
// usual limit is back when the outermost ends): a report up to the long answer limit, never less
// than the usual one, after which the server's silence is a lost connection; the server's own
// maintenance however long it takes. Without a raise the same wait is a lost connection.
TEST_F(Server, AStatementUnderARaisedAnswerLimitWaitsForItsAnswer)
{
    using Wait = Connection::AnswerWait;
    Connection c;
    ASSERT_TRUE(
        c.open(DatabaseTarget::postgres(db->target().server + QStringLiteral(" tcp_user_timeout=500")),
               systemTables()));
    auto answers = [&](const char *seconds) {
        try {
            c.scalar(QStringLiteral("select pg_sleep(%1)").arg(QLatin1String(seconds)));
            return true;
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbErrorKind::NotConnected) << e.logText().toStdString();
            return false;
        }
    };
    {
        const AnswerLimitRaised maintenance(c, Wait::Unlimited);
        {
            const AnswerLimitRaised inner(c, Wait::Unlimited);
        }
        EXPECT_TRUE(answers("1"));
    }
    c.setLongAnswerLimit(std::chrono::milliseconds(3000));
    {
        const AnswerLimitRaised report(c, Wait::Long);
        EXPECT_TRUE(answers("1")) << "past the usual limit, within the report's";
        c.setLongAnswerLimit(std::chrono::milliseconds(100));
        EXPECT_TRUE(answers("0.2")) << "never less than the usual limit";
        EXPECT_FALSE(answers("1")) << "past both";
    }
    EXPECT_FALSE(answers("1")) << "the usual limit is back after the raise";
}

// Asking a statement for its columns reads the prepared statement's description: the
// statement does not run until it is stepped.
TEST_F(Server, AStatementsColumnsAreKnownBeforeItRuns)
{
    {
        Statement st(c(), QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ? returning "
                                         "Code, Times, Times * 2 as Twice"));
        st.bind({QStringLiteral("B1")});
        ASSERT_EQ(st.columnCount(), 3);
        EXPECT_EQ(st.columnName(0), QStringLiteral("Code"));
        EXPECT_EQ(st.declaredType(0), QStringLiteral("VARCHAR(30)"));
        EXPECT_EQ(st.columnName(2), QStringLiteral("Twice"));
        EXPECT_TRUE(st.declaredType(2).isEmpty());
    }
    EXPECT_EQ(times("B1"), 0) << "asking ran the statement";
    Query q(c());
    q.open(QStringLiteral("select Code, Times from Bookinfo where Code = ?"), {QStringLiteral("B2")});
    EXPECT_EQ(q.fieldByName(QStringLiteral("Code")).asString(), QStringLiteral("B2"));
}

// A run given up before its end (a find in a long sorted list that found its row early) stops
// the server's work: outside a transaction the server is asked to stop making rows nobody will
// read; inside one a cancel would fail the transaction, so the rest is read and thrown away.
// Either way the connection goes on as before. The sequence counts the rows the server made.
TEST_F(Server, ARunGivenUpEarlyStopsTheServerOutsideATransactionOnly)
{
    c().exec(QStringLiteral("create sequence made_rows"));
    const QString rows = QStringLiteral("select g, nextval('made_rows') from generate_series(1, ?) g");
    const auto made = [&] {
        return c().scalar(QStringLiteral("select last_value from made_rows")).toLongLong();
    };
    {
        Statement st(c(), rows);
        st.bind({1000000});
        st.streamRows();
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.value(0).toInt(), 1);
    }
    EXPECT_LT(made(), 1000000) << "every row was made and sent after the run was given up";
    EXPECT_EQ(times("B1"), 0);

    const qint64 before = made();
    {
        TransactionGuard guard(c());
        {
            Statement st(c(), rows);
            st.bind({20000});
            st.streamRows();
            ASSERT_TRUE(st.step());
        }
        c().exec(QStringLiteral("update Bookinfo set Times = 7 where Code = 'B1'"));
        guard.commit();
    }
    EXPECT_EQ(made(), before + 20000);
    EXPECT_EQ(times("B1"), 7);
}

// A workstation whose session the server ended (a restart, a network failure) is no longer
// counted by a restore's guard. When the database was restored meanwhile, the rows its windows
// hold were read from the data before: connecting anew it is refused, for reads, writes and
// transactions alike and after any further drop, until it is opened anew (the program started
// again). The workstation that restored reconnects after a drop as ever.
TEST_F(Server, AWorkstationAwayDuringARestoreIsRefusedUntilItIsOpenedAnew)
{
    const QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("Bck.QJB"));
    backupDatabase(c(), backup);
    const QString update = QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?");
    EXPECT_EQ(other.exec(update, {QStringLiteral("B1")}), 1); // the data the workstation knows
    const int away = sessionOf(other);
    endSession(away);
    watcher.close();
    aloneOnTheDatabase();
    restoreDatabase(c(), backup, dir.filePath(QStringLiteral("DBtmp.mdb")));
    ASSERT_EQ(times("B1"), 0);

    auto kindOf = [](const std::function<void()> &use) -> std::optional<DbErrorKind> {
        try {
            use();
        } catch (const DbError &e) {
            return e.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kindOf([&] { other.exec(update, {QStringLiteral("B1")}); }), DbErrorKind::NotConnected)
        << "the statement that met the drop";
    const std::pair<const char *, std::function<void()>> uses[] = {
        {"a write", [&] { other.exec(update, {QStringLiteral("B1")}); }},
        {"a read", [&] { other.scalar(QStringLiteral("select Times from Bookinfo where Code = 'B2'")); }},
        {"a transaction",
         [&] { runInTransaction(other, [&] { other.exec(update, {QStringLiteral("B2")}); }); }},
        {"the tables", [&] { other.tableNames(); }},
    };
    for (const auto &[what, use] : uses)
        EXPECT_EQ(kindOf(use), DbErrorKind::Restored) << what;
    // Nor after another drop of the session it connected anew with.
    const int again =
        c().scalar(QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                                  "and pid <> pg_backend_pid() and backend_type = 'client backend'"))
            .toInt();
    ASSERT_GT(again, 0);
    ASSERT_NE(again, away);
    endSession(again);
    EXPECT_EQ(kindOf([&] { other.exec(update, {QStringLiteral("B1")}); }), DbErrorKind::Restored);
    EXPECT_EQ(times("B1"), 0);
    EXPECT_EQ(times("B2"), 0);

    endSession(sessionOf(c()));
    EXPECT_EQ(kindOf([&] { c().exec(update, {QStringLiteral("B1")}); }), DbErrorKind::NotConnected);
    EXPECT_EQ(c().exec(update, {QStringLiteral("B1")}), 1) << "its own restore does not refuse it";

    ASSERT_TRUE(other.open(db->target(), systemTables()));
    EXPECT_EQ(other.exec(update, {QStringLiteral("B2")}), 1) << "opened anew";
    EXPECT_EQ(times("B2"), 1);
}

// A restore takes the server's data from under every session: refused while another is
// connected, even when the window's own count saw none (one started meanwhile); nothing changes,
// and that workstation, dropped later, reconnects as ever. Once it has gone, the backup (made
// before the database had its restore mark, which is no table of the library's) is restored.
TEST_F(Server, ARestoreIsRefusedWhileAnotherSessionIsConnected)
{
    const QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("Bck.QJB"));
    backupDatabase(c(), backup);
    const QString update = QStringLiteral("update Bookinfo set Times = Times + 1 where Code = ?");
    c().exec(update, {QStringLiteral("B1")});
    watcher.close();
    try {
        restoreDatabase(c(), backup, dir.filePath(QStringLiteral("DBtmp.mdb")));
        ADD_FAILURE() << "restored under another workstation";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("另有1个工作站"))) << e.logText().toStdString();
    }
    EXPECT_EQ(times("B1"), 1);
    endSession(sessionOf(other));
    EXPECT_THROW(other.exec(update, {QStringLiteral("B1")}), DbError);
    EXPECT_EQ(other.exec(update, {QStringLiteral("B1")}), 1);
    EXPECT_EQ(times("B1"), 2);

    other.close();
    aloneOnTheDatabase();
    restoreDatabase(c(), backup, dir.filePath(QStringLiteral("DBtmp.mdb")));
    EXPECT_EQ(times("B1"), 0);
    EXPECT_EQ(dataTableNames(c()).filter(QStringLiteral("qj_"), Qt::CaseInsensitive), QStringList());
}

// While a restore runs it holds the restore mark, which every connection reads as it starts: a
// workstation started meanwhile waits for it, and gives up as at any lock held too long, rather
// than reading the data about to be replaced. (The restore is stood for by its lock alone.)
TEST_F(Server, AWorkstationStartingWhileARestoreRunsWaitsForIt)
{
    const QTemporaryDir dir;
    const QString backup = dir.filePath(QStringLiteral("Bck.QJB"));
    backupDatabase(c(), backup);
    other.close();
    watcher.close();
    aloneOnTheDatabase();
    restoreDatabase(c(), backup, dir.filePath(QStringLiteral("DBtmp.mdb")));

    c().beginTransaction();
    c().execScript(QStringLiteral("lock table qj_restore_mark in access exclusive mode"));
    Connection starting;
    starting.setBusyTimeout(100);
    QString why;
    DbErrorKind kind = DbErrorKind::Other;
    EXPECT_FALSE(starting.open(db->target(), systemTables(), &why, &kind));
    EXPECT_EQ(kind, DbErrorKind::Locked) << why.toStdString();
    c().rollback();
    ASSERT_TRUE(starting.open(db->target(), systemTables(), &why)) << why.toStdString();
    EXPECT_EQ(times("B1"), 0);
}
