// dBase tables written by shapelib (each kind, GBK text, deleted records, NULL values) and
// damaged by hand; and the two loaders that put workbooks and tables into in-memory tables.
#include "platform/db/Dataset.h"
#include "platform/office/DbfReader.h"
#include "platform/office/ReadError.h"
#include "platform/office/uXJADODB.h"
#include "tests/platform/office/OfficeFixtures.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTextCodec>

#include <gtest/gtest.h>
#include <shapefil.h>

using namespace qj::office;

namespace {

QByteArray gbk(const char *utf8)
{
    // Converts a UTF-8 literal to GBK bytes, the encoding these tables hold.
    return QTextCodec::codecForName("GBK")->fromUnicode(QString::fromUtf8(utf8));
}

/// A table of readers as another library program exports it.
QByteArray readersDbf(const QString &path)
{
    // Builds the table with shapelib and returns its bytes once DBFClose has written them.
    DBFHandle dbf = DBFCreateEx(path.toLocal8Bit().constData(), "936");
    DBFAddNativeFieldType(dbf, "CODE", 'C', 10, 0);
    // The field name itself is GBK, so names are decoded as well as values.
    DBFAddNativeFieldType(dbf, gbk("姓名").constData(), 'C', 20, 0);
    DBFAddNativeFieldType(dbf, "TIMES", 'N', 5, 0);
    DBFAddNativeFieldType(dbf, "DEPOSIT", 'N', 10, 2);
    DBFAddNativeFieldType(dbf, "RATE", 'F', 12, 4);
    DBFAddNativeFieldType(dbf, "BIRTH", 'D', 8, 0);
    DBFAddNativeFieldType(dbf, "ISSTOP", 'L', 1, 0);
    // The memo field holds only a block number; no memo file is written.
    DBFAddNativeFieldType(dbf, "NOTES", 'M', 10, 0);
    const struct {
        const char *code, *name;
        int times;
        double deposit, rate;
        const char *birth;
        char stop;
    } rows[] = {{"000123", "张三", 3, 50.5, 0.125, "20010520", 'T'},
                {"000124", "李四", 0, 100, 1, "19991231", 'F'},
                {"000125", "王五", 1, 0, 0, "20000229", 'N'}};
    int r = 0;
    for (const auto &row : rows) {
        DBFWriteStringAttribute(dbf, r, 0, row.code);
        DBFWriteStringAttribute(dbf, r, 1, gbk(row.name).constData());
        DBFWriteIntegerAttribute(dbf, r, 2, row.times);
        DBFWriteDoubleAttribute(dbf, r, 3, row.deposit);
        DBFWriteDoubleAttribute(dbf, r, 4, row.rate);
        // Dates go in raw as YYYYMMDD text, the form a D field stores.
        DBFWriteAttributeDirectly(dbf, r, 5, const_cast<char *>(row.birth));
        DBFWriteLogicalAttribute(dbf, r, 6, row.stop);
        DBFWriteAttributeDirectly(dbf, r, 7, const_cast<char *>("0000000001"));
        ++r;
    }
    // A record with nothing but its code, and one deleted.
    DBFWriteStringAttribute(dbf, r, 0, "000126");
    // Fields 1 to 6 are written NULL, which the first test reads back as null values.
    for (int f = 1; f <= 6; ++f)
        DBFWriteNULLAttribute(dbf, r, f);
    ++r;
    DBFWriteStringAttribute(dbf, r, 0, "000999");
    // The header counts five records; this one is marked deleted, leaving four rows and
    // deletedRecords 1.
    DBFMarkRecordDeleted(dbf, r, 1);
    DBFClose(dbf);
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Returns the refusal's reason, or "<no error>" when the bytes read, so a missing refusal shows in
// the failure output.
QString dbfError(const QByteArray &bytes)
{
    try {
        readDbf(bytes);
    } catch (const ReadError &e) {
        return e.reason();
    }
    return QStringLiteral("<no error>");
}

} // namespace

KELPO_FILE_ONLY_SUITE(Dbf);

TEST(Dbf, eachKindReadsAsItsValueAndDeletedRecordsStayOut)
{
    QTemporaryDir dir;
    const DbfTable table = readDbf(readersDbf(dir.filePath(QStringLiteral("readers.dbf"))));
    ASSERT_EQ(table.fields.size(), 8u);
    EXPECT_EQ(table.fields[1].name, QStringLiteral("姓名"));
    EXPECT_EQ(table.deletedRecords, 1);
    ASSERT_EQ(table.rows.size(), 4u);
    const QVariantList first = table.rows[0];
    EXPECT_EQ(first[0], QVariant(QStringLiteral("000123")));
    EXPECT_EQ(first[1], QVariant(QStringLiteral("张三")));
    EXPECT_EQ(first[2].toLongLong(), 3);
    EXPECT_DOUBLE_EQ(first[3].toDouble(), 50.5);
    EXPECT_DOUBLE_EQ(first[4].toDouble(), 0.125);
    EXPECT_EQ(first[5], QVariant(QDate(2001, 5, 20)));
    EXPECT_EQ(first[6], QVariant(true));
    EXPECT_TRUE(first[7].isNull()); // memo: the memo file is not read
    EXPECT_EQ(table.rows[1][6], QVariant(false));
    for (int f = 1; f <= 6; ++f)
        EXPECT_TRUE(table.rows[3][f].isNull()) << f;
}

TEST(Dbf, damagedTablesAreRefusedBeforeShapelibSeesThem)
{
    QTemporaryDir dir;
    const QByteArray good = readersDbf(dir.filePath(QStringLiteral("readers.dbf")));
    // Each case copies the good bytes and overwrites them in place, keeping the length.
    auto patched = [&](int at, const QByteArray &bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    // The dBase header length is a little-endian 16-bit value at bytes 8 and 9.
    const int headerLength = uchar(good[8]) | uchar(good[9]) << 8;
    // Each record opens with one deletion-flag byte, then CODE's 10 bytes.
    const int nameAt = headerLength + 1 + 10; // the first record's 姓名
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *error;
    };
    // Half the file holds fewer than the five records the header counts; bytes 4 to 7 hold the
    // record count, bytes 10 and 11 the record length, and 20 bytes is less than the 32-byte
    // header. The date case skips flag, CODE 10, name 20, TIMES 5, DEPOSIT 10 and RATE 12 to reach
    // BIRTH, where month 13 cannot be read.
    const Case cases[] = {
        {"a cut file", good.left(good.size() / 2), "DBF表头记有 5 条记录"},
        {"more records than bytes", patched(4, QByteArray("\x10\x27\0\0", 4)), "DBF表头记有 10000 条记录"},
        {"a record length that is not the fields'", patched(10, QByteArray("\x05\0", 2)),
         "DBF记录长度 5 与字段宽度之和"},
        {"a header longer than the file", patched(8, QByteArray("\xff\xff", 2)),
         "DBF表头长度 65535 与文件大小"},
        {"too short for a header", good.left(20), "文件太短，不是DBF表"},
        {"a text that is not GBK", patched(nameAt, QByteArray("\xff\xfe", 2)),
         "第 1 条记录，字段 姓名：文字不是GBK编码"},
        {"a date that does not read", patched(headerLength + 1 + 10 + 20 + 5 + 10 + 12, "20011340"),
         "第 1 条记录，字段 BIRTH：日期“20011340”无效"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Only the start of each reason is matched, so detail after it may vary.
        EXPECT_TRUE(dbfError(c.bytes).startsWith(QString::fromUtf8(c.error)))
            << dbfError(c.bytes).toStdString();
    }
}

TEST(Loaders, aTableLoadsWithItsKindsAndAFailureIsNamedWithTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("readers.dbf"));
    readersDbf(path);
    qj::db::MemTable table;
    ASSERT_TRUE(LoadTableToMemTable(path, table));
    EXPECT_EQ(table.recordCount(), 4);
    // N fields without decimals load as Long and with decimals as Double.
    EXPECT_EQ(table.fieldByName(QStringLiteral("TIMES")).kind(), qj::db::FieldKind::Long);
    EXPECT_EQ(table.fieldByName(QStringLiteral("DEPOSIT")).kind(), qj::db::FieldKind::Double);
    EXPECT_EQ(table.fieldByName(QStringLiteral("BIRTH")).kind(), qj::db::FieldKind::Date);
    EXPECT_EQ(table.fieldByName(QStringLiteral("ISSTOP")).kind(), qj::db::FieldKind::Boolean);
    EXPECT_EQ(table.value(0, QStringLiteral("姓名")).toString(), QStringLiteral("张三"));

    qj::test::ScriptedPrompt prompt;
    // One Ok answers the message box the failing load shows, whose text names the file and reason.
    prompt.button(QMessageBox::Ok);
    const QString missing = dir.filePath(QStringLiteral("none.dbf"));
    EXPECT_FALSE(LoadTableToMemTable(missing, table));
    EXPECT_FALSE(table.isActive());
    EXPECT_EQ(prompt.lastMessage(),
              QStringLiteral("无法读取DBF表\n") + missing + QStringLiteral("：文件不存在"));
}

TEST(Loaders, aWorkbookLoadsAsTextFieldsAndAFailureSaysExcelWasNotFound)
{
    qj::db::MemTable table;
    // The 1 is the row holding the column names; every field loads as text, so "000123" keeps its
    // leading zeros and an empty cell is null.
    ASSERT_TRUE(LoadExcelToMemTable(qj::test::dataPath(QStringLiteral("workbook/readers.xls")), 1, table));
    EXPECT_EQ(table.fieldCount(), 10);
    EXPECT_EQ(table.recordCount(), 4);
    EXPECT_EQ(table.field(0).kind(), qj::db::FieldKind::Text);
    EXPECT_EQ(table.value(0, QStringLiteral("读者编号")).toString(), QStringLiteral("000123"));
    EXPECT_TRUE(table.value(2, QStringLiteral("姓名")).isNull());

    qj::test::ScriptedPrompt prompt;
    // Two answers, one for each failing load below.
    prompt.button(QMessageBox::Ok).button(QMessageBox::Ok);
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("readers.xlsx"));
    QFile f(text);
    f.open(QIODevice::WriteOnly);
    f.write("编号,姓名\r\n");
    f.close();
    // A comma-separated text file named .xlsx is refused by its content, not its name.
    EXPECT_FALSE(LoadExcelToMemTable(text, 1, table));
    EXPECT_EQ(prompt.lastMessage(), QStringLiteral("没有发现Excel,或是设置有误!\n") + text +
                                        QStringLiteral("：文件不是Excel工作簿"));
    // Row 50 holds no column names, so the load fails and leaves the table closed.
    EXPECT_FALSE(LoadExcelToMemTable(qj::test::dataPath(QStringLiteral("workbook/readers.xlsx")), 50, table));
    EXPECT_TRUE(prompt.lastMessage().endsWith(QStringLiteral("：第 50 行没有列名")));
    EXPECT_FALSE(table.isActive());
}

TEST(Loaders, theQueryShowsMoneyWithTwoDecimalsAndGivesFirstRowValues)
{
    qj::test::TestDatabase db;
    auto &c = db.connection();
    c.exec(QStringLiteral("insert into BookShort(Code, Name, BookPrice) values (?, ?, ?)"),
           {QStringLiteral("D001"), QStringLiteral("红楼梦"),
            QVariant::fromValue(qj::db::Currency::fromString(QStringLiteral("25.5")))});
    TXJADOQuery query(c);
    query.open(QStringLiteral("select Code, BookPrice from BookShort"));
    // Field names match regardless of case; a money column shows two decimals, e.g. 25.5 as
    // "25.50".
    EXPECT_EQ(query.displayFormat(QStringLiteral("bookprice")), QStringLiteral("0.00"));
    EXPECT_EQ(query.displayText(0, QStringLiteral("BookPrice")), QStringLiteral("25.50"));
    query.DictTableName = QStringLiteral("BookShort");
    query.setRefreshField(true); // this database has no tDictDlt: nothing changes
    EXPECT_EQ(query.field(0).displayLabel(), QStringLiteral("Code"));

    c.execScript(QStringLiteral("create table tDictDlt (Tablename varchar(30), FieldName varchar(30), "
                                "CFieldName varchar(30), CanNull boolean);"
                                "insert into tDictDlt values ('BookShort', 'Code', '订单号', false);"));
    // With a tDictDlt row for the table and field, the label comes from CFieldName, and CanNull
    // false makes the field required.
    query.setRefreshField(true);
    EXPECT_EQ(query.field(0).displayLabel(), QStringLiteral("订单号"));
    EXPECT_TRUE(query.isRequired(QStringLiteral("code")));

    QVariant values = QStringLiteral("untouched");
    // One column stores its value as it is, and the call returns 1.
    EXPECT_EQ(GetSQLValues(c, QStringLiteral("select Name from BookShort where Code=?"),
                           {QStringLiteral("D001")}, values),
              1);
    EXPECT_EQ(values, QVariant(QStringLiteral("红楼梦")));
    // Two columns give a list of the first row's values, and the call returns 2.
    EXPECT_EQ(GetSQLValues(c, QStringLiteral("select Code, Name from BookShort"), {}, values), 2);
    EXPECT_EQ(values.toList(), QVariantList({QStringLiteral("D001"), QStringLiteral("红楼梦")}));
    values = QStringLiteral("untouched");
    // No row returns 0 and leaves values as they were.
    EXPECT_EQ(GetSQLValues(c, QStringLiteral("select Name from BookShort where Code=?"),
                           {QStringLiteral("none")}, values),
              0);
    EXPECT_EQ(values, QVariant(QStringLiteral("untouched")));
}
