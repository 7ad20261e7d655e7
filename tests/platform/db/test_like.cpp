// LIKE criteria built from typed text find the text as typed on both engines: "%", "_" and "\"
// are those characters (a "\" at the end too, which the server refused as an unfinished escape),
// Chinese is matched as it is, and letter case still does not count.
#include "platform/db/SqlCondition.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

using namespace qj::db;

TEST(LikeCriteria, TypedTextIsFoundAsTypedAtTheStartTheEndOrAnywhere)
{
    qj::test::TestDatabase db(false);
    Connection &c = db.connection();
    c.execScript(QStringLiteral(
        "insert into Bookinfo (Code, Name) values ('B1', '50%off'), ('B2', '50 OFF'), ('B3', 'a_b'), "
        "('B4', 'axb'), ('B5', 'C:\\dir'), ('B6', 'end\\'), ('B7', '红楼梦'), ('B8', '红楼梦\\第一回'), "
        "('B9', 'x\\%y')"));
    using Pattern = QString (*)(const QString &);
    const struct {
        const char *where;
        Pattern pattern;
        const char *typed;
        const char *found;
    } cases[] = {
        {"anywhere", likeAnywhere, "%", "B1,B9"},      {"anywhere", likeAnywhere, "_", "B3"},
        {"anywhere", likeAnywhere, "a_b", "B3"},    {"anywhere", likeAnywhere, "\\", "B5,B6,B8,B9"},
        {"anywhere", likeAnywhere, "\\%", "B9"},    {"anywhere", likeAnywhere, "off", "B1,B2"},
        {"anywhere", likeAnywhere, "梦\\第", "B8"}, {"at the start", likeStart, "50%", "B1"},
        {"at the start", likeStart, "C:\\", "B5"},  {"at the start", likeStart, "红楼", "B7,B8"},
        {"at the start", likeStart, "\\", ""},      {"at the end", likeEnd, "\\", "B6"},
        {"at the end", likeEnd, "d\\", "B6"},       {"at the end", likeEnd, "_b", "B3"},
        {"at the end", likeEnd, "一回", "B8"},
    };
    for (const auto &k : cases) {
        const QString typed = QString::fromUtf8(k.typed);
        SCOPED_TRACE(std::string(k.where) + ": " + k.typed);
        EXPECT_EQ(qj::test::columnText(c,
                                       QStringLiteral("select Code from Bookinfo where ") +
                                           likeCriterion(QStringLiteral("Name")) +
                                           QStringLiteral(" order by Code"),
                                       {k.pattern(typed)}),
                  QString::fromUtf8(k.found));
        const SqlCondition contains = containsText(QStringLiteral("Name"), typed);
        if (k.pattern == likeAnywhere) {
            EXPECT_EQ(qj::test::columnText(c,
                                           QStringLiteral("select Code from Bookinfo") +
                                               contains.whereClause() + QStringLiteral(" order by Code"),
                                           contains.values),
                      QString::fromUtf8(k.found));
        }
    }
}
