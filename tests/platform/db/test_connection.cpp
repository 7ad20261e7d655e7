// The connection's own duties: Yes/No values stored as 0/1, a closed connection reopened by a
// transaction, errors sorted by kind, and writes that wait for another workstation's lock.
#include "platform/db/PageCheck.h"
#include "platform/db/Query.h"
#include "tests/support/FaultyVfs.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <thread>
#include <utility>

using namespace qj::db;

namespace {

int countWhere(Connection &c, const QString &sql) { return c.scalar(sql).toInt(); }

// The Yes/No columns of a few rows as an older or imported database holds them: -1 (and text)
// for true, beside 0, 1 and NULL.
struct StoredYesNo {
    const char *code;
    QVariant stored;
    QVariant expected; // null: stays NULL
};

const StoredYesNo kStored[] = {
    {"B1", -1, 1},
    {"B2", 0, 0},
    {"B3", 1, 1},
    {"B4", QVariant(), QVariant()},
    {"B5", QStringLiteral("True"), 1},
    {"B6", QStringLiteral("False"), 0},
    {"B7", 2, 1},
};

void writeRawRows(Connection &c, bool withText = true)
{
    // Bound as raw values, the way an SQL copy from another file would bring them.
    for (const StoredYesNo &row : kStored)
        if (withText || row.stored.typeId() != QMetaType::QString)
            c.exec(QStringLiteral(
                       "insert into Borrowinfo (Code, Rcode, State, IsPay) values (?, 'R1', '已还', ?)"),
                   {QString::fromLatin1(row.code), row.stored});
    c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('Old', 0, ?)"), {-1});
    c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('Old', 1, ?)"), {0});
}

void expectNormalised(Connection &c)
{
    for (const StoredYesNo &row : kStored) {
        const QVariant v = c.scalar(QStringLiteral("select IsPay from Borrowinfo where Code = ?"),
                                    {QString::fromLatin1(row.code)});
        if (row.expected.isNull())
            EXPECT_TRUE(v.isNull()) << row.code;
        else
            EXPECT_EQ(v, QVariant(qlonglong(row.expected.toInt()))) << row.code;
    }
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Borrowinfo where IsPay = true")), 4);
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Borrowinfo where IsPay = false")), 2);
    EXPECT_EQ(countWhere(c, QStringLiteral(
                                "select count(*) from UserModule where UseCode = 'Old' and IfCheck = true")),
              1);
}

} // namespace

TEST(YesNo, RowsCopiedInSqlMatchTrueConditionsOnceTheTableIsNormalised)
{
    SKIP_ON_SERVER("a boolean column holds nothing but true and false");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    writeRawRows(c);
    ASSERT_EQ(countWhere(c, QStringLiteral("select count(*) from Borrowinfo where IsPay = true")), 1)
        << "before: only the row holding 1 matches";

    EXPECT_EQ(c.normaliseYesNo(QStringLiteral("Borrowinfo")), 4);
    EXPECT_EQ(c.normaliseYesNo(QStringLiteral("UserModule")), 1);
    expectNormalised(c);
    EXPECT_EQ(c.normaliseYesNo(), 0) << "a second pass finds nothing left to change";
}

TEST(YesNo, AWholeDatabaseIsNormalisedInOnePass)
{
    SKIP_ON_SERVER("a boolean column holds nothing but true and false");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    writeRawRows(c);
    EXPECT_EQ(c.normaliseYesNo(), 5);
    expectNormalised(c);
}

TEST(YesNo, RowsCopiedThroughTypedFieldsAreWrittenAsZeroAndOne)
{
    SKIP_ON_SERVER("a boolean column holds nothing but true and false");
    // An older database's rows, read through the layer and appended to a new database field
    // by field (the data upgrade's way).
    qj::test::TestDatabase old(false), fresh(false);
    writeRawRows(old.connection(), false);
    Query source(old.connection()), target(fresh.connection());
    source.open(QStringLiteral("select * from Borrowinfo"));
    target.open(QStringLiteral("select * from Borrowinfo"));
    target.setUpdateTable(QStringLiteral("Borrowinfo"), {QStringLiteral("Id")});
    for (source.first(); !source.eof(); source.next()) {
        target.append();
        for (int f = 0; f < source.fieldCount(); ++f)
            if (source.field(f).name().compare(QLatin1String("Id"), Qt::CaseInsensitive) != 0)
                target.fieldByName(source.field(f).name()).setValue(source.field(f).value());
        target.post();
    }
    Connection &c = fresh.connection();
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Borrowinfo where IsPay = true")), 3);
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Borrowinfo where IsPay not in (0, 1)")), 0);
}

TEST(YesNo, EveryWayOfWritingAValueStoresZeroOrOne)
{
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    // A bound bool.
    c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('A', 0, ?)"), {true});
    c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('A', 1, ?)"), {false});
    // A dataset's Yes/No field set from what an import hands over.
    Query q(c);
    q.open(QStringLiteral("select * from UserModule where UseCode = 'B'"));
    q.setUpdateTable(QStringLiteral("UserModule"), {QStringLiteral("UseCode"), QStringLiteral("ModuleId")});
    const QVariant given[] = {-1, QStringLiteral("-1"), QStringLiteral("True"), 0, QStringLiteral("0")};
    int id = 0;
    for (const QVariant &v : given) {
        q.append();
        q.fieldByName(QStringLiteral("UseCode")).setValue(QStringLiteral("B"));
        q.fieldByName(QStringLiteral("ModuleId")).setValue(id++);
        q.fieldByName(QStringLiteral("IfCheck")).setValue(v);
        q.post();
    }
    // A stored -1 or text would match neither condition.
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from UserModule where IfCheck = true")), 4);
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from UserModule where IfCheck = false")), 3);
}

TEST(Transactions, AClosedConnectionIsReopenedOnTheFileItHadOpen)
{
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    c.close();
    ASSERT_FALSE(c.isOpen());
    {
        TransactionGuard t(c);
        c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('B1', '书')"));
        t.commit();
    }
    EXPECT_TRUE(c.isOpen());
    EXPECT_EQ(c.target(), db.target());
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Bookinfo where Code = 'B1'")), 1);

    Connection never;
    try {
        never.beginTransaction();
        FAIL() << "a connection that never opened has nothing to reopen";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::NotConnected);
    }
}

TEST(Transactions, AReopenThatFailsSaysWhyAndTriesAgainNextTime)
{
    SKIP_ON_SERVER("a moved file");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    c.close();
    const QString moved = db.databasePath() + QStringLiteral(".away");
    ASSERT_TRUE(QFile::rename(db.databasePath(), moved));
    try {
        c.beginTransaction();
        FAIL() << "the file is gone";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::NotFound);
    }
    ASSERT_TRUE(QFile::rename(moved, db.databasePath()));
    EXPECT_NO_THROW({
        c.beginTransaction();
        c.rollback();
    });
}

TEST(DbErrors, EngineFailuresAreSortedIntoKindsWithTheStatementApart)
{
    SKIP_ON_SERVER("the file engine's codes; the server's are in test_server");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    struct Case {
        const char *name;
        std::function<void()> fail;
        DbErrorKind kind;
    };
    sqlite3 *holder = nullptr;
    const Case cases[] = {
        {"missing table", [&] { c.exec(QStringLiteral("select * from NoSuchTable")); },
         DbErrorKind::MissingTable},
        {"missing column", [&] { c.exec(QStringLiteral("update Bookinfo set NoSuchColumn = 1")); },
         DbErrorKind::MissingTable},
        {"locked",
         [&] {
             sqlite3_open(db.databasePath().toUtf8().constData(), &holder);
             sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr);
             c.setBusyTimeout(50);
             c.exec(QStringLiteral("update Bookinfo set Name = 'x'"));
         },
         DbErrorKind::Locked},
        {"read-only",
         [&] {
             c.execScript(QStringLiteral("PRAGMA query_only = 1"));
             c.exec(QStringLiteral("update Bookinfo set Name = 'x'"));
         },
         DbErrorKind::ReadOnly},
        {"disk full",
         [&] {
             c.execScript(QStringLiteral("PRAGMA max_page_count = 1"));
             c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('B1', ?)"),
                    {QString(20000, QLatin1Char('x'))});
         },
         DbErrorKind::DiskFull},
    };
    for (const Case &test : cases) {
        try {
            test.fail();
            ADD_FAILURE() << test.name << ": no error";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), test.kind) << test.name << ": " << e.logText().toStdString();
            EXPECT_FALSE(e.message().contains(QLatin1String("Bookinfo set"))) << test.name;
            EXPECT_FALSE(e.sql().isEmpty()) << test.name;
            EXPECT_TRUE(e.logText().contains(e.sql())) << test.name;
        }
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
            holder = nullptr;
        }
        c.execScript(QStringLiteral("PRAGMA query_only = 0; PRAGMA max_page_count = 1073741823"));
        c.setBusyTimeout(3000);
    }
}

TEST(DbErrors, ADamagedTableIsCorrupt)
{
    SKIP_ON_SERVER("a damaged file");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    const qint64 root =
        c.scalar(QStringLiteral("select rootpage from sqlite_master where name = 'Bookinfo'")).toLongLong();
    const qint64 pageSize = c.scalar(QStringLiteral("PRAGMA page_size")).toLongLong();
    c.close();
    QFile f(db.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek((root - 1) * pageSize);
    f.write(QByteArray(int(pageSize), '\x5a'));
    f.close();

    // The table list is whole, but the quick check of a read-write open finds the damaged page.
    QString why;
    DbErrorKind kind = DbErrorKind::Other;
    EXPECT_FALSE(c.open(db.databasePath(), systemTables(), &why, &kind));
    EXPECT_EQ(kind, DbErrorKind::Corrupt) << why.toStdString();
    // Opened read-only (as a file being checked is), reading the damaged table fails.
    ASSERT_TRUE(c.open(db.databasePath(), systemTables(), nullptr, nullptr, Connection::OpenMode::ReadOnly));
    try {
        c.exec(QStringLiteral("select * from Bookinfo"));
        ADD_FAILURE() << "the damaged table was read";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbErrorKind::Corrupt) << e.logText().toStdString();
    }
}

// The page check's clock on a disk whose every read takes the same time: the time passes as the
// disk is read, and the budget is spent when the reads have taken it.
class DiskClock : public PageCheckWatch {
public:
    DiskClock(qj::test::FaultyVfs &disk, std::chrono::milliseconds perRead)
        : m_disk(disk)
    {
        m_disk.setOnRead([this, perRead] { pass(perRead); });
        setPageCheckWatch(this);
    }
    ~DiskClock() override
    {
        setPageCheckWatch(nullptr);
        m_disk.setOnRead({});
    }
    void start(std::chrono::milliseconds budget, std::function<void()> spent) override
    {
        m_budget = budget;
        m_spent = std::move(spent);
        m_now = std::chrono::milliseconds(0);
        m_readsAtStart = m_disk.reads();
    }
    void stop() override
    {
        m_spent = nullptr;
        m_readsAtStop = m_disk.reads();
    }
    std::chrono::milliseconds budget() const { return m_budget; }
    /// The reads of the disk from the start of the check to its end.
    int readsOfTheCheck() const { return m_readsAtStop - m_readsAtStart; }

private:
    void pass(std::chrono::milliseconds time)
    {
        if (!m_spent)
            return;
        m_now += time;
        if (m_now >= m_budget)
            std::exchange(m_spent, nullptr)();
    }
    qj::test::FaultyVfs &m_disk;
    std::chrono::milliseconds m_budget{-1};
    std::chrono::milliseconds m_now{0};
    std::function<void()> m_spent;
    int m_readsAtStart = -1;
    int m_readsAtStop = -1;
};

// The page check at the start has a time budget: on a file too large (or a disk too slow) to
// check in it, the program starts once the budget is spent instead of after the whole file. The
// check runs on a clock that the disk's reads move on: on a fast disk it reads every page, on a
// slow one no more than the budget pays for, and the file opens either way.
TEST(ConnectionOpen, ThePageCheckAtTheStartKeepsToItsTimeOnASlowDisk)
{
    SKIP_ON_SERVER("the file's page check");
    qj::test::TestDatabase db;
    const int pages = countWhere(db.connection(), QStringLiteral("PRAGMA page_count"));
    qj::test::FaultyVfs disk;
    using std::chrono::milliseconds;
    const milliseconds slowRead(250);
    const int affordable = int(kPageCheckBudget / slowRead);
    ASSERT_GT(pages, 10 * affordable) << "the file is too small to show the budget";
    struct Case {
        const char *disk;
        milliseconds perRead;
    };
    for (const Case &k : {Case{"fast", milliseconds(0)}, Case{"slow", slowRead}}) {
        const DiskClock clock(disk, k.perRead);
        const int readsBefore = disk.reads();
        Connection c;
        QString why;
        EXPECT_TRUE(c.open(db.databasePath(), systemTables(), &why)) << k.disk << ": " << why.toStdString();
        EXPECT_EQ(clock.budget(), kPageCheckBudget) << k.disk;
        if (k.perRead == milliseconds(0))
            EXPECT_GE(disk.reads() - readsBefore, pages) << "a fast disk: every page is checked";
        else
            EXPECT_LE(clock.readsOfTheCheck(), affordable + 1)
                << "a slow disk: the reads the budget pays for, and the one that spends it";
    }
}

TEST(ConnectionOpen, NamesTheReasonOfEveryRefusal)
{
    SKIP_ON_SERVER("files; the server's refusals are in test_dmdata");
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("text.dat"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(2048, 't'));
    f.close();
    const QString foreign = dir.filePath(QStringLiteral("other.dat"));
    sqlite3 *raw = nullptr;
    sqlite3_open(foreign.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "create table t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    qj::test::TestDatabase held(false);
    sqlite3 *holder = nullptr;
    sqlite3_open(held.databasePath().toUtf8().constData(), &holder);
    sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);

    const std::tuple<const char *, QString, DbErrorKind> cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.dat")), DbErrorKind::NotFound},
        {"a folder", dir.path(), DbErrorKind::NotOurs},
        {"text", text, DbErrorKind::NotOurs},
        {"another program's database", foreign, DbErrorKind::NotOurs},
        {"held by another process", held.databasePath(), DbErrorKind::Locked},
    };
    for (const auto &[name, path, expected] : cases) {
        Connection c;
        c.setBusyTimeout(50);
        QString why;
        DbErrorKind kind = DbErrorKind::Other;
        EXPECT_FALSE(c.open(path, systemTables(), &why, &kind)) << name;
        EXPECT_EQ(kind, expected) << name << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(path)) << name;
        EXPECT_TRUE(c.path().isEmpty()) << name;
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
}

// Opening a database as this system's names the tables that make it one: an open without them
// does not compile, so no program can forget them.
template <class C>
constexpr bool opensWithoutTables = requires(C &c, const DatabaseTarget &t, const QString &path)
{
    c.open(t);
}
|| requires(C &c, const QString &path) { c.open(path); };
static_assert(!opensWithoutTables<Connection>);

// The program names the tables that make a database its own with each open; the layer asks for
// each of them, in whatever letter case they are named, on both engines, and a connection closed
// and opened again by a transaction asks for the same.
TEST(ConnectionOpen, ADatabaseIsThisSystemsByTheTablesItIsOpenedWith)
{
    qj::test::TestDatabase db(false);
    const QStringList program = systemTables();
    const std::tuple<const char *, QStringList, QString> cases[] = {
        // name, tables named, the refusal's reason (empty: opens)
        {"the program's tables", program, {}},
        {"in another letter case", {"SYSTEMUSER", "bookinfo", "BorrowInfo"}, {}},
        {"one the database lacks", program + QStringList{"NoSuchTable"},
         QStringLiteral("不是本系统的数据库")},
        {"none named", {}, QStringLiteral("未指定本系统的数据表")},
    };
    for (const auto &[name, tables, refusal] : cases) {
        Connection c;
        QString why;
        DbErrorKind kind = DbErrorKind::Other;
        EXPECT_EQ(c.open(db.target(), tables, &why, &kind), refusal.isEmpty())
            << name << ": " << why.toStdString();
        if (!refusal.isEmpty()) {
            EXPECT_EQ(kind, DbErrorKind::NotOurs) << name;
            EXPECT_TRUE(why.startsWith(refusal)) << name << ": " << why.toStdString();
            continue;
        }
        EXPECT_EQ(c.systemTables(), tables) << name;
        c.close();
        EXPECT_NO_THROW({ TransactionGuard reopened(c); }) << name;
        EXPECT_EQ(c.systemTables(), tables) << name;
    }
}

TEST(ConnectionOpen, TheWriteCheckLeavesNoTraceInTheFile)
{
    SKIP_ON_SERVER("the file's write check");
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    EXPECT_EQ(
        countWhere(c, QStringLiteral("select count(*) from sqlite_master where name = 'qj_write_check'")), 0);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_NO_THROW(c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('B1', '书')")));
}

namespace {

// The file engine sleeps between its tries on a held lock through its file-system layer: a
// layer that counts those sleeps shows a write waiting for the lock.
std::atomic<int> g_lockSleeps{0};
int (*g_sleep)(sqlite3_vfs *, int) = nullptr;

int countedSleep(sqlite3_vfs *vfs, int microseconds)
{
    ++g_lockSleeps;
    return g_sleep(vfs, microseconds);
}

class CountedSleeps {
public:
    CountedSleeps()
    {
        sqlite3_vfs *base = sqlite3_vfs_find(nullptr);
        m_vfs = *base;
        m_vfs.zName = "qj_counted_sleeps";
        g_sleep = base->xSleep;
        m_vfs.xSleep = countedSleep;
        sqlite3_vfs_register(&m_vfs, 1); // the default for every database opened from now on
    }
    ~CountedSleeps() { sqlite3_vfs_unregister(&m_vfs); }

private:
    sqlite3_vfs m_vfs;
};

} // namespace

// Every write, in a transaction or not, waits for a lock another workstation holds as long as
// the busy time allows, instead of failing at once.
TEST(Locks, EveryKindOfWriteWaitsForAnotherWorkstationsShortLock)
{
    SKIP_ON_SERVER("the file lock; the server's row locks are in test_server");
    CountedSleeps sleeps;
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    const QString path = db.databasePath();
    struct Case {
        const char *name;
        std::function<void()> write;
    };
    int n = 0;
    const Case cases[] = {
        {"a statement",
         [&] { c.exec(QStringLiteral("insert into Bookinfo (Code) values (?)"), {QString::number(++n)}); }},
        {"a dataset post",
         [&] {
             Query q(c);
             q.open(QStringLiteral("select * from ReaderType where Code = 'none'"));
             q.setUpdateTable(QStringLiteral("ReaderType"), {QStringLiteral("Code")});
             q.append();
             q.fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("T%1").arg(++n));
             q.post();
         }},
        {"a transaction",
         [&] {
             TransactionGuard t(c);
             c.exec(QStringLiteral("insert into Bookinfo (Code) values (?)"), {QString::number(++n)});
             t.commit();
         }},
    };
    for (const Case &test : cases) {
        std::atomic<bool> locked{false};
        bool seenWaiting = false;
        std::thread other([&] {
            sqlite3 *h = nullptr;
            sqlite3_open(path.toUtf8().constData(), &h);
            sqlite3_exec(h, "BEGIN IMMEDIATE; insert into Bookinfo (Code) values ('held');", nullptr, nullptr,
                         nullptr);
            g_lockSleeps = 0;
            locked = true;
            // The lock is let go once the write is seen waiting for it.
            QElapsedTimer waited;
            waited.start();
            while (g_lockSleeps == 0 && waited.elapsed() < 10000)
                std::this_thread::yield();
            seenWaiting = g_lockSleeps > 0;
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        });
        while (!locked)
            std::this_thread::yield();
        EXPECT_NO_THROW(test.write()) << test.name;
        other.join();
        EXPECT_TRUE(seenWaiting) << test.name << " did not wait for the lock";
    }
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from Bookinfo")), 2);
    EXPECT_EQ(countWhere(c, QStringLiteral("select count(*) from ReaderType")), 1);
}
