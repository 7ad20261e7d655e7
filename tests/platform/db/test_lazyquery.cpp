// The lazily read list query: an open reads one chunk and no count, the count is learnt when
// asked for or from the last chunk, records come in as they are read (in any order) and always in
// the statement's order, a sort gives Dataset::sortBy's order, and no read stays open between
// chunks.
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace qj::db;

namespace {

class LazyList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // 300 copies; titles in an order where GBK and Unicode disagree, some empty, some NULL.
        const QStringList titles{QStringLiteral("中国历史"),
                                 QStringLiteral("阿Q正传"),
                                 QStringLiteral("八月"),
                                 QStringLiteral("张三"),
                                 QStringLiteral("abc"),
                                 QStringLiteral("ABC"),
                                 QString(),
                                 QStringLiteral("")};
        c.exec(QStringLiteral("begin"));
        for (int i = 0; i < 300; ++i) {
            const QString title = titles[i % titles.size()];
            c.exec(QStringLiteral("insert into Bookinfo(Code,Name,BookPrice) values(?,?,?)"),
                   {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')),
                    title.isNull() ? QVariant() : QVariant(title),
                    i % 7 == 0 ? QVariant() : QVariant((i * 37) % 50 + 0.5)});
        }
        c.exec(QStringLiteral("commit"));
    }

    QStringList codes(Dataset &d)
    {
        QStringList list;
        for (int r = 0; r < d.recordCount(); ++r)
            list << d.value(r, QStringLiteral("Code")).toString();
        return list;
    }

    qj::test::TestDatabase db{false};
    Connection &c = db.connection();
    const QString all = QStringLiteral("select * from Bookinfo order by Id");
};

TEST_F(LazyList, AnOpenReadsOneChunkAndRecordsComeInAsTheyAreRead)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    EXPECT_EQ(q.statementsRun(), 1); // the first chunk, no count
    EXPECT_FALSE(q.recordCountKnown());
    EXPECT_EQ(q.knownRecordCount(), 10);
    EXPECT_EQ(q.recordCount(), 300); // asking learns it, with one count
    EXPECT_TRUE(q.recordCountKnown());
    EXPECT_EQ(q.fetchedCount(), 10);
    EXPECT_EQ(q.statementsRun(), 2);
    EXPECT_EQ(q.value(0, QStringLiteral("Code")).toString(), QStringLiteral("B0000"));

    // Jumps read the block around the row only; the rows arrive in the statement's order
    // whatever order they are read in.
    EXPECT_EQ(q.value(299, QStringLiteral("Code")).toString(), QStringLiteral("B0299"));
    EXPECT_LT(q.fetchedCount(), 40);
    std::mt19937 rng(7);
    std::vector<int> rows(300);
    for (int i = 0; i < 300; ++i)
        rows[size_t(i)] = i;
    std::shuffle(rows.begin(), rows.end(), rng);
    for (int r : rows)
        EXPECT_EQ(q.value(r, QStringLiteral("Code")).toString(),
                  QStringLiteral("B%1").arg(r, 4, 10, QLatin1Char('0')));
    EXPECT_TRUE(q.allFetched());

    // A result that fits in the first chunk needs no count.
    LazyQuery few(c);
    few.setChunkSizes(10, 40);
    few.open(QStringLiteral("select * from Bookinfo where Code like ? order by Id"),
             {QStringLiteral("B029%")});
    EXPECT_EQ(few.recordCount(), 10);
    few.open(QStringLiteral("select * from Bookinfo where Code like ? order by Id"),
             {QStringLiteral("B000%")});
    EXPECT_EQ(few.recordCount(), 10);
    const int before = few.statementsRun();
    few.open(QStringLiteral("select * from Bookinfo where Code like ? order by Id"),
             {QStringLiteral("B001%")});
    EXPECT_EQ(few.recordCount(), 10);
    few.open(QStringLiteral("select * from Bookinfo where Code = ? order by Id"), {QStringLiteral("B0001")});
    EXPECT_EQ(few.recordCount(), 1);
    EXPECT_EQ(few.statementsRun(), before + 2 + 1);

    // Idle reading gets the same rows, and the count from its last chunk, short: no count runs.
    LazyQuery idle(c);
    idle.setChunkSizes(10, 40);
    idle.open(all);
    int chunks = 0;
    while (idle.fetchNextChunk()) {
        ++chunks;
        EXPECT_EQ(idle.knownRecordCount(), idle.fetchedCount());
    }
    EXPECT_GT(chunks, 3);
    EXPECT_TRUE(idle.recordCountKnown());
    EXPECT_EQ(idle.statementsRun(), chunks + 2); // the first chunk, the rest, none counted
    Query plain(c);
    plain.open(all);
    EXPECT_EQ(codes(idle), codes(plain));
}

/// Tells how often the dataset said that its records changed.
struct ChangeCounter : DatasetObserver {
    int changes = 0;
    void datasetEvent(Dataset &, DatasetEvent event) override
    {
        changes += event == DatasetEvent::DataChanged;
    }
    void datasetDestroyed(Dataset &) override {}
};

TEST_F(LazyList, TheRecordsKnownGrowAsTheyAreReadAndGoingPastThemLearnsTheCount)
{
    // Walking down past the records known, going to the last, sorting or asking for a value
    // past them: each learns the count first, with one count, and then sees every record.
    struct Case {
        const char *what;
        std::function<void(LazyQuery &)> step;
        int row; // where the cursor is after the step
    };
    const std::vector<Case> cases{
        {"next past the known",
         [](LazyQuery &q) {
             q.setRecNo(9);
             q.next();
         },
         10},
        {"last", [](LazyQuery &q) { q.last(); }, 299},
        {"a jump", [](LazyQuery &q) { q.setRecNo(250); }, 250},
        {"a value past the known", [](LazyQuery &q) { EXPECT_EQ(q.value(200, 0).isNull(), false); }, 0},
        {"a sort in memory", [](LazyQuery &q) { q.sortBy({QStringLiteral("Code")}); }, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        LazyQuery q(c);
        q.setChunkSizes(10, 40);
        q.open(all);
        ChangeCounter heard;
        q.addObserver(&heard);
        ASSERT_EQ(q.knownRecordCount(), 10);
        k.step(q);
        EXPECT_TRUE(q.recordCountKnown());
        EXPECT_EQ(q.knownRecordCount(), 300);
        EXPECT_EQ(q.recNo(), k.row);
        EXPECT_EQ(q.value(q.recNo(), QStringLiteral("Code")).toString(),
                  QStringLiteral("B%1").arg(k.row, 4, 10, QLatin1Char('0')));
        q.removeObserver(&heard);
    }

    // Idle chunks tell the grid each time the records known grow.
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    ChangeCounter heard;
    q.addObserver(&heard);
    q.fetchNextChunk();
    EXPECT_EQ(q.knownRecordCount(), 30);
    EXPECT_EQ(heard.changes, 1);
    EXPECT_FALSE(q.recordCountKnown());
    q.removeObserver(&heard);

    // The statement's own limit ends the records known there.
    LazyQuery capped(c);
    capped.setChunkSizes(10, 40);
    capped.open(all + QStringLiteral(" limit 25"));
    EXPECT_FALSE(capped.recordCountKnown());
    capped.fetchNextChunk();
    EXPECT_TRUE(capped.recordCountKnown());
    EXPECT_EQ(capped.recordCount(), 25);
    EXPECT_EQ(capped.statementsRun(), 2);
}

TEST_F(LazyList, ASortedListOrdersAsDatasetSortByAndItsFirstChunkComesFromTheDatabase)
{
    struct Case {
        const char *field;
        bool desc;
    };
    const Case cases[] = {{"Name", false}, {"Name", true}, {"BookPrice", false}, {"BookPrice", true}};
    for (const Case &k : cases) {
        const QString field = QString::fromLatin1(k.field);
        Query expected(c);
        expected.open(all);
        expected.sortBy({field}, {k.desc}); // stable: ties keep the Id order
        const QStringList want = codes(expected);

        for (bool byIdle : {false, true}) {
            LazyQuery q(c);
            q.setChunkSizes(10, 40);
            q.open(all);
            q.orderBy(field, k.desc, QStringLiteral("Id"));
            EXPECT_EQ(q.fetchedCount(), 10) << k.field;
            QStringList firstChunk;
            for (int r = 0; r < 10; ++r)
                firstChunk << q.value(r, QStringLiteral("Code")).toString();
            EXPECT_EQ(firstChunk, want.mid(0, 10)) << k.field << k.desc;
            if (byIdle)
                while (q.fetchNextChunk()) {
                }
            EXPECT_EQ(codes(q), want) << k.field << k.desc << byIdle;
            EXPECT_EQ(q.recNo(), 0);
        }
    }
}

TEST_F(LazyList, WithEveryRowInASortReadsNothingAgainAndReopeningKeepsTheOrder)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    while (q.fetchNextChunk()) {
    }
    const int statements = q.statementsRun();
    q.orderBy(QStringLiteral("Name"), true, QStringLiteral("Id"));
    EXPECT_EQ(q.statementsRun(), statements);
    const QStringList sorted = codes(q);
    q.reopen();
    EXPECT_EQ(codes(q), sorted);
    q.clearOrder();
    q.reopen();
    EXPECT_EQ(q.value(0, QStringLiteral("Code")).toString(), QStringLiteral("B0000"));
}

TEST_F(LazyList, TheStatementsOwnLimitCapsTheListAndItsSort)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(QStringLiteral("select * from Bookinfo where Code like ? order by Id limit 25"),
           {QStringLiteral("B%")});
    EXPECT_EQ(q.recordCount(), 25);
    while (q.fetchNextChunk()) {
    }
    EXPECT_EQ(q.value(24, QStringLiteral("Code")).toString(), QStringLiteral("B0024"));
    q.orderBy(QStringLiteral("Code"), true, QStringLiteral("Id"));
    EXPECT_EQ(q.recordCount(), 25);
    EXPECT_EQ(q.value(0, QStringLiteral("Code")).toString(), QStringLiteral("B0024"));
    // The chunks past the first pass over the sorted keys alone, the search's value bound for
    // each use of the statement.
    QStringList down;
    for (int r = 24; r >= 0; --r)
        down << QStringLiteral("B%1").arg(r, 4, 10, QLatin1Char('0'));
    EXPECT_EQ(codes(q), down);
    const QVariant sum = q.aggregate(QStringLiteral("count(*)"));
    EXPECT_EQ(sum.toInt(), 25);

    // The count goes up to the limit only; a limit above the rows found counts them all.
    q.open(QStringLiteral("select * from Bookinfo where Code like ? order by Id limit 500"),
           {QStringLiteral("B%")});
    EXPECT_EQ(q.recordCount(), 300);
}

TEST_F(LazyList, AnAggregateCoversEveryRowWithoutReadingThem)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(QStringLiteral("select * from Bookinfo where Name = ? order by Id"), {QStringLiteral("八月")});
    const int read = q.fetchedCount();
    Query plain(c);
    plain.open(QStringLiteral("select * from Bookinfo where Name = ? order by Id"), {QStringLiteral("八月")});
    double total = 0;
    for (int r = 0; r < plain.recordCount(); ++r)
        total += plain.value(r, QStringLiteral("BookPrice")).toDouble();
    EXPECT_DOUBLE_EQ(q.aggregate(QStringLiteral("sum(BookPrice)")).toDouble(), total);
    EXPECT_EQ(q.fetchedCount(), read);
}

TEST_F(LazyList, ASortedSearchGetsItsPageCountAndTotalsInOneStatement)
{
    const QString search = QStringLiteral("select * from Bookinfo where Code like ? order by Id");
    const auto expected = [&](const QString &pattern, QStringList *sorted, QVariant *total) {
        Query plain(c);
        plain.open(search, {pattern});
        plain.sortBy({QStringLiteral("Name")}, {false});
        *sorted = codes(plain);
        *total = c.scalar(QStringLiteral("select sum(BookPrice) from Bookinfo where Code like ?"), {pattern});
        return std::vector<FieldKind>{plain.field(0).kind(),
                                      plain.fieldByName(QStringLiteral("BookPrice")).kind()};
    };
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.setTotals({QStringLiteral("sum(BookPrice)")});
    q.open(all);
    q.orderBy(QStringLiteral("Name"), false, QStringLiteral("Id"));

    // Found while sorted: the first page, its count and its totals come together.
    struct Case {
        const char *codes;
        int found;
    };
    for (const Case &k : {Case{"B01%", 100}, Case{"B000%", 10}, Case{"B0%", 300}, Case{"none%", 0}}) {
        const QString pattern = QString::fromLatin1(k.codes);
        QStringList sorted;
        QVariant total;
        const std::vector<FieldKind> kinds = expected(pattern, &sorted, &total);
        const int before = q.statementsRun();
        q.open(search, {pattern});
        EXPECT_EQ(q.statementsRun() - before, 1) << k.codes;
        EXPECT_TRUE(q.recordCountKnown()) << k.codes;
        EXPECT_EQ(q.recordCount(), k.found) << k.codes;
        EXPECT_EQ(q.aggregate(QStringLiteral("sum(BookPrice)")), total) << k.codes;
        EXPECT_EQ(q.statementsRun() - before, 1) << k.codes;
        if (k.found > 0) {
            EXPECT_EQ(q.field(0).kind(), kinds[0]) << k.codes;
            EXPECT_EQ(q.fieldByName(QStringLiteral("BookPrice")).kind(), kinds[1]) << k.codes;
            EXPECT_EQ(q.fetchedCount(), std::min(k.found, 10)) << k.codes;
        }
        EXPECT_EQ(codes(q), sorted) << k.codes;
    }

    // More rows found than are kept for it: the page, the count and the totals by statements of
    // their own, the page the first of them all (the last inserted has the first title).
    c.exec(
        QStringLiteral("insert into Bookinfo(Code,Name,BookPrice) with recursive n(i) as "
                       "(select 1 union all select i+1 from n where i < 50010) "
                       "select 'X' || cast(i as varchar(10)), cast(70000 - i as varchar(10)), 1.5 from n"));
    q.open(search, {QStringLiteral("X%")});
    EXPECT_FALSE(q.recordCountKnown());
    EXPECT_EQ(q.value(0, QStringLiteral("Code")).toString(), QStringLiteral("X50010"));
    EXPECT_EQ(q.value(9, QStringLiteral("Code")).toString(), QStringLiteral("X50001"));
    EXPECT_EQ(q.recordCount(), 50010);
    EXPECT_DOUBLE_EQ(q.aggregate(QStringLiteral("sum(BookPrice)")).toDouble(), 75015.0);
}

TEST_F(LazyList, AnotherCopyCanSaveBetweenChunksAndRowsItDeletedShowEmpty)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    ASSERT_EQ(q.recordCount(), 300); // learnt before the other copy deletes
    // Another copy of the program on the same file, refusing to wait for a lock.
    Connection other;
    ASSERT_TRUE(other.open(db.target(), systemTables()));
    other.setBusyTimeout(0);
    {
        TransactionGuard save(other);
        other.exec(QStringLiteral("delete from Bookinfo where Id > 280"));
        save.commit();
    }
    EXPECT_EQ(q.value(5, QStringLiteral("Code")).toString(), QStringLiteral("B0005"));
    EXPECT_EQ(q.value(150, QStringLiteral("Code")).toString(), QStringLiteral("B0150"));
    {
        TransactionGuard save(other);
        other.exec(QStringLiteral("update Bookinfo set Writer='x' where Id=1"));
        save.commit();
    }
    EXPECT_TRUE(q.value(290, QStringLiteral("Code")).isNull());
    EXPECT_EQ(q.recordCount(), 300);
    EXPECT_EQ(q.readFailure(), nullptr);
}

/// Counts the failed reads the dataset told.
struct FailureCounter : DatasetObserver {
    int failures = 0;
    void datasetEvent(Dataset &, DatasetEvent event) override
    {
        failures += event == DatasetEvent::ReadFailed;
    }
    void datasetDestroyed(Dataset &) override {}
};

class LongLazyList : public LazyList {
protected:
    void SetUp() override
    {
        LazyList::SetUp();
        // 5,000 copies more, after the 300: B0300 to B5299.
        c.exec(QStringLiteral("insert into Bookinfo(Code,Name,BookPrice) with recursive n(i) as "
                              "(select 300 union all select i+1 from n where i < 5299) "
                              "select 'B' || cast(i as varchar(10)), 'T' || cast(7000 - i as varchar(10)), "
                              "1.5 from n"));
    }
    static constexpr int kRows = 5300;
    static constexpr int kBound = 2048;
};

TEST_F(LongLazyList, AListHoldsABoundedNumberOfRowsWhateverReadsThemAndReadsLetGoRowsAgain)
{
    Query plain(c);
    plain.open(all);
    const QStringList inOrder = codes(plain);
    plain.sortBy({QStringLiteral("Name")});
    const QStringList byName = codes(plain);
    ASSERT_EQ(inOrder.size(), kRows);

    struct Case {
        const char *reader;
        bool sorted;
        std::function<QStringList(LazyQuery &)> read; // the codes, in the list's order, as read
        int statements;                               // at most, besides the open's
    };
    const auto walked = [this](LazyQuery &q) {
        const RecordWalk walk(q);
        return codes(q);
    };
    const auto scrolled = [](LazyQuery &q) {
        // The grid's way down: the cursor moves and the rows around it are painted.
        QStringList list;
        for (q.first(); !q.eof(); q.next())
            list << q.fieldByName(QStringLiteral("Code")).asString();
        return list;
    };
    const Case cases[] = {
        {"a walk (an export): a few statements, each reading on from the last", false, walked, 6},
        // Each statement of a sorted list sorts the whole list: one for the whole walk.
        {"a walk of a list sorted by the database: its one sorted statement", true, walked, 1},
        {"the cursor going down a row at a time", false, scrolled, kRows},
        {"the read-ahead of idle time, then the rows it left", false,
         [this, walked](LazyQuery &q) {
             int chunks = 0;
             while (q.fetchNextChunk())
                 ++chunks;
             EXPECT_FALSE(q.allFetched());
             EXPECT_LE(q.fetchedCount(), kBound) << "the read-ahead stops at the bound";
             EXPECT_GT(q.fetchedCount(), kBound / 2);
             EXPECT_LT(chunks, kBound / 10);
             return walked(q);
         },
         kBound},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.reader);
        LazyQuery q(c);
        q.setChunkSizes(10, 40);
        q.setResidentLimit(kBound);
        q.open(all);
        if (k.sorted)
            q.orderBy(QStringLiteral("Name"), false, QStringLiteral("Id"));
        const int opened = q.statementsRun();
        EXPECT_EQ(k.read(q), k.sorted ? byName : inOrder);
        EXPECT_LE(q.statementsRun() - opened, k.statements + 1); // and the count
        EXPECT_LE(q.fetchedCount(), kBound);
        // Rows let go are read again where they stand: the first, the middle, the last.
        for (const int row : {0, kRows / 2, kRows - 1})
            EXPECT_EQ(q.value(row, QStringLiteral("Code")).toString(), (k.sorted ? byName : inOrder)[row]);
        q.last();
        EXPECT_EQ(q.recNo(), kRows - 1);
        EXPECT_LE(q.fetchedCount(), kBound);
    }
}

TEST_F(LongLazyList, AFailedReadLeavesItsRowsUnreadIsToldOnceAndIsTriedAgainWhenResumed)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    ASSERT_EQ(q.recordCount(), kRows);
    FailureCounter told;
    q.addObserver(&told);
    // Another workstation holds the database (the file) or the table (the server) while the
    // list is painted.
    Connection other;
    ASSERT_TRUE(other.open(db.target(), systemTables()));
    c.setBusyTimeout(50);
    other.exec(db.isServer() ? QStringLiteral("begin") : QStringLiteral("begin exclusive"));
    if (db.isServer())
        other.exec(QStringLiteral("lock table Bookinfo in access exclusive mode"));

    // A paint of forty rows not read yet: one read tried, told once, every row empty and unread.
    for (int row = 100; row < 140; ++row)
        EXPECT_TRUE(q.value(row, QStringLiteral("Code")).isNull()) << row;
    EXPECT_EQ(told.failures, 1);
    ASSERT_NE(q.readFailure(), nullptr);
    EXPECT_TRUE(q.readFailure()->sql().contains(QStringLiteral("limit ? offset ?")));
    EXPECT_TRUE(q.readsHeld());
    EXPECT_FALSE(q.fetchNextChunk()) << "no read ahead while reads fail";
    EXPECT_EQ(told.failures, 1);
    // A walk reads or fails out loud.
    {
        const RecordWalk walk(q);
        EXPECT_THROW(q.value(200, 0), DbError);
    }
    // Let read again while the lock stands: tried once more, and the failure goes on.
    q.resumeReads();
    EXPECT_TRUE(q.value(100, QStringLiteral("Code")).isNull());
    EXPECT_EQ(told.failures, 2);
    EXPECT_EQ(q.readFailures(), 2);

    other.exec(QStringLiteral("rollback"));
    EXPECT_TRUE(q.value(100, QStringLiteral("Code")).isNull()) << "held until a view resumes";
    q.resumeReads();
    for (int row = 100; row < 140; ++row)
        EXPECT_EQ(q.value(row, QStringLiteral("Code")).toString(),
                  QStringLiteral("B%1").arg(row, 4, 10, QLatin1Char('0')));
    EXPECT_EQ(q.readFailure(), nullptr);
    EXPECT_EQ(told.failures, 2);
    q.removeObserver(&told);
}

} // namespace
