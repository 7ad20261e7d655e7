// The data layer over a real database made from db/schema.sql.
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/support/FileOnlySuites.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace qj::db;

KELPO_FILE_ONLY_SUITE(Currency);

// In binary floating point 0.35 * 3 is not exactly 1.05, so this equality holds only if Currency
// multiplies an exact integer count of units rather than a double.
TEST(Currency, IsExactFixedPoint)
{
    EXPECT_EQ(Currency::fromString(QStringLiteral("0.35")) * 3, Currency::fromString(QStringLiteral("1.05")));
    EXPECT_EQ((Currency::fromString(QStringLiteral("0.35")) * 3).toString(), QStringLiteral("1.05"));
    // The sum 0.1 + 0.2 is slightly above 0.3 as a double, so fromDouble must round to Currency's
    // precision, and toString without a digit count must drop the trailing zeros.
    EXPECT_EQ(Currency::fromDouble(0.1 + 0.2).toString(), QStringLiteral("0.3"));
    // An explicit digit count pads to that many decimals and keeps the sign: -2.5 becomes -2.50.
    EXPECT_EQ(Currency::fromString(QStringLiteral("-2.5")).toString(2), QStringLiteral("-2.50"));
    // Twelve whole units read as 120000, so one unit holds 10000 steps and Currency keeps four
    // decimal places.
    EXPECT_EQ(Currency::fromString(QStringLiteral("12")).units(), 120000);
    // ok starts true, so the check below proves that fromString writes false on a malformed number
    // rather than leaving the flag untouched.
    bool ok = true;
    Currency::fromString(QStringLiteral("1.2.3"), &ok);
    EXPECT_FALSE(ok);
}

KELPO_FILE_ONLY_SUITE(FieldKinds);

TEST(FieldKinds, FollowTheDeclaredColumnTypes)
{
    struct Case {
        const char *decl;
        FieldKind kind;
        int size;
    };
    // Only VARCHAR carries a size, taken from its parentheses, and every other type expects 0.
    // INTEGER maps to AutoNumber, not Long.
    const Case cases[] = {
        {"VARCHAR(30)", FieldKind::Text, 30},  {"TEXT", FieldKind::Memo, 0},
        {"DATE", FieldKind::Date, 0},          {"LONG", FieldKind::Long, 0},
        {"SMALLINT", FieldKind::Short, 0},     {"DOUBLE", FieldKind::Double, 0},
        {"CURRENCY", FieldKind::Currency, 0},  {"BOOLEAN", FieldKind::Boolean, 0},
        {"INTEGER", FieldKind::AutoNumber, 0}, {"BLOB", FieldKind::Binary, 0},
    };
    for (const Case &c : cases) {
        // Starting at -1 proves that fieldKindFromDeclType writes the size on every call,
        // including the zero cases.
        int size = -1;
        EXPECT_EQ(fieldKindFromDeclType(QString::fromLatin1(c.decl), &size), c.kind) << c.decl;
        EXPECT_EQ(size, c.size) << c.decl;
    }
}

// Each test gets a fresh TestDatabase. The reference c is bound during member initialisation, so
// db must stay declared above it.
class DataLayer : public ::testing::Test {
protected:
    qj::test::TestDatabase db{false};
    Connection &c = db.connection();
};

TEST_F(DataLayer, QueryDeliversTypedFieldsAndACurrencyIsNotADouble)
{
    // ReturnDate is left out of the insert so that it reads back null below. The Currency is
    // wrapped in a QVariant so that it is bound as its own type.
    c.exec(
        QStringLiteral("insert into Borrowinfo (Code, Rcode, State, BorrowDate, ExceedDay, ExceedFund, IsPay)"
                       " values (?,?,?,?,?,?,?)"),
        {QStringLiteral("B001"), QStringLiteral("R1"), QStringLiteral("已还"), QDate(2013, 5, 20), 3.0,
         QVariant::fromValue(Currency::fromString(QStringLiteral("1.05"))), true});
    Query q(c);
    // The row was stored as B001 and is asked for as b001 in a lower-case table name, so a count
    // of one requires the Code comparison to ignore case.
    q.open(QStringLiteral("select * from borrowinfo where code = ?"), {QStringLiteral("b001")});
    ASSERT_EQ(q.recordCount(), 1);
    // Field lookup ignores case too: BORROWDATE finds BorrowDate.
    EXPECT_EQ(q.fieldByName(QStringLiteral("BORROWDATE")).asDate(), QDate(2013, 5, 20));
    EXPECT_EQ(q.fieldByName(QStringLiteral("State")).asString(), QStringLiteral("已还"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).kind(), FieldKind::Currency);
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedFund")).asCurrency().toString(), QStringLiteral("1.05"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ExceedDay")).kind(), FieldKind::Double);
    EXPECT_TRUE(q.fieldByName(QStringLiteral("IsPay")).asBoolean());
    EXPECT_TRUE(q.fieldByName(QStringLiteral("ReturnDate")).isNull());
    // typedField throws when the field's kind differs from the one asked for. ExceedDay is Double,
    // so asking for Currency fails, while ExceedFund passes.
    EXPECT_THROW(q.typedField(QStringLiteral("ExceedDay"), FieldKind::Currency), DbError);
    EXPECT_NO_THROW(q.typedField(QStringLiteral("ExceedFund"), FieldKind::Currency));
    // An unknown field name raises DbError instead of yielding an empty field.
    EXPECT_THROW(q.fieldByName(QStringLiteral("NoSuchField")), DbError);
}

TEST_F(DataLayer, ADateOfAnyFourDigitYearGoesInAndComesBackTheSame)
{
    // The years cover 1, a three-digit year and 9999, the ends of the four-digit range that an ISO
    // date string can carry.
    const QDate dates[] = {QDate(1, 1, 1), QDate(999, 12, 31), QDate(2013, 5, 6), QDate(9999, 12, 31)};
    for (const QDate &date : dates) {
        // The ISO text, for example 0999-12-31, serves as a unique Code for each row.
        const QString code = date.toString(Qt::ISODate);
        c.exec(QStringLiteral("insert into Borrowinfo (Code, BorrowDate) values (?,?)"), {code, date});
        Query q(c);
        // The date is bound in the where clause as well, so the stored form and the bound form
        // must compare equal, not just convert back through asDate.
        q.open(QStringLiteral("select BorrowDate from Borrowinfo where Code = ? and BorrowDate = ?"),
               {code, date});
        ASSERT_EQ(q.recordCount(), 1) << qPrintable(code);
        EXPECT_EQ(q.fieldByName(QStringLiteral("BorrowDate")).asDate(), date) << qPrintable(code);
    }
}

TEST_F(DataLayer, AQuoteInAValueIsJustText)
{
    // Pasted into the SQL text, this value would close the quote and make the condition always
    // true. Bound as a parameter it must stay plain text.
    const QString evil = QStringLiteral("x' or ''='");
    c.exec(QStringLiteral("insert into Readerinfo (Code, Name) values (?, ?)"), {evil, evil});
    Query q(c);
    // A different code with the same quoted tail matches nothing, showing that the quotes widen no
    // condition.
    q.open(QStringLiteral("select Name from Readerinfo where Code = ?"), {QStringLiteral("nobody' or ''='")});
    EXPECT_TRUE(q.isEmpty());
    q.open(QStringLiteral("select Name from Readerinfo where Code = ?"), {evil});
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name")).asString(), evil);
}

TEST_F(DataLayer, AFailingSecondStatementRollsBackTheFirst)
{
    c.exec(QStringLiteral("insert into Bookinfo (Code, Name) values ('B1', 'x')"));
    try {
        TransactionGuard t(c);
        c.exec(QStringLiteral("update Bookinfo set IsOut = '外借' where Code = 'B1'"));
        // This statement throws, so commit is skipped and the guard leaves scope uncommitted. The
        // checks below show that leaving scope rolls back the update too.
        c.exec(QStringLiteral("insert into NoSuchTable values (1)"));
        t.commit();
        FAIL() << "the second statement should fail";
    } catch (const DbError &) {
    }
    // After the rollback the connection is out of its transaction, so later statements are not
    // held inside it.
    EXPECT_FALSE(c.inTransaction());
    EXPECT_TRUE(c.scalar(QStringLiteral("select IsOut from Bookinfo where Code='B1'")).isNull());
    // And a committed one stays.
    {
        // Committing before the guard's scope ends keeps the update. Compare this with the
        // rolled-back run above.
        TransactionGuard t(c);
        c.exec(QStringLiteral("update Bookinfo set IsOut = '外借' where Code = 'B1'"));
        t.commit();
    }
    EXPECT_EQ(c.scalar(QStringLiteral("select IsOut from Bookinfo where Code='B1'")).toString(),
              QStringLiteral("外借"));
}

TEST_F(DataLayer, TransactionsAreNeverNested)
{
    TransactionGuard t(c);
    // With a guard already holding a transaction, a second begin is refused with DbError. The
    // guard ends uncommitted when the test returns.
    EXPECT_THROW(c.beginTransaction(), DbError);
}

TEST_F(DataLayer, PostAndRemoveWriteThroughToTheUpdateTable)
{
    Query q(c);
    q.open(QStringLiteral("select * from ReaderType"));
    // The update table and its key column let post and remove turn buffer changes into writes:
    // append then post inserts, edit then post updates the row with that Code, and remove deletes
    // it.
    q.setUpdateTable(QStringLiteral("ReaderType"), {QStringLiteral("Code")});
    q.append();
    q.fieldByName(QStringLiteral("Code")).setValue(QStringLiteral("教师"));
    q.fieldByName(QStringLiteral("CeQty")).setValue(5);
    q.fieldByName(QStringLiteral("LimitDay")).setValue(30);
    q.post();
    // Each check reads the table through c.scalar rather than the query's buffer, proving the
    // write reached the database.
    EXPECT_EQ(c.scalar(QStringLiteral("select LimitDay from ReaderType where Code='教师'")).toInt(), 30);
    q.edit();
    q.fieldByName(QStringLiteral("LimitDay")).setValue(60);
    q.post();
    EXPECT_EQ(c.scalar(QStringLiteral("select LimitDay from ReaderType where Code='教师'")).toInt(), 60);
    q.remove();
    // A count of 0 converts to false, so this asserts that the row is gone.
    EXPECT_FALSE(c.scalar(QStringLiteral("select count(*) from ReaderType where Code='教师'")).toInt());
}

TEST_F(DataLayer, CursorBookmarksLocateAndGbkSort)
{
    // Each field definition gives a name, a kind and a size. Here State is text of size 4 and N is
    // a Long.
    MemTable t({{QStringLiteral("State"), FieldKind::Text, 4}, {QStringLiteral("N"), FieldKind::Long, 0}});
    t.appendRecord({QStringLiteral("未还"), 1});
    t.appendRecord({QStringLiteral("新借"), 2});
    t.appendRecord({QStringLiteral("未还"), 3});
    // first() puts the cursor on row 0 and sets bof.
    t.first();
    EXPECT_TRUE(t.bof());
    t.next();
    // The bookmark marks the second row (新借, N = 2) by identity, not by position.
    const auto mark = t.bookmark();
    // "State DESC" in GBK order puts 新借 (D0C2) above 未还 (CEB4).
    t.sortBy({QStringLiteral("State")}, {true});
    EXPECT_EQ(t.value(0, 0).toString(), QStringLiteral("新借"));
    EXPECT_EQ(t.fieldByName(QStringLiteral("N")).asInteger(), 2); // the cursor followed its row
    t.last();
    // After last(), going to the bookmark finds that record at its new position, recNo 0
    // (positions count from zero).
    EXPECT_TRUE(t.gotoBookmark(mark));
    EXPECT_EQ(t.recNo(), 0);
    // locate moves the cursor to the first row whose N equals 3 and returns true; a value with no
    // match returns false.
    EXPECT_TRUE(t.locate(QStringLiteral("N"), 3));
    EXPECT_EQ(t.fieldByName(QStringLiteral("N")).asInteger(), 3);
    EXPECT_FALSE(t.locate(QStringLiteral("N"), 9));
    // remove drops the current row (N = 3), and a bookmark for position 5, past the two rows left,
    // reports invalid.
    t.remove();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_FALSE(t.bookmarkValid(t.bookmarkAt(5)));
}

TEST_F(DataLayer, TheFilesGbkCollationOrdersTextAsItsGbkBytes)
{
    if (qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "the server compares the texts' GB18030 bytes itself";
    // ASCII and its case, Chinese of both levels and their prefixes, symbols, kana and Greek that
    // GBK holds, the euro sign, characters GBK lacks (Hangul, beyond the basic plane), the empty
    // text; ties keep the order they were given in.
    const QStringList texts{
        QStringLiteral("中国人"),   QStringLiteral("a"),       QStringLiteral("中国"),
        QStringLiteral(""),         QStringLiteral("B"),       QStringLiteral("ab"),
        QStringLiteral("A"),        QStringLiteral("阿Q正传"), QStringLiteral("八月"),
        QStringLiteral("红楼梦"),   QStringLiteral("边城"),    QStringLiteral("三国演义"),
        QStringLiteral("50%_折扣"), QStringLiteral("中"),      QStringLiteral("a中"),
        QStringLiteral("中a"),      QStringLiteral("亍"),      QStringLiteral("丌"),
        QStringLiteral("あ"),       QStringLiteral("Ω"),       QStringLiteral("€"),
        QStringLiteral("「书」"),   QStringLiteral("Ａ"),      QStringLiteral("한국어"),
        QStringLiteral("?"),        QStringLiteral("😀书"),     QStringLiteral("书😀"),
        QStringLiteral("书"),       QStringLiteral("é"),       QStringLiteral("~"),
    };
    // The temp table holds only this test's texts; a fresh table gives them rowids in insertion
    // order.
    c.exec(QStringLiteral("create temp table texts(s text)"));
    for (const QString &t : texts)
        c.exec(QStringLiteral("insert into texts(s) values(?)"), {t});
    Query q(c);
    // rowid breaks ties, matching stable_sort's rule of keeping equal items in their given order.
    q.open(QStringLiteral("select s from texts order by s COLLATE GBK, rowid"));
    QStringList sorted;
    for (int r = 0; r < q.recordCount(); ++r)
        sorted << q.value(r, 0).toString();
    // Expected order: each text encoded to GBK bytes and compared as byte arrays. Characters GBK
    // lacks fall back to the codec's replacement, so different texts can compare equal and keep
    // their given order.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    QStringList expected = texts;
    std::stable_sort(expected.begin(), expected.end(), [gbk](const QString &a, const QString &b) {
        // QByteArray's < compares bytes from the left, and a shorter prefix sorts first, so the
        // empty text comes first and 中 comes before 中国.
        return gbk->fromUnicode(a) < gbk->fromUnicode(b);
    });
    EXPECT_EQ(sorted, expected);
}

TEST_F(DataLayer, CancelledInsertLeavesNoRecord)
{
    MemTable t({{QStringLiteral("A"), FieldKind::Text, 10}});
    t.appendRecord({QStringLiteral("x")});
    // insert opens a new record in Insert state after the one already appended.
    t.insert();
    EXPECT_EQ(t.state(), Dataset::State::Insert);
    t.fieldByName(QStringLiteral("A")).setValue(QStringLiteral("y"));
    // Cancelling drops the unposted record: the count stays 1 and the cursor goes back to x.
    t.cancel();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName(QStringLiteral("A")).asString(), QStringLiteral("x"));
}

TEST_F(DataLayer, ARecordChangedLeavesTheRecordsReadWithItAsTheyWere)
{
    // A query's records share the storage they were read into until one of them is written.
    const QVariantList codes = {QStringLiteral("TA"), QStringLiteral("TB"), QStringLiteral("TC")};
    for (const QVariant &code : codes)
        c.exec(QStringLiteral("insert into ReaderType (Code, CeQty) values (?, 1)"), {code});
    Query q(c);
    q.open(QStringLiteral("select Code, CeQty from ReaderType where Code in (?,?,?) order by Code"), codes);
    q.setUpdateTable(QStringLiteral("ReaderType"), {QStringLiteral("Code")});
    // records() reads every row from the query's own buffer through value, not from the table.
    auto records = [&q] {
        QStringList all;
        for (int r = 0; r < q.recordCount(); ++r)
            all << q.value(r, 0).toString() + QLatin1Char('=') + q.value(r, 1).toString();
        return all;
    };
    // Positions count from zero, and the rows are ordered by Code, so row 1 is TB and row 2 is TC.
    q.setRecNo(1);
    q.edit();
    q.fieldByName(QStringLiteral("CeQty")).setValue(7);
    q.post();
    q.setRecNo(2);
    q.edit();
    q.fieldByName(QStringLiteral("CeQty")).setValue(9);
    // TC's 9 is cancelled, so only TB's 7 shows. TA and TC, sharing storage with TB, must keep
    // their 1.
    q.cancel();
    EXPECT_EQ(records(),
              (QStringList{QStringLiteral("TA=1"), QStringLiteral("TB=7"), QStringLiteral("TC=1")}));
    // Descending by CeQty puts TB=7 first. TA and TC tie at 1 and stay in their earlier order.
    q.sortBy({QStringLiteral("CeQty")}, {true});
    EXPECT_EQ(records(),
              (QStringList{QStringLiteral("TB=7"), QStringLiteral("TA=1"), QStringLiteral("TC=1")}));
    q.first();
    // After the sort, first() is TB, so removing it deletes TB from the buffer and the table. The
    // count 2 and the sum 2 (1 + 1) below confirm this.
    q.remove();
    EXPECT_EQ(records(), (QStringList{QStringLiteral("TA=1"), QStringLiteral("TC=1")}));
    EXPECT_EQ(
        c.scalar(QStringLiteral("select count(*) from ReaderType where Code in (?,?,?)"), codes).toInt(), 2);
    EXPECT_EQ(
        c.scalar(QStringLiteral("select sum(CeQty) from ReaderType where Code in (?,?,?)"), codes).toInt(),
        2);
}

TEST_F(DataLayer, TextThatIsNoValueOfTheFieldsKindRaisesAndChangesNothing)
{
    c.exec(QStringLiteral("insert into Bookinfo (Code, Name, BookPrice, RegDate, Times) values (?,?,?,?,?)"),
           {QStringLiteral("B1"), QStringLiteral("围城"), 20.5, QDate(2013, 5, 1), 3});
    Query q(c);
    q.open(QStringLiteral("select Id, Code, BookPrice, RegDate, Times from Bookinfo"));
    // Id is the key, so every write targets the one inserted row.
    q.setUpdateTable(QStringLiteral("Bookinfo"), {QStringLiteral("Id")});
    struct Case {
        const char *field;
        const char *text;
        QVariant value;
    }; // invalid value: refused
    // An invalid value means that the text must be refused. A null value of a type means that the
    // text must set the field to null. Any other value is what the text must parse to.
    const Case cases[] = {
        {"RegDate", "2013/5/6", {}},
        {"RegDate", "2013-02-30", {}},
        {"RegDate", "五月", {}},
        {"BookPrice", "1-2", {}},
        {"BookPrice", "12,5", {}},
        {"Times", "1-2", {}},
        {"Times", "3.5", {}},
        {"RegDate", "2013-05-06", QDate(2013, 5, 6)},
        {"RegDate", " ", QVariant(QMetaType::fromType<QDate>())}, // empty text: null
        {"BookPrice", "12.5", 12.5},
        {"BookPrice", "", QVariant(QMetaType::fromType<double>())},
        {"Times", " 42 ", 42},
        {"Times", "", QVariant(QMetaType::fromType<int>())},
    };
    for (const Case &k : cases) {
        Field &f = q.fieldByName(QString::fromLatin1(k.field));
        const QVariant before = f.value();
        const QString text = QString::fromUtf8(k.text);
        // A refused text must raise DbError, whose message quotes the text, and leave the field's
        // earlier value in place.
        if (!k.value.isValid()) {
            try {
                f.setValue(text);
                ADD_FAILURE() << k.field << " took \"" << k.text << "\"";
            } catch (const DbError &e) {
                EXPECT_TRUE(e.message().contains(text)) << e.message().toStdString();
            }
            EXPECT_EQ(f.value(), before) << k.field << " " << k.text;
        } else {
            // A blank RegDate of one space comes out null, and Times " 42 " parses as 42, so
            // surrounding spaces are ignored.
            f.setValue(text);
            EXPECT_EQ(f.isNull(), k.value.isNull()) << k.field << " " << k.text;
            if (!k.value.isNull()) {
                EXPECT_EQ(f.value(), k.value) << k.field << " " << k.text;
            }
        }
        // cancel drops what this case changed, so the next case starts from the stored row.
        q.cancel();
    }
    MemTable fines({{QStringLiteral("Fund"), FieldKind::Currency, 0}});
    fines.append();
    // The refused text leaves the Currency field of the new record null, and a well-formed one
    // then reads back exactly.
    EXPECT_THROW(fines.field(0).setValue(QStringLiteral("1-2")), DbError);
    EXPECT_TRUE(fines.field(0).isNull());
    fines.field(0).setValue(QStringLiteral("1.05"));
    EXPECT_EQ(fines.field(0).asCurrency().toString(), QStringLiteral("1.05"));
    // A refused value is never posted.
    EXPECT_THROW(q.fieldByName(QStringLiteral("BookPrice")).setValue(QStringLiteral("1-2")), DbError);
    // Posting after a refused setValue writes the row with BookPrice unchanged: the database still
    // holds 20.5.
    q.post();
    EXPECT_EQ(c.scalar(QStringLiteral("select BookPrice from Bookinfo where Code = 'B1'")).toDouble(), 20.5);
    // Looking a value up that is no value of the kind finds nothing.
    EXPECT_FALSE(q.locate(QStringLiteral("RegDate"), QStringLiteral("2013/5/1")));
    EXPECT_TRUE(q.locate(QStringLiteral("RegDate"), QStringLiteral("2013-05-01")));
}

// A result whose 250th row fails (the absolute value of the smallest integer overflows on
// both engines): the rows before it come first, then the error.
class RowsThenAnError : public DataLayer {
protected:
    void SetUp() override
    {
        TransactionGuard t(c);
        // One transaction covers all 300 inserts. Codes are zero-padded to four digits, B0001 to
        // B0300, so their text order matches their number order.
        for (int i = 1; i <= 300; ++i)
            c.exec(QStringLiteral("insert into Bookinfo (Code, Name, Times) values (?, ?, ?)"),
                   {QStringLiteral("B%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("书%1").arg(i),
                    i == 250 ? 3 : 0});
        t.commit();
    }
    // Only row 250 (Times = 3) makes the case yield the smallest 64-bit integer, written as a
    // subtraction because its positive part does not fit. abs of it overflows, so the error comes
    // only when the scan reaches that row.
    const QString failing = QStringLiteral(
        "select Code, Name from Bookinfo where abs(case when Times = 3 then -9223372036854775807 - 1 "
        "else 0 end) >= 0");
    const QString all = QStringLiteral("select Code from Bookinfo order by Code");
    // Reading the count through the connection shows that the connection still takes statements.
    int count() { return c.scalar(QStringLiteral("select count(*) from Bookinfo")).toInt(); }
};

TEST_F(RowsThenAnError, AQueryThatFailsPartWayKeepsNoRowsAndTheNextOpenReadsThemAll)
{
    Query q(c);
    // The failed open keeps none of the rows read before the error and leaves the query inactive.
    EXPECT_THROW(q.open(failing), DbError);
    EXPECT_FALSE(q.isActive());
    EXPECT_EQ(count(), 300); // the connection takes the next statement
    q.open(all);
    // Because of the zero padding, the last row in code order is B0300.
    EXPECT_EQ(q.recordCount(), 300);
    EXPECT_EQ(q.value(299, 0).toString(), QStringLiteral("B0300"));
}

TEST_F(RowsThenAnError, RowsReadAsTheyComeMakeWayForAnotherStatementAndKeepTheirOrderAndError)
{
    // Another statement between two rows: the rest still comes, in order.
    {
        Statement st(c, all);
        st.bind({});
        // After streamRows, each step fetches one row, so other statements can run on the
        // connection between steps.
        st.streamRows();
        QStringList codes;
        for (int i = 0; i < 10 && st.step(); ++i)
            codes << st.value(0).toString();
        // A write on the same connection in the middle of the stream. The remaining rows must
        // still arrive, 300 in all and in order.
        c.exec(QStringLiteral("insert into Readerinfo (Code, Name) values ('R1', '甲')"));
        EXPECT_EQ(count(), 300);
        while (st.step())
            codes << st.value(0).toString();
        ASSERT_EQ(codes.size(), 300);
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(codes[i], QStringLiteral("B%1").arg(i + 1, 4, 10, QLatin1Char('0')));
    }
    // The error among the rest waits for the step that reaches it.
    {
        Statement st(c, failing);
        st.bind({});
        st.streamRows();
        // The first row arrives before the failing one is reached, and the connection answers a
        // count mid-stream.
        ASSERT_TRUE(st.step());
        EXPECT_EQ(count(), 300);
        int rows = 1;
        EXPECT_THROW(
            while (st.step()) {
                // Column 1 is Name, which is set on every inserted row, so each row read before
                // the error must carry it.
                EXPECT_FALSE(st.isNull(1));
                ++rows;
            },
            DbError);
        // Rows 1 to 249 arrive and step 250 throws, so rows ends at 249.
        EXPECT_EQ(rows, 249);
    }
    // A run left after a few rows is let go whole: the connection and the statement run again.
    for (int run = 0; run < 2; ++run) {
        // Each statement is dropped after one row. The second run and the query below prove that
        // dropping it frees the connection and the statement.
        Statement st(c, all);
        st.bind({});
        st.streamRows();
        ASSERT_TRUE(st.step());
    }
    EXPECT_EQ(count(), 300);
    Query q(c);
    q.open(all);
    EXPECT_EQ(q.recordCount(), 300);
}

// Opening follows the program's rule: an existing database of this system, never a new file.
TEST(ConnectionOpen, RefusesWhatIsNotADatabaseOfThisSystem)
{
    QTemporaryDir dir;
    Connection c;
    const QString missing = dir.filePath(QStringLiteral("none.dat"));
    // A path that does not exist is refused, and checking that the file is still absent shows that
    // open creates nothing.
    EXPECT_FALSE(c.open(missing, systemTables()));
    EXPECT_FALSE(QFile::exists(missing)) << "a missing file must not be created";

    const QString text = dir.filePath(QStringLiteral("text.dat"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("this is not a database at all, just some text in a file");
    f.close();
    EXPECT_FALSE(c.open(text, systemTables()));

    const QString other = dir.filePath(QStringLiteral("other.dat"));
    sqlite3 *raw = nullptr;
    // A valid SQLite file that lacks the system's tables must be refused too.
    sqlite3_open(other.toUtf8().constData(), &raw);
    sqlite3_exec(raw, "create table t(x)", nullptr, nullptr, nullptr);
    sqlite3_close(raw);
    EXPECT_FALSE(c.open(other, systemTables()));
    // After three refusals the connection is still closed.
    EXPECT_FALSE(c.isOpen());
}

TEST(ConnectionOpen, FailsWhileAnotherProcessHoldsTheFileExclusively)
{
    if (qj::test::TestDatabase::onServer())
        GTEST_SKIP() << "a lock on the database file: the embedded engine's";
    qj::test::TestDatabase db(false);
    sqlite3 *holder = nullptr;
    sqlite3_open(db.databasePath().toUtf8().constData(), &holder);
    // In exclusive locking mode, the lock taken by BEGIN EXCLUSIVE stays after COMMIT until the
    // connection closes.
    sqlite3_exec(holder, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr);
    Connection c;
    // The short busy timeout lets the refused open return quickly instead of waiting for the lock.
    c.setBusyTimeout(50);
    EXPECT_FALSE(c.open(db.databasePath(), systemTables()));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Only after the holder closes is the lock gone, so open succeeds.
    EXPECT_TRUE(c.open(db.databasePath(), systemTables()));
}

KELPO_FILE_ONLY_SUITE(DatasetDeath);

TEST(DatasetDeath, EveryObserverStillAttachedHearsOfTheDeathOnce)
{
    struct Watcher : DatasetObserver {
        Dataset *watched = nullptr;
        int deaths = 0;
        Watcher *other = nullptr; // detached by this one when it hears of the death
        void datasetEvent(Dataset &, DatasetEvent) override {}
        // Called once per observer still attached while the dataset is destroyed. It may detach
        // another observer during the call.
        void datasetDestroyed(Dataset &dataset) override
        {
            EXPECT_EQ(&dataset, watched);
            ++deaths;
            if (other)
                dataset.removeObserver(other);
            // Clearing watched makes the check above fail on any second notice, since the dataset
            // passed in is never null.
            watched = nullptr;
        }
    };
    auto table =
        std::make_unique<MemTable>(std::vector<FieldDef>{{QStringLiteral("Code"), FieldKind::Text, 10}});
    Watcher a, b, gone;
    for (Watcher *w : {&a, &b, &gone}) {
        w->watched = table.get();
        table->addObserver(w);
    }
    // gone is detached before destruction, so it must hear nothing.
    table->removeObserver(&gone);
    Watcher c;
    c.watched = table.get();
    table->addObserver(&c);
    c.other = &b; // told first (the last added), it detaches b, which then hears nothing

    // Destroying the table runs the notices. a counts one death, and b, detached by c first,
    // counts none.
    table.reset();

    EXPECT_EQ(c.deaths, 1);
    EXPECT_EQ(a.deaths, 1);
    EXPECT_EQ(b.deaths, 0);
    EXPECT_EQ(gone.deaths, 0);
}
