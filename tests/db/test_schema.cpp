// The shipped schema (db/schema.sql): every table and saved query with the columns and column
// kinds the windows bind to, the counters that start at 0, and the saved queries' rows.
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qj::db;

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Column kinds in short: T30 = Text(30), M Memo, D Date, L Long, S Short, F Double,
// C Currency, B Yes/No, A AutoNumber, X Binary.
struct Column {
    QString name;
    FieldKind kind;
    int size;
};

// Turns a list like "Code:T30 IsPay:B" into columns. Items are split on spaces; the name is the
// text before ':' and the kind is the first letter after it. For "TelDay:T30", T gives Text and
// mid(1) gives 30. Every other letter leaves the size at 0.
QList<Column> columnsFrom(const char *list)
{
    QList<Column> out;
    for (const QString &item : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString name = item.section(QLatin1Char(':'), 0, 0);
        const QString k = item.section(QLatin1Char(':'), 1, 1);
        // A column starts as Text of size 0 and keeps that unless a case below changes it.
        Column c{name, FieldKind::Text, 0};
        switch (k.at(0).toLatin1()) {
        case 'T':
            c.kind = FieldKind::Text;
            c.size = k.mid(1).toInt();
            break;
        case 'M':
            c.kind = FieldKind::Memo;
            break;
        case 'D':
            c.kind = FieldKind::Date;
            break;
        case 'L':
            c.kind = FieldKind::Long;
            break;
        case 'S':
            c.kind = FieldKind::Short;
            break;
        case 'F':
            c.kind = FieldKind::Double;
            break;
        case 'C':
            c.kind = FieldKind::Currency;
            break;
        case 'B':
            c.kind = FieldKind::Boolean;
            break;
        case 'A':
            c.kind = FieldKind::AutoNumber;
            break;
        case 'X':
            c.kind = FieldKind::Binary;
            break;
        default:
            // An unknown letter is reported as a failure, but the column is still added as Text.
            ADD_FAILURE() << "bad kind " << item.toStdString();
        }
        out << c;
    }
    return out;
}

// Each table's columns as name:kind letters (a Text without a length is Text(20)).
struct TableCase {
    const char *table;
    const char *columns;
};

// One entry per table in the shipped schema. Each list must name every column the table has,
// because these entries are checked with exact set to true.
const TableCase kTables[] = {
    {"SystemUser", "UseCode:T20 UseName:T20 Duty:T20 Passwords:T255"},
    {"UserModule", "UseCode:T20 ModuleId:L IfCheck:B"},
    {"AcctInfo", "Id:A CorpName:T100 Tel:T20 Fax:T20 Addr:T200 Remarks:T200 IfFine:B IfExcced:B "
                 "Ifrepeat:B PerFine:C PerFine1:F InDay:L Rcardmemo:M"},
    {"ModuleTable", "ModuleCode:T50 TableCode:T20"},
    {"TableStructure", "Id:A TableCode:T20 ColumnsCode:T30 ColumnsName:T20 TableOrder:S "
                       "ColumnsLength:S IsKey:B IsVisible:B"},
    {"Bookinfo", "Id:A Code:T30 Name:T100 YName:T100 CodeSet:T20 Scode:T20 SortCode:T20 SortNum:T30 "
                 "Publisher:T100 Writer:T30 Translator:T50 BookPrice:F AvePrice:F BookPage:T20 "
                 "BookIsbn:T20 PubNum:T50 PubDate:T20 Attach:T20 language:T20 Print:T20 Size:T20 "
                 "Grade:T20 Supplier:T100 BookPosi:T30 RegDate:D IsLimit:T10 IsOut:T10 "
                 "Borrowman:T50 BorrowDate:D Times:L Py:T50 Wb:T50 Wbh:T50 Remarks:M Remarks1:M"},
    {"Magzinfo", "Id:A Code:T30 Name:T100 Scode:T20 SortCode:T20 SortNum:T30 Publisher:T100 "
                 "Writer:T30 BookPrice:F AvePrice:F BookPage:T20 BookIsbn:T20 PubDate:D Attach:T20 "
                 "language:T20 Print:T20 Size:T20 Grade:T20 Supplier:T100 BookPosi:T30 RegDate:D "
                 "IsLimit:T10 IsOut:T10 Borrowman:T50 BorrowDate:D Times:L Py:T50 Wb:T50 Wbh:T50 "
                 "Remarks:M PubNo:T50 Pubfreq:T20 PostNo:T20 Orderyear:T4 PeriodNo:T10 "
                 "ZPeriodNo:T10 PeriodSt:T30 IsNew:B"},
    {"BookinfoPre", "Id:A Name:T100 YName:T100 CodeSet:T20 Scode:T20 SortCode:T20 SortNum:T30 "
                    "Publisher:T100 Writer:T30 Translator:T50 BookPrice:F AvePrice:F BookPage:T20 "
                    "BookIsbn:T20 PubNum:T50 PubDate:T20 Attach:T20 language:T20 Print:T20 "
                    "Size:T20 Grade:T20 Supplier:T100 BookPosi:T30 RegDate:D Islimit:T10 Py:T50 "
                    "Wb:T50 Wbh:T50 Remarks:M Remarks1:M"},
    {"Type", "sKey:T60 SortCode:T20 SortName:T100 ParentKey:T60"},
    {"BookPub", "Code:T100 Isbn:T50 PY:T50 WB:T50 WBH:T50"},
    {"Booksupplier", "Code:T100"},
    {"Bookattch", "Code:T20"},
    {"Bookposi", "Code:T30"},
    {"Bookgrade", "Code:T20"},
    {"Booklang", "Code:T20"},
    {"BookPrint", "Code:T20"},
    {"Booksize", "Code:T20"},
    {"BookShort", "Code:T30 Name:T100 YName:T100 Sortcode:T20 Publisher:T100 Writer:T30 "
                  "Translator:T50 Language:T20 BookIsbn:T20 BookPrice:C RegQty:L BeBuy:L "
                  "BookSum:F RegDate:D Tel:T50 LinkMan:T20 Bank:T30 BankNo:T30 Addr:T200 Remarks:M"},
    {"MagzOrder", "Code:T30 Name:T100 Sortcode:T20 Publisher:T100 Writer:T30 Language:T20 "
                  "BookIsbn:T20 BookPrice:C RegQty:L BeBuy:L BookSum:F RegDate:D Tel:T50 "
                  "LinkMan:T20 Bank:T30 BankNo:T30 Addr:T200 Remarks:M PubNo:T50 Pubfreq:T20 "
                  "PostNo:T20 OrderPeriod:T30 StartYear:T4"},
    {"BookReject", "Code:T30 RCode:T20 RejectDate:D Finesum:C Remarks:T200"},
    {"MagzReject", "Code:T30 RCode:T20 RejectDate:D Finesum:C Remarks:T200"},
    {"Borrowinfo", "Id:A Code:T30 Rcode:T20 State:T4 BorrowDate:D ReturnDate:D RenewDate:D "
                   "RenewTimes:L ExceedDay:F ExceedFund:C IsPay:B Operator:T20"},
    {"Borrowinfo1", "Id:A Code:T30 Rcode:T20 State:T4 BorrowDate:D ReturnDate:D RenewDate:D "
                    "RenewTimes:L ExceedDay:F ExceedFund:C IsPay:B Operator:T20"},
    {"Readerinfo", "Code:T20 Name:T20 Sax:T4 SortCode:T20 RegDate:D TelDay:T30 TelNight:T30 "
                   "HandTel:T30 CardId:T20 BornDate:T20 Department:T20 E_mail:T100 Addr:T100 "
                   "Remarks:T200 Isstop:B DepoSum:F Times:L BookQty:L Overdue:L Times1:L "
                   "BookQty1:L Overdue1:L BorrowDate:D Photo:T150 PhotoBmp:X Py:T50 Wb:T50 Wbh:T50"},
    {"ReaderType", "Code:T20 CeQty:S RenewTime:S IsLimit:B LimitDay:L CeQty1:L IsLimit1:B LimitDay1:L"},
    {"Readerdept", "Code:T20"},
    {"ReaderAddr", "Code:T100"},
    {"BookRemark", "Code:T200"},
    {"ReaderRemark", "Code:T200"},
};

// The saved queries: the columns the windows read, with their sources' kinds.
const TableCase kViews[] = {
    {"QryBorrow", "Id:A Code:T30 BName:T100 CodeSet:T20 BookIsbn:T20 Rcode:T20 RName:T20 "
                  "Department:T20 TelDay:T30 HandTel:T30 State:T4 BorrowDate:D ReturnDate:D "
                  "RenewDate:D RenewTimes:L ExceedDay:F ExceedFund:C IsPay:B Operator:T20"},
    {"QryBorrow1", "Id:A Code:T30 BName:T100 BookIsbn:T20 Rcode:T20 RName:T20 Department:T20 "
                   "TelDay:T30 HandTel:T30 State:T4 BorrowDate:D ReturnDate:D ExceedDay:F "
                   "ExceedFund:C IsPay:B Operator:T20 Orderyear:T4 PeriodNo:T10 ZPeriodNo:T10 "
                   "PeriodSt:T30 Writer:T30 Publisher:T100"},
    {"QryReject", "Code:T30 BName:T100 YName:T100 CodeSet:T20 Sortcode:T20 Publisher:T100 "
                  "Writer:T30 Translator:T50 BookIsbn:T20 RCode:T20 RName:T20 RSortcode:T20 "
                  "RejectDate:D Finesum:C Remarks:T200"},
    {"QryReject1", "Code:T30 BName:T100 Sortcode:T20 Publisher:T100 Writer:T30 BookIsbn:T20 "
                   "Orderyear:T4 PeriodNo:T10 ZPeriodNo:T10 RCode:T20 RName:T20 RSortcode:T20 "
                   "RejectDate:D Finesum:C Remarks:T200"},
    {"QryBookInfo", "sKey:T60 BookPrice:F IsOut:T10"},
    {"QryMagzInfo", "sKey:T60 BookPrice:F IsOut:T10"},
    {"QryBorrowSort", "sKey:T60 BorrowDate:D"},
    {"QryBorrowqSort", "sKey:T60 BorrowDate:D"},
};

// Opens the relation with no rows and checks each listed column for presence, exact spelling and
// kind. It checks the length only for Text. With exact set, the relation may also have no columns
// beyond the list; the saved queries pass false, so they may carry more.
void expectColumns(Connection &c, const TableCase &t, bool exact)
{
    Query q(c);
    q.open(QStringLiteral("select * from %1 where 1 = 0").arg(QString::fromLatin1(t.table)));
    const QList<Column> expected = columnsFrom(t.columns);
    for (const Column &col : expected) {
        // A missing column is reported, and the loop moves on so that one run lists every missing
        // column.
        const Field *f = q.findField(col.name);
        if (!f) {
            ADD_FAILURE() << t.table << " lacks " << col.name.toStdString();
            continue;
        }
        // The spelling is compared apart from the lookup, so a column spelled differently from the
        // list fails here.
        EXPECT_EQ(f->name().toStdString(), col.name.toStdString())
            << t.table << " spells the column differently";
        // Kinds are compared through their names, so a failure prints "Currency" against "Double"
        // and not enum numbers.
        EXPECT_EQ(fieldKindName(f->kind()).toStdString(), fieldKindName(col.kind).toStdString())
            << t.table << "." << col.name.toStdString();
        if (col.kind == FieldKind::Text) {
            EXPECT_EQ(f->size(), col.size) << t.table << "." << col.name.toStdString();
        }
    }
    if (exact) {
        EXPECT_EQ(q.fieldCount(), expected.size())
            << t.table << " has unexpected columns: " << q.fieldNames().join(QLatin1Char(',')).toStdString();
    }
}

// Each test gets a fresh database. db is declared before c, and members are built in declaration
// order, so the connection reference is taken only after the database exists.
class Schema : public ::testing::Test {
protected:
    qj::test::TestDatabase db{false};
    Connection &c = db.connection();

    // Reads the first value of a query as an integer; the tests use it for counts and single
    // values.
    int count(const QString &sql, const QVariantList &params = {}) { return c.scalar(sql, params).toInt(); }
};

} // namespace

TEST_F(Schema, EveryTableHasItsColumnsWithTheirKinds)
{
    for (const TableCase &t : kTables)
        expectColumns(c, t, true);
}

// The saved queries are checked without exact, because they may deliver columns the list leaves
// out. The two statistics queries must also deliver BookQty, beQty and NotQty.
TEST_F(Schema, EverySavedQueryDeliversItsColumnsWithTheirSourceKinds)
{
    for (const TableCase &v : kViews)
        expectColumns(c, v, false);
    for (const char *view : {"QryBorrowSort", "QryBorrowqSort"}) {
        Query q(c);
        q.open(QStringLiteral("select * from %1").arg(QString::fromLatin1(view)));
        for (const char *name : {"BookQty", "beQty", "NotQty"})
            EXPECT_NE(q.findField(QString::fromLatin1(name)), nullptr) << view << " lacks " << name;
    }
}

// typedField must accept each column's declared kind and throw DbError for a nearby wrong one. The
// wrong kind is Double for Currency, Currency for Double, and Text for Date; it is Date for
// anything else. So Bookinfo.PubDate, declared Text, is asked for as Date and must throw.
// Magzinfo.PubDate, declared Date, is asked for as Text and must throw.
TEST_F(Schema, CurrencyAndDoubleAreNotInterchangeable)
{
    struct Case {
        const char *sql;
        const char *field;
        FieldKind kind;
    };
    const Case cases[] = {
        {"select * from Borrowinfo", "ExceedFund", FieldKind::Currency},
        {"select * from Borrowinfo", "ExceedDay", FieldKind::Double},
        {"select * from AcctInfo", "PerFine", FieldKind::Currency},
        {"select * from AcctInfo", "PerFine1", FieldKind::Double},
        {"select * from Bookinfo", "BookPrice", FieldKind::Double},
        {"select * from BookShort", "BookPrice", FieldKind::Currency},
        {"select * from BookShort", "BookSum", FieldKind::Double},
        {"select * from QryReject", "Finesum", FieldKind::Currency},
        {"select * from QryBorrow1", "ExceedFund", FieldKind::Currency},
        {"select * from Bookinfo", "PubDate", FieldKind::Text},
        {"select * from Magzinfo", "PubDate", FieldKind::Date},
    };
    for (const Case &k : cases) {
        Query q(c);
        q.open(QString::fromUtf8(k.sql));
        EXPECT_NO_THROW(q.typedField(QString::fromLatin1(k.field), k.kind)) << k.sql << " " << k.field;
        // A chain of conditional operators chooses the wrong kind from the declared kind, as
        // listed above.
        const FieldKind wrong = k.kind == FieldKind::Currency ? FieldKind::Double
                                : k.kind == FieldKind::Double ? FieldKind::Currency
                                : k.kind == FieldKind::Date   ? FieldKind::Text
                                                              : FieldKind::Date;
        EXPECT_THROW(q.typedField(QString::fromLatin1(k.field), wrong), DbError) << k.sql << " " << k.field;
    }
}

// Each table gets one row that fills only its key columns. Every counter and flag must then read 0
// and not null, because an update such as BookQty+1 on a null stays null.
TEST_F(Schema, CountersStartAtZeroSoIncrementsWork)
{
    c.exec(QStringLiteral("insert into Readerinfo (Code, Name) values ('R1', '张三')"));
    c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('B1', '书')"));
    c.exec(QStringLiteral("insert into Magzinfo (Code, Name) values ('M1', '刊')"));
    c.exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State) values ('B1', 'R1', '未还')"));
    c.exec(QStringLiteral("insert into Borrowinfo1 (Code, Rcode, State) values ('M1', 'R1', '未还')"));
    c.exec(QStringLiteral("insert into BookShort (Code, Name) values ('S1', '书')"));
    c.exec(QStringLiteral("insert into MagzOrder (Code, Name) values ('S1', '刊')"));
    c.exec(QStringLiteral("insert into ReaderType (Code) values ('学生')"));

    struct Case {
        const char *table;
        const char *columns;
    };
    const Case cases[] = {
        {"Readerinfo", "Times BookQty Overdue Times1 BookQty1 Overdue1 Isstop"},
        {"Bookinfo", "Times"},
        {"Magzinfo", "Times IsNew"},
        {"Borrowinfo", "RenewTimes IsPay"},
        {"Borrowinfo1", "RenewTimes IsPay"},
        {"BookShort", "RegQty BeBuy"},
        {"MagzOrder", "RegQty BeBuy"},
        {"ReaderType", "CeQty RenewTime IsLimit LimitDay CeQty1 IsLimit1 LimitDay1"},
    };
    for (const Case &k : cases) {
        Query q(c);
        q.open(QStringLiteral("select * from %1").arg(QString::fromLatin1(k.table)));
        // The fresh database holds only the row inserted above, so each table must show exactly
        // one row.
        ASSERT_EQ(q.recordCount(), 1) << k.table;
        // The Yes/No columns Isstop, IsNew, IsPay and IsLimit are read as integers too and must be
        // 0.
        for (const QString &col : QString::fromLatin1(k.columns).split(QLatin1Char(' '))) {
            const Field &f = q.fieldByName(col);
            EXPECT_FALSE(f.isNull()) << k.table << "." << col.toStdString();
            EXPECT_EQ(f.asInteger(), 0) << k.table << "." << col.toStdString();
        }
    }
    c.exec(QStringLiteral("update Readerinfo set BookQty=BookQty+1, times=times+1 where Code='R1'"));
    c.exec(QStringLiteral("update Bookinfo set times=times+1 where Code='B1'"));
    // After one increment of each, BookQty 1 plus Times 1 gives 2; this works only because both
    // started at 0.
    EXPECT_EQ(count(QStringLiteral("select BookQty + Times from Readerinfo where Code='R1'")), 2);
    EXPECT_EQ(count(QStringLiteral("select Times from Bookinfo where Code='B1'")), 1);
    // A layout row is shown unless it says otherwise.
    c.exec(QStringLiteral("insert into TableStructure (TableCode, ColumnsCode) values ('X', 'Code')"));
    // A layout row inserted with just TableCode and ColumnsCode gets IsVisible 1 and IsKey 0.
    EXPECT_EQ(count(QStringLiteral("select IsVisible from TableStructure where TableCode='X'")), 1);
    EXPECT_EQ(count(QStringLiteral("select IsKey from TableStructure where TableCode='X'")), 0);
}

// Text comparisons ignore letter case. 'AB001' and 'AB%' both find 'ab001', and the keys of the
// tables below refuse a second row that differs only in case.
TEST_F(Schema, TextComparesWithoutLetterCaseAndKeysAreUnique)
{
    c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('ab001', 'x')"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from bookinfo where CODE = 'AB001'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Bookinfo where Code like 'AB%'")), 1);
    EXPECT_THROW(c.exec(QStringLiteral("insert into Bookinfo (Code) values ('AB001')")), DbError);
    c.exec(QStringLiteral("insert into Readerinfo (Code) values ('r1')"));
    EXPECT_THROW(c.exec(QStringLiteral("insert into Readerinfo (Code) values ('R1')")), DbError);
    c.exec(QStringLiteral("insert into ReaderType (Code) values ('学生')"));
    EXPECT_THROW(c.exec(QStringLiteral("insert into ReaderType (Code) values ('学生')")), DbError);
    c.exec(QStringLiteral("insert into SystemUser (UseCode) values ('admin')"));
    EXPECT_THROW(c.exec(QStringLiteral("insert into SystemUser (UseCode) values ('ADMIN')")), DbError);
    c.exec(QStringLiteral("insert into BookPub (Code, Isbn) values ('人民文学出版社', '7-02')"));
    // In BookPub the Isbn must be unique: a second publisher with the same Isbn is refused.
    EXPECT_THROW(c.exec(QStringLiteral("insert into BookPub (Code, Isbn) values ('别的', '7-02')")), DbError);
    // Operators' rights may be re-inserted for a code whose old rows were left behind.
    c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('u', 0, true)"));
    EXPECT_NO_THROW(
        c.exec(QStringLiteral("insert into UserModule (UseCode, ModuleId, IfCheck) values ('u', 0, false)")));
    // Word lists take whatever is typed, duplicates included.
    c.exec(QStringLiteral("insert into Booklang (Code) values ('中文')"));
    EXPECT_NO_THROW(c.exec(QStringLiteral("insert into Booklang (Code) values ('中文')")));
}

// QryBorrow keeps every loan row, whether its book or reader exists or not. Of the four loans, two
// lack a reader (R9) and two lack a book (B9), so each of those two columns is null twice.
TEST_F(Schema, QryBorrowHasOneRowPerLoanEvenWithoutBookOrReader)
{
    c.exec(QStringLiteral("insert into Bookinfo (Code, Name, CodeSet, BookIsbn) values ('B1', '红楼梦', "
                          "'上', '9787020002207')"));
    c.exec(QStringLiteral("insert into Readerinfo (Code, Name, Department, TelDay, HandTel) values ('R1', "
                          "'张三', '一班', '123', '139')"));
    const char *loans[][3] = {
        {"B1", "R1", "未还"}, // book and reader on file
        {"B1", "R9", "预约"}, // the reader is gone
        {"B9", "R1", "已还"}, // the book is gone
        {"B9", "R9", "已还"}, // both are gone
    };
    for (const auto &l : loans)
        c.exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ExceedFund) values "
                              "(?, ?, ?, '2013-05-20', 1.5)"),
               {QString::fromUtf8(l[0]), QString::fromUtf8(l[1]), QString::fromUtf8(l[2])});
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryBorrow")), 4);
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryBorrow where RName is null")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryBorrow where BName is null")), 2);

    Query q(c);
    // The lower-case 'b1' and 'r1' still find the B1/R1 loan, because text comparisons ignore
    // case.
    q.open(QStringLiteral("select * from QryBorrow where Code = 'b1' and Rcode = 'r1'"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BName")).asString(), QStringLiteral("红楼梦"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CodeSet")).asString(), QStringLiteral("上"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("RName")).asString(), QStringLiteral("张三"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Department")).asString(), QStringLiteral("一班"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("HandTel")).asString(), QStringLiteral("139"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("BorrowDate")).asDate(), QDate(2013, 5, 20));
    // ExceedFund comes back as a Currency value whose text is 1.5.
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(), QStringLiteral("1.5"));
    // RenewTimes and IsPay were not given in the insert; they read as their defaults, 0 and false.
    EXPECT_EQ(q.fieldByName(QStringLiteral("RenewTimes")).asInteger(), 0);
    EXPECT_FALSE(q.fieldByName(QStringLiteral("IsPay")).asBoolean());
    // Single loan rows are reached through the view's Id.
    const int id = q.fieldByName(QStringLiteral("Id")).asInteger();
    // The Id the view delivers equals the Borrowinfo row's Id, so a row picked in the view can be
    // changed in the table.
    EXPECT_EQ(
        count(QStringLiteral("select count(*) from Borrowinfo where Id = ? and Code = 'B1' and Rcode = 'R1'"),
              {id}),
        1);
}

// QryBorrow1 and QryReject1 keep rows whose periodical or reader is missing: M2 and R2 exist
// nowhere, and one discard has an empty RCode. QryReject reads only BookReject, so it shows just
// the one book discard.
TEST_F(Schema, PeriodicalLoansAndDiscardsKeepRowsWithoutTheirItem)
{
    c.exec(QStringLiteral("insert into Magzinfo (Code, Name, Orderyear, PeriodNo, Writer, Publisher) values "
                          "('M1', '读者', '2013', '5', '编辑部', '读者出版社')"));
    c.exec(QStringLiteral("insert into Readerinfo (Code, Name, SortCode) values ('R1', '李四', '教师')"));
    c.exec(QStringLiteral(
        "insert into Borrowinfo1 (Code, Rcode, State) values ('M1', 'R1', '未还'), ('M2', 'R2', '未还')"));
    c.exec(QStringLiteral(
        "insert into MagzReject (Code, RCode, Finesum) values ('M1', 'R1', 3), ('M2', '', 0)"));
    c.exec(QStringLiteral("insert into BookReject (Code, RCode, Finesum) values ('B1', 'R1', 3)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryBorrow1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryReject1")), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryReject")), 1);
    Query q(c);
    q.open(QStringLiteral("select * from QryBorrow1 where Code = 'M1'"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Orderyear")).asString(), QStringLiteral("2013"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Publisher")).asString(), QStringLiteral("读者出版社"));
    q.open(QStringLiteral("select * from QryReject1 where Code = 'M1'"));
    // RSortcode comes from the reader's SortCode (教师), and BName from the periodical's Name.
    EXPECT_EQ(q.fieldByName(QStringLiteral("RSortcode")).asString(), QStringLiteral("教师"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("BName")).asString(), QStringLiteral("读者"));
}

// QryBookInfo and QryMagzInfo give one row per item, with the key of the class whose SortCode
// matches the item's. B2's 'i2' matches I2 despite the case. An item whose class is not in Type,
// like B3 with Q, keeps its row with a null key.
TEST_F(Schema, ItemsCarryTheKeyOfTheirClassOncePerCopy)
{
    c.exec(QStringLiteral("insert into Type (sKey, SortCode, SortName, ParentKey) values "
                          "('0009', 'I', '文学', '00'), ('00090000', 'I2', '中国文学', '0009'), "
                          "('0010', 'I2', '重复的类号', '00')"));
    c.exec(QStringLiteral("insert into Bookinfo (Code, SortCode, BookPrice, IsOut) values "
                          "('B1', 'I', 10, ''), ('B2', 'i2', 20, '外借'), ('B3', 'Q', 5, null)"));
    c.exec(QStringLiteral("insert into Magzinfo (Code, SortCode, BookPrice) values ('M1', 'I2', 8)"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from QryBookInfo")), 3);
    EXPECT_EQ(c.scalar(QStringLiteral("select sKey from QryBookInfo where Code='B1'")).toString(),
              QStringLiteral("0009"));
    // A class code used twice in the tree still gives one row, with the smaller key.
    EXPECT_EQ(c.scalar(QStringLiteral("select sKey from QryBookInfo where Code='B2'")).toString(),
              QStringLiteral("00090000"));
    EXPECT_TRUE(c.scalar(QStringLiteral("select sKey from QryBookInfo where Code='B3'")).isNull());
    EXPECT_EQ(c.scalar(QStringLiteral("select sKey from QryMagzInfo where Code='M1'")).toString(),
              QStringLiteral("00090000"));
}

// For class key 0009 on 2013-03-01, B1 has three loans: returned, open and reserved. The
// reservation is left out, so BookQty is 2, beQty (returned) is 1 and NotQty (open) is 1.
TEST_F(Schema, LoanStatisticsCountLoansReturnsAndOpenLoansButNoReservations)
{
    c.exec(QStringLiteral("insert into Type (sKey, SortCode, SortName, ParentKey) values "
                          "('0009', 'I', '文学', '00'), ('00090000', 'I2', '中国文学', '0009')"));
    c.exec(QStringLiteral("insert into Bookinfo (Code, SortCode) values ('B1', 'I'), ('B2', 'I2')"));
    c.exec(QStringLiteral("insert into Borrowinfo (Code, Rcode, State, BorrowDate) values "
                          "('B1', 'R1', '已还', '2013-03-01'), ('B1', 'R2', '未还', '2013-03-01'), "
                          "('B1', 'R3', '预约', '2013-03-01'), ('B2', 'R1', '未还', '2013-03-02'), "
                          "('B2', 'R1', '已还', '2013-04-02')"));
    Query q(c);
    q.open(QStringLiteral("select * from QryBorrowSort where sKey = '0009' and BorrowDate = '2013-03-01'"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BookQty")).asInteger(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("beQty")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NotQty")).asInteger(), 1);

    // The top-level statistics for March: class I holds both of its subtree's loans.
    q.open(QStringLiteral(
               "select a.Sortcode, iif(b.BookQty is null, 0, b.BookQty) as BookQty,"
               " iif(b.beQty is null, 0, b.beQty) as BeQty, iif(b.NotQty is null, 0, b.NotQty) as NotQty"
               " from (select * from type where Parentkey='00') a left join"
               " (select substr(sKey, 1, 4) as sKey, sum(BookQty) as BookQty, sum(beQty) as BeQty, "
               "sum(NotQty) as NotQty"
               "  from QryBorrowSort where BorrowDate >= ? and BorrowDate <= ? group by substr(sKey, 1, 4)) b"
               " on a.sKey = b.sKey"),
           {QStringLiteral("2013-03-01"), QStringLiteral("2013-03-31")});
    // Type has just one class whose ParentKey is '00', so exactly one row comes back.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BookQty")).asInteger(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BeQty")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NotQty")).asInteger(), 2);

    c.exec(QStringLiteral("insert into Magzinfo (Code, SortCode) values ('M1', 'I2')"));
    c.exec(QStringLiteral("insert into Borrowinfo1 (Code, Rcode, State, BorrowDate) values "
                          "('M1', 'R1', '已还', '2013-03-05'), ('M1', 'R2', '预约', '2013-03-05')"));
    // QryBorrowqSort counts the periodical loans from Borrowinfo1 the same way. M1 has one return
    // and one reservation on the same day. That gives a single row under I2's key with BookQty 1,
    // beQty 1 and NotQty 0.
    q.open(QStringLiteral("select * from QryBorrowqSort"));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("sKey")).asString(), QStringLiteral("00090000"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("BookQty")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("beQty")).asInteger(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("NotQty")).asInteger(), 0);
}
