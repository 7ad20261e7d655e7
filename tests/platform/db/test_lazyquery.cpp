// The lazily read list query: an open reads a count and one chunk, records come in as they are
// read (in any order) and always in the statement's order, a sort gives Dataset::sortBy's order,
// and no read stays open between chunks.
#include "platform/db/LazyQuery.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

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

TEST_F(LazyList, AnOpenCountsAndReadsOneChunkAndRecordsComeInAsTheyAreRead)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    EXPECT_EQ(q.recordCount(), 300);
    EXPECT_EQ(q.fetchedCount(), 10);
    EXPECT_EQ(q.statementsRun(), 2); // the count and the first chunk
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

    // Idle reading gets the same rows.
    LazyQuery idle(c);
    idle.setChunkSizes(10, 40);
    idle.open(all);
    int chunks = 0;
    while (idle.fetchNextChunk())
        ++chunks;
    EXPECT_GT(chunks, 3);
    Query plain(c);
    plain.open(all);
    EXPECT_EQ(codes(idle), codes(plain));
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
    q.fetchAll();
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
    q.fetchAll();
    EXPECT_EQ(q.value(24, QStringLiteral("Code")).toString(), QStringLiteral("B0024"));
    q.orderBy(QStringLiteral("Code"), true, QStringLiteral("Id"));
    EXPECT_EQ(q.recordCount(), 25);
    EXPECT_EQ(q.value(0, QStringLiteral("Code")).toString(), QStringLiteral("B0024"));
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

TEST_F(LazyList, AnotherCopyCanSaveBetweenChunksAndRowsItDeletedShowEmpty)
{
    LazyQuery q(c);
    q.setChunkSizes(10, 40);
    q.open(all);
    // Another copy of the program on the same file, refusing to wait for a lock.
    Connection other;
    ASSERT_TRUE(other.open(db.target()));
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
    EXPECT_TRUE(q.fetchError().isEmpty());
}

} // namespace
