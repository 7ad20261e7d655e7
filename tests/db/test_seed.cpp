// The content a new database ships with (db/seed.sql): the first operator, the window layouts
// and the classification tree's top classes.
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

#include <QSet>

#include <gtest/gtest.h>
#include <sodium.h>

using namespace qj::db;

// Failures show texts as text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Fixture for the seed tests: gtest builds a new Seed for each test, so each test gets its own
// TestDatabase object. The helpers read the layout tables (TableStructure, ModuleTable) through
// that database's connection.
class Seed : public ::testing::Test {
protected:
    qj::test::TestDatabase db;
    // This reference is bound during member initialisation, which runs in declaration order. db
    // must stay declared above it, or c would bind to a connection that has not been constructed
    // yet.
    Connection &c = db.connection();

    // Runs a one-value query and converts the result to int. Every use is a count(*), so the
    // result is a row count.
    int count(const QString &sql, const QVariantList &params = {}) { return c.scalar(sql, params).toInt(); }
    /// The layout's rows in TableOrder: (ColumnsCode, TableOrder, IsKey, IsVisible).
    struct LayoutRow {
        // Filled from ColumnsCode. This is the name a grid column is matched against under the
        // prefix rule tested below.
        QString field;
        int order;
        bool key;
        bool visible;
        // Filled from ColumnsName. The layout test requires it to be non-empty, and width (from
        // ColumnsLength) to be at least 30.
        QString title;
        int width;
    };
    // Returns every TableStructure row of one layout code, sorted by TableOrder. A code with no
    // rows gives an empty list, which EveryLayoutCodeInUseHasRows reports as a failure.
    QList<LayoutRow> layout(const QString &code)
    {
        Query q(c);
        q.open(QStringLiteral("select * from TableStructure where TableCode = ? order by TableOrder"),
               {code});
        QList<LayoutRow> rows;
        // Walks the result with first/eof/next, the cursor pattern every loop in this file uses.
        for (q.first(); !q.eof(); q.next())
            rows << LayoutRow{q.fieldByName(QStringLiteral("ColumnsCode")).asString(),
                              q.fieldByName(QStringLiteral("TableOrder")).asInteger(),
                              q.fieldByName(QStringLiteral("IsKey")).asBoolean(),
                              q.fieldByName(QStringLiteral("IsVisible")).asBoolean(),
                              q.fieldByName(QStringLiteral("ColumnsName")).asString(),
                              q.fieldByName(QStringLiteral("ColumnsLength")).asInteger()};
        return rows;
    }
    // Maps a window's ModuleCode to its layout's TableCode. The tests read an empty result as "no
    // ModuleTable row" and stop the test with that message.
    QString layoutOf(const QString &window)
    {
        return c.scalar(QStringLiteral("select TableCode from ModuleTable where ModuleCode = ?"), {window})
            .toString();
    }
};

// The ten list windows. Each must reach a layout through ModuleTable that has at least two rows
// and exactly one key row.
const char *const kListWindows[] = {
    "FrmBookData", "FrmBookPreData",   "FrmBookPubData",    "FrmBookRejectData", "FrmBookShortData",
    "FrmMagzData", "FrmMagzOrderData", "FrmMagzRejectData", "FrmReaderData",     "FrmReaderTypeData"};
// The lending desks' working-list layouts. These strings are used directly as TableCode values
// rather than being looked up in ModuleTable.
const char *const kDeskModes[] = {"Borrowinfo", "Renewinfo", "Returninfo", "Borrowinfo1", "Returninfo1"};
// The word-list layouts, also used directly as TableCode values. Each must have exactly one row,
// and that row must be Code.
const char *const kWordLists[] = {"Booksupplier", "Bookattch", "Bookposi",   "Bookgrade",  "Booklang",
                                  "BookPrint",    "Booksize",  "Readerdept", "ReaderAddr", "BookRemark"};

// What each window's grid is bound to, so that every layout row names a field the window has
// (the windows' SQL, with the conditions left out). Calculated fields are listed apart.
struct WindowData {
    // A name starting with "Frm" is resolved through layoutOf; any other name is used as the
    // TableCode itself.
    const char *window; // component name, or the layout code itself for desks and word lists
    // Opened as-is to obtain the field list the window's grid sees; its rows are not read.
    const char *sql;
    // Space-separated names the layout may show that the SQL does not return. They are split with
    // SkipEmptyParts, so "" allows none, and "OrderId" allows only that name.
    const char *calculated;
};

// Every ModuleCode in ModuleTable must appear in this table, so adding a window row to the seed
// without adding it here fails EveryLayoutRowNamesAFieldOfItsWindowsData.
const WindowData kWindowData[] = {
    {"FrmBookData", "select * from Bookinfo", ""},
    {"FrmBookPreData", "select * from BookinfoPre", ""},
    {"FrmBookPubData", "select * from BookPub", ""},
    {"FrmBookRejectData", "select * from QryReject", ""},
    {"FrmBookShortData", "select * from BookShort", ""},
    {"FrmMagzData", "select * from Magzinfo", ""},
    {"FrmMagzOrderData", "select * from MagzOrder", ""},
    {"FrmMagzRejectData", "select * from QryReject1", ""},
    {"FrmReaderData", "select * from Readerinfo", ""},
    {"FrmReaderTypeData", "select * from Readertype", ""},
    {"FrmQryBorrow", "select * from QryBorrow", ""},
    {"FrmQryLent", "select * from QryBorrow", ""},
    {"FrmQryDayBorrow", "select * from QryBorrow", ""},
    {"FrmQryDayLent", "select * from QryBorrow", ""},
    {"FrmQryOperator", "select * from QryBorrow", ""},
    {"FrmQryBorrowList", "select * from QryBorrow", ""},
    {"FrmQryBorrow1", "select * from QryBorrow1", ""},
    {"FrmQryLent1", "select * from QryBorrow1", ""},
    {"FrmQryDayBorrow1", "select * from QryBorrow1", ""},
    {"FrmQryDayLent1", "select * from QryBorrow1", ""},
    {"FrmQryOperator1", "select * from QryBorrow1", ""},
    {"FrmQryBorrowList1", "select * from QryBorrow1", ""},
    {"FrmQryDayIn", "select * from Bookinfo", ""},
    {"FrmQryDayIn1", "select * from Magzinfo", ""},
    {"FrmQryDayReject", "select * from QryReject", ""},
    {"FrmQryDayReject1", "select * from QryReject1", ""},
    {"FrmQryBorrowOrder",
     "select a.code,a.Name,a.Sortcode,a.BorrowDate,b.BorrowQty,a.BookQty,a.Overdue from Readerinfo a"
     " left join (select Rcode,count(*) as BorrowQty from Borrowinfo group by Rcode) as b on a.code=b.Rcode",
     "OrderId"},
    {"FrmQryBorrowOrderq",
     "select a.code,a.Name,a.Sortcode,a.BorrowDate,b.BorrowQty,a.BookQty1,a.Overdue1 from Readerinfo a"
     " left join (select Rcode,count(*) as BorrowQty from Borrowinfo1 group by Rcode) as b on a.code=b.Rcode",
     "OrderId"},
    {"FrmQryBorrowOrder1",
     "select a.code,a.Name,a.CodeSet,a.BookIsbn,a.YName,a.Sortcode,a.BorrowDate,a.times,b.BorrowQty from "
     "Bookinfo a"
     " left join (select code,count(*) as BorrowQty from Borrowinfo group by code) as b on a.code=b.code",
     "OrderId"},
    {"FrmQryBorrowOrderq1",
     "select a.code,a.Name,a.Orderyear,a.BookIsbn,a.PeriodNo,a.ZPeriodNo,a.PeriodSt,a.BorrowDate,a.times,"
     "b.BorrowQty from Magzinfo a"
     " left join (select code,count(*) as BorrowQty from Borrowinfo1 group by code) as b on a.code=b.code",
     "OrderId"},
    {"FrmQryBookDataS", "select a.Sortcode,a.Sortname,0 as BookQty,0 as BookSum from type a", ""},
    {"FrmQryMagzDataS", "select a.Sortcode,a.Sortname,0 as BookQty,0 as BookSum from type a", ""},
    {"FrmQryBorrowS", "select a.Sortcode,a.Sortname,0 as BookQty,0 as BeQty,0 as NotQty from type a", ""},
    {"FrmQryBorrowqS", "select a.Sortcode,a.Sortname,0 as BookQty,0 as BeQty,0 as NotQty from type a", ""},
    // The lending desks' working lists, renew and return with the fine columns.
    {"Borrowinfo",
     "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,"
     "b.Publisher,b.Sortcode from Borrowinfo a left join Bookinfo b on a.code=b.code",
     ""},
    {"Renewinfo",
     "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,"
     "b.Publisher,b.Sortcode,a.ExceedDay,a.ExceedFund from Borrowinfo a left join Bookinfo b on "
     "a.code=b.code",
     ""},
    {"Returninfo",
     "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.RenewTimes,a.RenewDate,a.State,b.Name,b.Bookprice,"
     "b.Publisher,b.Sortcode,a.ExceedDay,a.ExceedFund from Borrowinfo a left join Bookinfo b on "
     "a.code=b.code",
     ""},
    {"Borrowinfo1",
     "select "
     "a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.State,b.Name,b.Bookprice,b.Writer,b.Sortcode,b.Orderyear,"
     "b.PeriodNo,b.ZPeriodNo,b.PeriodSt from Borrowinfo1 a left join Magzinfo b on a.code=b.code",
     ""},
    {"Returninfo1",
     "select a.code,a.Rcode,a.BorrowDate,a.ReturnDate,a.State,b.Name,b.Bookprice,b.Writer,b.Sortcode,"
     "a.ExceedDay,a.ExceedFund,b.Orderyear,b.PeriodNo,b.ZPeriodNo,b.PeriodSt from Borrowinfo1 a"
     " left join Magzinfo b on a.code=b.code",
     ""},
};

} // namespace

// Checks the seed has exactly one operator, Admin, whose stored hash accepts the empty password,
// and who holds all 35 module rights.
TEST_F(Seed, TheFirstOperatorIsAdminWithAnEmptyPasswordAndEveryRight)
{
    Query q(c);
    q.open(QStringLiteral("select * from SystemUser"));
    // Asserted rather than expected, so the field reads below always look at the one row there is.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("UseCode")).asString(), QStringLiteral("Admin"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Duty")).asString(), QStringLiteral("超级用户"));
    EXPECT_FALSE(q.fieldByName(QStringLiteral("UseName")).asString().isEmpty());

    // libsodium must be initialised before crypto_pwhash_str_verify. It returns 0 on first
    // initialisation, 1 if already initialised and -1 on failure, so any value of 0 or more is
    // acceptable.
    ASSERT_GE(sodium_init(), 0);
    // The argon2id string is ASCII. It is converted to a QByteArray so that constData() gives the
    // NUL-terminated string the C API expects.
    const QByteArray hash = q.fieldByName(QStringLiteral("Passwords")).asString().toLatin1();
    EXPECT_TRUE(hash.startsWith("$argon2id$"));
    EXPECT_EQ(crypto_pwhash_str_verify(hash.constData(), "", 0), 0)
        << "the empty password is the first password";
    // Guards against a hash that accepts anything: a different non-empty password must fail
    // verification.
    EXPECT_NE(crypto_pwhash_str_verify(hash.constData(), "admin", 5), 0);

    q.open(QStringLiteral("select * from UserModule where UseCode = 'Admin' order by ModuleId"));
    // The ModuleIds must run 0..34 with no gaps. id holds the expected value and is advanced
    // together with the cursor in the loop's increment.
    ASSERT_EQ(q.recordCount(), 35);
    int id = 0;
    for (q.first(); !q.eof(); q.next(), ++id) {
        EXPECT_EQ(q.fieldByName(QStringLiteral("ModuleId")).asInteger(), id);
        EXPECT_TRUE(q.fieldByName(QStringLiteral("IfCheck")).asBoolean()) << "module " << id;
    }
}

TEST_F(Seed, NoSettingsRowSoTheFirstLoginCreatesIt)
{
    // The settings table must start empty, so the first login finds no row and creates it.
    EXPECT_EQ(count(QStringLiteral("select count(*) from AcctInfo")), 0);
}

TEST_F(Seed, EveryListWindowHasALayoutWithOneKey)
{
    // ASSERT inside the loop ends the whole test at the first window missing a ModuleTable row, so
    // later windows are not checked.
    for (const char *w : kListWindows) {
        const QString code = layoutOf(QString::fromLatin1(w));
        ASSERT_FALSE(code.isEmpty()) << w << " has no ModuleTable row";
        const auto rows = layout(code);
        EXPECT_GE(rows.size(), 2) << w;
        int keys = 0;
        for (const auto &r : rows)
            keys += r.key;
        EXPECT_EQ(keys, 1) << w;
        // The key row is what the list passes to its edit dialog and re-locates by.
        EXPECT_EQ(c.scalar(QStringLiteral(
                               "select count(*) from TableStructure where TableCode = ? and IsKey = true"),
                           {code})
                      .toInt(),
                  1)
            << w;
    }
}

// Pins which field is the key of each list layout, on top of the single-key check above.
TEST_F(Seed, TheKeysOfTheListsAreTheirIdentifyingFields)
{
    struct Case {
        const char *window;
        const char *key;
    };
    // The book, pre-data and magazine lists key by Id; all the others key by Code.
    const Case cases[] = {
        {"FrmBookData", "Id"},         {"FrmBookPreData", "Id"},      {"FrmMagzData", "Id"},
        {"FrmBookPubData", "Code"},    {"FrmBookRejectData", "Code"}, {"FrmBookShortData", "Code"},
        {"FrmMagzOrderData", "Code"},  {"FrmMagzRejectData", "Code"}, {"FrmReaderData", "Code"},
        {"FrmReaderTypeData", "Code"},
    };
    // scalar reads the one key row's ColumnsCode. An unresolved window gives an empty layout code,
    // and the comparison then fails.
    for (const Case &k : cases)
        EXPECT_EQ(c.scalar(QStringLiteral(
                               "select ColumnsCode from TableStructure where TableCode = ? and IsKey = true"),
                           {layoutOf(QString::fromLatin1(k.window))})
                      .toString(),
                  QString::fromLatin1(k.key))
            << k.window;
}

// Gathers every layout code the program reads: those reached through ModuleTable, plus the desk
// and word-list codes it uses directly.
TEST_F(Seed, EveryLayoutCodeInUseHasRows)
{
    QStringList codes;
    Query q(c);
    q.open(QStringLiteral("select TableCode from ModuleTable"));
    for (q.first(); !q.eof(); q.next())
        codes << q.fieldByName(QStringLiteral("TableCode")).asString();
    for (const char *m : kDeskModes)
        codes << QString::fromLatin1(m);
    for (const char *t : kWordLists)
        codes << QString::fromLatin1(t);
    // Every one of those codes needs rows; each row needs a title and a width of at least 30; and
    // at least one row must be visible.
    for (const QString &code : codes) {
        const auto rows = layout(code);
        EXPECT_FALSE(rows.isEmpty()) << code.toStdString();
        int visible = 0;
        for (const auto &r : rows) {
            visible += r.visible;
            EXPECT_FALSE(r.title.isEmpty()) << code.toStdString() << "." << r.field.toStdString();
            EXPECT_GE(r.width, 30) << code.toStdString() << "." << r.field.toStdString();
        }
        EXPECT_GT(visible, 0) << code.toStdString();
    }
    // Layout codes are distinct per window, so saving one window's layout leaves the others.
    q.open(QStringLiteral("select count(*) as n, count(distinct TableCode) as d from ModuleTable"));
    // n and d differ whenever a TableCode is shared. For example, 34 rows with 33 distinct codes
    // fails.
    EXPECT_EQ(q.fieldByName(QStringLiteral("n")).asInteger(), q.fieldByName(QStringLiteral("d")).asInteger());
}

// Every desk mode's single key row must be Code. The visibility checks then tell renewing,
// returning and borrowing apart.
TEST_F(Seed, TheDesksKeyTheirWorkingListByTheItemCode)
{
    for (const char *m : kDeskModes)
        EXPECT_EQ(c.scalar(QStringLiteral(
                               "select ColumnsCode from TableStructure where TableCode = ? and IsKey = true"),
                           {QString::fromLatin1(m)})
                      .toString(),
                  QStringLiteral("Code"))
            << m;
    // Renewing shows the renewal columns, returning the overdue days and the fine.
    auto visibleFields = [&](const char *code) {
        QStringList out;
        // Collects the visible field names in TableOrder, which is what a desk shows.
        for (const auto &r : layout(QString::fromLatin1(code)))
            if (r.visible)
                out << r.field;
        return out;
    };
    // The renew list shows the renewal count, and the return lists show the overdue days and the
    // fine.
    EXPECT_TRUE(visibleFields("Renewinfo").contains(QStringLiteral("RenewTimes")));
    EXPECT_TRUE(visibleFields("Returninfo").contains(QStringLiteral("ExceedFund")));
    EXPECT_TRUE(visibleFields("Returninfo1").contains(QStringLiteral("ExceedDay")));
    // The borrow list must not show the fine column.
    EXPECT_FALSE(visibleFields("Borrowinfo").contains(QStringLiteral("ExceedFund")));
}

TEST_F(Seed, EachWordListShowsItsCodeColumn)
{
    // ASSERT inside the loop ends the test at the first word list whose row count is not one, so
    // rows[0] is only ever read when the list has a row.
    for (const char *t : kWordLists) {
        const auto rows = layout(QString::fromLatin1(t));
        // A word list shows a single column, so exactly one row is expected.
        ASSERT_EQ(rows.size(), 1) << t;
        EXPECT_EQ(rows[0].field.toStdString(), "Code") << t;
    }
}

// Checks every TableCode present in TableStructure, not only those in use. Both the position
// numbering and the prefix ordering are checked, first over all rows and then over the visible
// rows alone.
TEST_F(Seed, EveryColumnOfALayoutFindsItsOwnRowByThePrefixRule)
{
    // A column takes the first row, in TableOrder, whose ColumnsCode begins with the
    // column's field name. Within a layout a shorter name (Code, Times, Wb) must come before the
    // longer ones it begins (CodeSet, Times1, Wbh), or the column would show another's title.
    Query q(c);
    // distinct gives each layout once, however many rows it has.
    q.open(QStringLiteral("select distinct TableCode from TableStructure"));
    for (q.first(); !q.eof(); q.next()) {
        const QString code = q.fieldByName(QStringLiteral("TableCode")).asString();
        const auto rows = layout(code);
        for (int i = 0; i < rows.size(); ++i) {
            // Positions must be exactly 1..n. For example, orders 1, 2, 4 fail at the third row,
            // where 3 is expected.
            EXPECT_EQ(rows[i].order, i + 1) << code.toStdString() << ": positions run 1, 2, 3 ...";
            // first is the earliest row whose name begins with row i's name, ignoring case. Row i
            // always matches itself, so first is found by i at the latest, and the message's
            // rows[first] stays in range. Example: CodeSet at index 0 and Code at index 1 gives
            // first = 0 for Code, so the test fails.
            int first = -1;
            for (int j = 0; j < rows.size() && first < 0; ++j)
                if (rows[j].field.startsWith(rows[i].field, Qt::CaseInsensitive))
                    first = j;
            EXPECT_EQ(first, i) << code.toStdString() << ": field " << rows[i].field.toStdString()
                                << " would take the row of " << rows[first].field.toStdString();
        }
        // The same holds among the visible rows alone, which is what the windows read.
        QList<LayoutRow> shown;
        // Keeps only the visible rows, still in TableOrder.
        for (const auto &r : rows)
            if (r.visible)
                shown << r;
        // For each visible row, no earlier visible row may begin with its name. This catches a
        // clash hidden among visible rows even when the full layout passes.
        for (int i = 0; i < shown.size(); ++i)
            for (int j = 0; j < i; ++j)
                EXPECT_FALSE(shown[j].field.startsWith(shown[i].field, Qt::CaseInsensitive))
                    << code.toStdString() << ": " << shown[i].field.toStdString();
    }
}

// Opens each window's SQL and checks that every layout row names one of its fields or a listed
// calculated name. It then checks that no ModuleTable window is missing from kWindowData.
TEST_F(Seed, EveryLayoutRowNamesAFieldOfItsWindowsData)
{
    for (const WindowData &w : kWindowData) {
        const QString name = QString::fromLatin1(w.window);
        // Desk codes do not start with "Frm" and are taken as layout codes as they stand.
        const QString code = name.startsWith(QLatin1String("Frm")) ? layoutOf(name) : name;
        ASSERT_FALSE(code.isEmpty()) << w.window << " has no ModuleTable row";
        Query data(c);
        // Only the result's field list is used, through findField below.
        data.open(QString::fromLatin1(w.sql));
        const QStringList calculated =
            QString::fromLatin1(w.calculated).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A window whose layout is empty passes this loop trivially; the empty layout is caught by
        // EveryLayoutCodeInUseHasRows instead.
        for (const auto &r : layout(code))
            EXPECT_TRUE(data.findField(r.field) || calculated.contains(r.field))
                << w.window << " shows " << r.field.toStdString() << ", which its data lacks";
    }
    // And every window with a ModuleTable row is one of those above.
    Query q(c);
    // The reverse direction: every ModuleCode must be a name in kWindowData.
    q.open(QStringLiteral("select ModuleCode from ModuleTable"));
    // The names of kWindowData collected into a set, to look up each ModuleCode.
    QSet<QString> known;
    for (const WindowData &w : kWindowData)
        known << QString::fromLatin1(w.window);
    for (q.first(); !q.eof(); q.next())
        EXPECT_TRUE(known.contains(q.fieldByName(QStringLiteral("ModuleCode")).asString()))
            << q.fieldByName(QStringLiteral("ModuleCode")).asString().toStdString();
}

// Checks the classification tree's top level: the number of classes, their key lengths and names,
// their codes in key order, and that the keys select subtrees cleanly.
TEST_F(Seed, TheTreeStartsWithTheTwentyTwoTopClasses)
{
    Query q(c);
    // ParentKey '00' marks a top class, and ordering by sKey fixes the sequence the codes are
    // compared in.
    q.open(QStringLiteral("select * from Type where ParentKey = '00' order by sKey"));
    // Asserted, so the string comparison below always sees 22 codes.
    ASSERT_EQ(q.recordCount(), 22);
    QString codes;
    for (q.first(); !q.eof(); q.next()) {
        const QString key = q.fieldByName(QStringLiteral("sKey")).asString();
        // Four characters: the statistics match top classes by the first four of a key.
        EXPECT_EQ(key.size(), 4) << key.toStdString();
        EXPECT_FALSE(q.fieldByName(QStringLiteral("SortName")).asString().isEmpty());
        // The codes are concatenated in sKey order, so the single comparison below checks both
        // which classes exist and that sKey order follows their letter order.
        codes += q.fieldByName(QStringLiteral("SortCode")).asString();
    }
    EXPECT_EQ(codes, QStringLiteral("ABCDEFGHIJKNOPQRSTUVXZ"));
    // Spot-checks one class's name by its code.
    EXPECT_EQ(c.scalar(QStringLiteral("select SortName from Type where SortCode = 'I'")).toString(),
              QStringLiteral("文学"));
    // The tree's first load finds them.
    EXPECT_EQ(count(QStringLiteral("select count(*) from Type where ParentKey='00' or length(ParentKey)=4")),
              22);
    // No key is a prefix of another, so a subtree selected by "sKey like key%" is one class's.
    EXPECT_EQ(
        count(QStringLiteral(
            "select count(*) from Type a join Type b on a.sKey <> b.sKey and b.sKey like a.sKey || '%'")),
        0);
}

// Checks a new library has at least two reader types with positive loan limits, including the two
// named ones.
TEST_F(Seed, ANewLibraryHasReaderTypesToStartWith)
{
    Query q(c);
    q.open(QStringLiteral("select * from ReaderType"));
    // At least two types must exist.
    EXPECT_GE(q.recordCount(), 2);
    for (q.first(); !q.eof(); q.next()) {
        // Both quantity and day limits, in both column pairs, must be positive for every type. A
        // zero limit fails.
        EXPECT_GT(q.fieldByName(QStringLiteral("CeQty")).asInteger(), 0);
        EXPECT_GT(q.fieldByName(QStringLiteral("LimitDay")).asInteger(), 0);
        EXPECT_GT(q.fieldByName(QStringLiteral("CeQty1")).asInteger(), 0);
        EXPECT_GT(q.fieldByName(QStringLiteral("LimitDay1")).asInteger(), 0);
    }
    // Each of the two named types must exist exactly once.
    EXPECT_EQ(count(QStringLiteral("select count(*) from ReaderType where Code = '学生'")), 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from ReaderType where Code = '教师'")), 1);
}
