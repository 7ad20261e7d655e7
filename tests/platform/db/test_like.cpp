// LIKE criteria built from typed text find the text as typed on both engines: "%", "_" and "\"
// are those characters (a "\" at the end too, which the server refused as an unfinished escape),
// Chinese is matched as it is, and letter case still does not count.
#include "platform/db/SqlCondition.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qj::db;

// Each case turns the typed text into a pattern with likeStart, likeEnd or likeAnywhere and binds
// it to likeCriterion on Name. The codes found come back comma-separated in Code order, and are
// empty when no name matches: "%" finds B1 and B9, the two names holding a literal percent sign.
TEST(LikeCriteria, TypedTextIsFoundAsTypedAtTheStartTheEndOrAnywhere)
{
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    // The C++ escapes leave one backslash in each SQL value, so B5, B6, B8 and B9 each hold one
    // "\". Only B6 ends with it, and no name starts with it.
    c.execScript(QStringLiteral(
        "insert into Bookinfo (Code, Name) values ('B1', '50%off'), ('B2', '50 OFF'), ('B3', 'a_b'), "
        "('B4', 'axb'), ('B5', 'C:\\dir'), ('B6', 'end\\'), ('B7', '红楼梦'), ('B8', '红楼梦\\第一回'), "
        "('B9', 'x\\%y')"));
    using Pattern = QString (*)(const QString &);
    // Each case gives a label for the trace, the pattern builder, the text as typed in UTF-8, and
    // the codes expected.
    const struct {
        const char *where;
        Pattern pattern;
        const char *typed;
        const char *found;
    } cases[] = {
        {"anywhere", likeAnywhere, "%", "B1,B9"},   {"anywhere", likeAnywhere, "_", "B3"},
        {"anywhere", likeAnywhere, "a_b", "B3"},    {"anywhere", likeAnywhere, "\\", "B5,B6,B8,B9"},
        {"anywhere", likeAnywhere, "\\%", "B9"},    {"anywhere", likeAnywhere, "off", "B1,B2"},
        {"anywhere", likeAnywhere, "梦\\第", "B8"}, {"at the start", likeStart, "50%", "B1"},
        {"at the start", likeStart, "C:\\", "B5"},  {"at the start", likeStart, "红楼", "B7,B8"},
        {"at the start", likeStart, "\\", ""},      {"at the end", likeEnd, "\\", "B6"},
        {"at the end", likeEnd, "d\\", "B6"},       {"at the end", likeEnd, "_b", "B3"},
        {"at the end", likeEnd, "一回", "B8"},
    };
    for (const auto &k : cases) {
        // Read as UTF-8 so the Chinese cases reach the pattern unchanged; a Latin-1 read would
        // split each character into bytes.
        const QString typed = QString::fromUtf8(k.typed);
        SCOPED_TRACE(std::string(k.where) + ": " + k.typed);
        EXPECT_EQ(qj::test::columnText(c,
                                       QStringLiteral("select Code from Bookinfo where ") +
                                           likeCriterion(QStringLiteral("Name")) +
                                           QStringLiteral(" order by Code"),
                                       {k.pattern(typed)}),
                  QString::fromUtf8(k.found));
        // containsText builds its own where clause and bound values, and it must find what
        // likeAnywhere finds.
        const SqlCondition contains = containsText(QStringLiteral("Name"), typed);
        // The builder is compared by function pointer; only the anywhere cases have a containsText
        // result to check against.
        if (k.pattern == likeAnywhere) {
            EXPECT_EQ(qj::test::columnText(c,
                                           QStringLiteral("select Code from Bookinfo") +
                                               contains.whereClause() + QStringLiteral(" order by Code"),
                                           contains.values),
                      QString::fromUtf8(k.found));
        }
    }
}

// Each value is stored in one column and read back through shownText as a number. 0.1 + 0.2 is
// stored as 0.30000000000000004, and rounding to fifteen significant digits shows "0.3";
// 123456789.123456789 likewise shows "123456789.123457".
TEST(LikeCriteria, ANumberReadsAsTheOperatorWritesItTheSameOnEitherEngine)
{
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    // A double column rounds to the fifteen digits it is shown with; a whole number and an exact
    // amount keep theirs; no exponent and no trailing zeros on either engine.
    const struct {
        const char *table, *column;
        QVariant stored;
        const char *shown;
    } cases[] = {
        {"Bookinfo", "BookPrice", 12.5, "12.5"},
        {"Bookinfo", "BookPrice", 12.0, "12"},
        {"Bookinfo", "BookPrice", 0.1 + 0.2, "0.3"},
        {"Bookinfo", "BookPrice", 3.0149999999999997, "3.015"},
        {"Bookinfo", "BookPrice", -12.5, "-12.5"},
        {"Bookinfo", "BookPrice", -0.0, "0"},
        {"Bookinfo", "BookPrice", 0.00001, "0.00001"},
        {"Bookinfo", "BookPrice", 1.23456789012345678e-7, "0.000000123456789012346"},
        {"Bookinfo", "BookPrice", 123456789.123456789, "123456789.123457"},
        {"Bookinfo", "BookPrice", 1e15, "1000000000000000"},
        {"Bookinfo", "BookPrice", 1.5e20, "150000000000000000000"},
        {"Bookinfo", "Times", 45, "45"},
        {"Bookinfo", "Times", -7, "-7"},
        {"BookShort", "BookPrice", 12.8, "12.8"},
        {"BookShort", "BookPrice", 45, "45"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(std::string(k.column) + " " + k.stored.toString().toStdString());
        // Emptying the table first leaves the select with exactly the one row the case inserts.
        c.exec(QStringLiteral("delete from %1").arg(QLatin1String(k.table)));
        // Table and column names go into the text, while the value is bound, keeping its double or
        // integer type.
        c.exec(QStringLiteral("insert into %1 (Code, %2) values ('N', ?)")
                   .arg(QLatin1String(k.table), QLatin1String(k.column)),
               {k.stored});
        EXPECT_EQ(qj::test::columnText(c, QStringLiteral("select %1 from %2")
                                              .arg(shownText(QLatin1String(k.column), ShownAs::Number),
                                                   QLatin1String(k.table))),
                  QString::fromUtf8(k.shown));
    }
}
