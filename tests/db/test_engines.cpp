// One description, two engines: the database file and the server database made from db/ hold
// the same tables, columns, kinds, saved queries and initial rows.
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qj::db;

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Lists the saved queries of either engine, read from pg_views in the current schema on the server
// and from sqlite_master otherwise. The names are lower-cased and sorted, so the two lists compare
// equal however each engine spells or orders them.
QStringList views(Connection &c)
{
    Query q(c);
    q.open(c.isServer() ? QStringLiteral("select viewname from pg_views where schemaname = current_schema()")
                        : QStringLiteral("select name from sqlite_master where type = 'view'"));
    QStringList out;
    for (int r = 0; r < q.recordCount(); ++r)
        out << q.value(r, 0).toString().toLower();
    out.sort();
    return out;
}

// Each field as "name kind(size)".
QStringList layout(Connection &c, const QString &relation)
{
    Query q(c);
    // The "where 1 = 0" clause returns no rows but still gives the field list with names, kinds
    // and sizes.
    q.open(QStringLiteral("select * from %1 where 1 = 0").arg(relation));
    QStringList out;
    for (int i = 0; i < q.fieldCount(); ++i)
        out << QStringLiteral("%1 %2(%3)")
                   .arg(q.field(i).name(), fieldKindName(q.field(i).kind()))
                   .arg(q.field(i).size());
    return out;
}

// Every row as its fields' texts, sorted: the rows without their order.
QStringList rows(Connection &c, const QString &table)
{
    Query q(c);
    q.open(QStringLiteral("select * from %1").arg(table));
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList row;
        for (int i = 0; i < q.fieldCount(); ++i)
            row << (q.field(i).isNull() ? QStringLiteral("<null>") : q.field(i).asString());
        out << row.join(QLatin1Char('|'));
    }
    out.sort();
    return out;
}

} // namespace

TEST(TwoEngines, TheFileAndTheServerDatabaseMadeFromDbAreTheSame)
{
    // The test is skipped, not failed, when no test server is available.
    if (!qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "needs the test server";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kelpo.dat"));
    // The file database is built from the same scripts the server database comes from, in a
    // temporary folder that is removed at the end.
    createDatabase(path, qj::test::databaseScripts());
    Connection file;
    ASSERT_TRUE(file.open(path, systemTables()));
    qj::test::TestDatabase server;
    Connection &pg = server.connection();

    const QStringList tables = file.tableNames();
    ASSERT_TRUE(tables.contains(QStringLiteral("Borrowinfo")) &&
                tables.contains(QStringLiteral("Readerinfo")));
    // Both the names and their order must match.
    EXPECT_EQ(pg.tableNames(), tables);
    const QStringList saved = views(file);
    // Exactly eight saved queries must exist; the server must have the same eight.
    ASSERT_EQ(saved.size(), 8);
    EXPECT_EQ(views(pg), saved);

    int seeded = 0;
    for (const QString &table : tables) {
        EXPECT_EQ(layout(pg, table), layout(file, table)) << table.toStdString();
        const QStringList expected = rows(file, table);
        EXPECT_EQ(rows(pg, table), expected) << table.toStdString();
        seeded += int(expected.size());
    }
    // The sum of all tables' row counts shows that the initial rows were loaded, not just the
    // empty tables.
    EXPECT_GT(seeded, 500) << "the initial content is there";
    for (const QString &view : saved)
        EXPECT_EQ(layout(pg, view), layout(file, view)) << view.toStdString();
}
