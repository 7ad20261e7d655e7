// The data module's first-row read on either connection, and a table copied into its database.
#include "RecordsFixture.h"

#include "lib/records/ModuleSql.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>

using namespace qj::records;
using qj::db::FieldKind;
using qj::test::RecordsDatabase;

TEST(ModuleSql, TheFirstRowComesFromTheConnectionAsked)
{
    RecordsDatabase db;
    // The second connection holds the program's tables, which gives the error case below.
    qj::test::TestDatabase other; // the program's tables: no tMaterial there
    TdmDatabase dm(db.connection(), &other.connection());
    // dmDatabase is global; it points at this module for the test and is reset at the end so later
    // tests use the fixture's module.
    dmDatabase = &dm;
    QVariant values = QStringLiteral("untouched");
    // False selects the first connection. The return value is the column count of the first row,
    // and a single column is stored as a plain value.
    EXPECT_EQ(GetSQLValues(QStringLiteral("select ItemName from tMaterial where ItemCode=?"),
                           {QStringLiteral("A'B")}, values, false),
              1);
    EXPECT_EQ(values, QVariant(QStringLiteral("引号件"))); // one column: the value itself
    EXPECT_EQ(GetSQLValues(QStringLiteral("select ItemCode, Unit from tMaterial where ItemCode=?"),
                           {QStringLiteral("M004")}, values, false),
              2);
    EXPECT_EQ(values.toList(), QVariantList({QStringLiteral("M004"), QStringLiteral("套")}));
    // No row returns 0 and leaves values as the two-item list from the call above.
    EXPECT_EQ(GetSQLValues(QStringLiteral("select ItemCode from tMaterial where ItemCode=?"),
                           {QStringLiteral("none")}, values, false),
              0);
    EXPECT_EQ(values.toList().size(), 2); // no row: left as it was
    // The second connection has no tMaterial: the statement's error reaches the caller.
    EXPECT_THROW(GetSQLValues(QStringLiteral("select count(*) from tMaterial"), {}, values, true),
                 qj::db::DbError);
    // True selects the second connection, where ModuleTable exists; the parameter 1 makes the
    // condition true.
    EXPECT_EQ(GetSQLValues(QStringLiteral("select count(*) from ModuleTable where 1=?"), {1}, values, true),
              1);
    EXPECT_GT(values.toInt(), 0);
    dmDatabase = &db.dm();
}

namespace {

// A loaded sheet of every kind of field, with a quote and Chinese text.
void fillSource(qj::db::MemTable &t, int rows)
{
    // Seven kinds are covered, the text field with width 12, so the copy's kind and size mapping
    // is checked column by column.
    t.create({{QStringLiteral("名称"), FieldKind::Text, 12},
              {QStringLiteral("Qty"), FieldKind::Long, 0},
              {QStringLiteral("Rate"), FieldKind::Double, 0},
              {QStringLiteral("Price"), FieldKind::Currency, 0},
              {QStringLiteral("Stopped"), FieldKind::Boolean, 0},
              {QStringLiteral("InDate"), FieldKind::Date, 0},
              {QStringLiteral("Remark"), FieldKind::Memo, 0}});
    // Trace for i = 2: "O'Neil 螺丝2", Qty 2, Rate 0.5, Price "2.25", Stopped true, 2013-03-02,
    // "备注'2"; these are the values the copy test reads back.
    for (int i = 1; i <= rows; ++i)
        t.appendRecord({QStringLiteral("O'Neil 螺丝%1").arg(i), i, i / 4.0, QStringLiteral("%1.25").arg(i),
                        i % 2 == 0, QDate(2013, 3, i), QStringLiteral("备注'%1").arg(i)});
}

} // namespace

TEST(ModuleSql, ATableIsCopiedUnderAQuotedNameReplacingTheOldOne)
{
    RecordsDatabase db;
    qj::db::Connection &c = db.connection();
    // The space and double quote in the name force correct quoting; quoteIdentifier is used only
    // for the test's own SQL.
    const QString target = QStringLiteral("导入 表\"x");
    const QString quoted = c.quoteIdentifier(target);
    // A table already exists under the name, with a different column and one row, so the copy must
    // replace it.
    c.exec(QStringLiteral("create table %1 (Old VARCHAR(5))").arg(quoted));
    c.exec(QStringLiteral("insert into %1 (Old) values ('x')").arg(quoted));
    qj::db::MemTable source;
    fillSource(source, 3);
    QList<int> progress;
    // The padded name is expected to be trimmed, and the callback is expected to run once per row
    // with the running count.
    EXPECT_TRUE(CopyTableToSQLServer(source, QStringLiteral("  ") + target + QStringLiteral(" "),
                                     [&](int copied) { progress << copied; }));
    EXPECT_EQ(progress, QList<int>({1, 2, 3}));
    qj::db::Query q(c);
    // Ordering by Qty makes row index 1 the source's i = 2.
    q.open(QStringLiteral("select * from %1 order by Qty").arg(quoted));
    // The server folds the names to lower case; fields are found by name without case.
    EXPECT_EQ(q.fieldNames().join(QLatin1Char(',')).toLower(),
              QStringLiteral("名称,qty,rate,price,stopped,indate,remark"));
    const FieldKind kinds[] = {FieldKind::Text,    FieldKind::Long, FieldKind::Double, FieldKind::Currency,
                               FieldKind::Boolean, FieldKind::Date, FieldKind::Memo};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q.field(i).kind(), kinds[i]) << i;
    EXPECT_EQ(q.field(0).size(), 12);
    ASSERT_EQ(q.recordCount(), 3);
    q.setRecNo(1);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("O'Neil 螺丝2"));
    EXPECT_TRUE(q.field(4).asBoolean());
    EXPECT_EQ(q.field(5).asDate(), QDate(2013, 3, 2));
    EXPECT_EQ(q.field(3).asString(), QStringLiteral("2.25"));
    EXPECT_EQ(q.field(6).asString(), QStringLiteral("备注'2"));
}

TEST(ModuleSql, ACopyThatFailsPartWayLeavesTheDatabaseAsItWas)
{
    RecordsDatabase db;
    qj::db::Connection &c = db.connection();
    c.exec(QStringLiteral("create table Imported (Old VARCHAR(5))"));
    c.exec(QStringLiteral("insert into Imported (Old) values ('x')"));
    qj::db::MemTable source;
    fillSource(source, 5);
    // The callback throws on the third row, and the error must reach the caller unchanged.
    EXPECT_THROW(CopyTableToSQLServer(source, QStringLiteral("Imported"),
                                      [](int copied) {
                                          if (copied == 3)
                                              throw qj::db::DbError(QStringLiteral("磁盘已满"));
                                      }),
                 qj::db::DbError);
    // After the failure no transaction is left open, and Imported keeps its one old column and its
    // single row.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(c.tableColumns(QStringLiteral("Imported")), QStringList({"old"}));
    EXPECT_EQ(c.scalar(QStringLiteral("select count(*) from Imported")).toInt(), 1);
    qj::db::MemTable empty;
    empty.create({});
    // A source with no fields returns false instead of throwing.
    EXPECT_FALSE(CopyTableToSQLServer(empty, QStringLiteral("Imported"))); // nothing to make
}
