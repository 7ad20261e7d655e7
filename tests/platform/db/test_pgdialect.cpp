// The layer's SQL as the server reads it: only placeholders, the GBK order and the layer's own
// functions change, and never inside a string literal or a comment.
#include "platform/db/PgDialect.h"
#include "tests/support/FileOnlySuites.h"

#include <gtest/gtest.h>

using qj::db::toServerSql;

KELPO_FILE_ONLY_SUITE(ServerSql);

TEST(ServerSql, PlaceholdersAndGbkOrderAreTurnedOutsideLiterals)
{
    // Each case pairs the layer's SQL with the text the server should get, and with how many
    // numbered placeholders that text ends up holding.
    struct Case {
        const char *sql;
        const char *server;
        int parameters;
    };
    // In the second case the quoted '?' and the doubled quote inside 'it''s ?' stay as they are,
    // so only the two bare marks become $1 and $2. A COLLATE NOCASE is dropped and leaves its
    // preceding space, a COLLATE GBK wraps the whole sort expression in convert_to, and quote and
    // number_text are rewritten only outside literals.
    const Case cases[] = {
        {"select * from Bookinfo where Code=? and Rcode=?",
         "select * from Bookinfo where Code=$1 and Rcode=$2", 2},
        {"select '?' || ?, 'it''s ?' from t where x like '%' || ? || '%'",
         "select '?' || $1, 'it''s ?' from t where x like '%' || $2 || '%'", 2},
        {"-- which one?\nselect ? /* and? */", "-- which one?\nselect $1 /* and? */", 1},
        {"select * from Readerinfo order by Name COLLATE GBK",
         "select * from Readerinfo order by convert_to(Name, 'GB18030')", 0},
        {"select * from QryBorrow a order by a.RName collate gbk desc, a.Code",
         "select * from QryBorrow a order by convert_to(a.RName, 'GB18030') desc, a.Code", 0},
        {"order by substr(b.Name, 1, 2) COLLATE GBK, Code",
         "order by convert_to(substr(b.Name, 1, 2), 'GB18030'), Code", 0},
        {"select * from t where Code = ? COLLATE NOCASE", "select * from t where Code = $1 ", 1},
        {"order by Name COLLATE GBK", "order by convert_to(Name, 'GB18030')", 0},
        {"select \"Code\" from t where \"Name\" = '\"?\"'", "select \"Code\" from t where \"Name\" = '\"?\"'",
         0},
        {"select julianday(ReturnDate) - julianday(?) from t limit 10",
         "select julianday(ReturnDate) - julianday($1) from t limit 10", 1},
        {"select quote(Price), QUOTE(\"Day\") from t where quote(Name)=?",
         "select quote_nullable(Price), quote_nullable(\"Day\") from t where quote_nullable(Name)=$1", 1},
        {"where number_text(t.Price) like ? escape '\\' and number_text(abs(x - ?)) = 'number_text(y)'",
         "where (trim_scale(cast(t.Price as numeric))::text) like $1 escape '\\' and "
         "(trim_scale(cast(abs(x - $2) as numeric))::text) = 'number_text(y)'",
         2},
    };
    // Each case is checked for both the rewritten text and the placeholder count.
    for (const Case &c : cases) {
        const qj::db::ServerSql s = toServerSql(QString::fromUtf8(c.sql));
        // Streaming the input SQL names the failing case in the test output.
        EXPECT_EQ(s.text.toStdString(), c.server) << c.sql;
        EXPECT_EQ(s.parameters, c.parameters) << c.sql;
    }
}
