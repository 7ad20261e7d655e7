/*
 * Creates and reads the library's settings row. EnsureAcctInfo inserts a row built from
 * newRowSettings when AcctInfo holds none, and LoadAcctInfo copies the first row by Id into the
 * session, falling back to those same values, so an empty table and a freshly made row read alike.
 */
#include "AcctInfo.h"

#include "Session.h"
#include "uPublic.h"

#include "platform/db/Query.h"

namespace {

/// The settings of a newly made row: the defaults, with the product title for the library's name.
LibrarySettings newRowSettings()
{
    LibrarySettings settings;
    settings.libraryName = AppTitle;
    return settings;
}

} // namespace

void EnsureAcctInfo(qj::db::Connection &connection)
{
    // Any row at all, whatever its Id, ends the work, and its values are left as they are.
    if (connection.scalar(QStringLiteral("select Id from AcctInfo order by Id limit 1")).isValid())
        return;
    const LibrarySettings row = newRowSettings();
    connection.exec(QStringLiteral("insert into AcctInfo(CorpName,IfFine,IfExcced,Ifrepeat,PerFine,"
                                   "PerFine1,InDay) values(?,?,?,?,?,?,?)"),
                    {row.libraryName, row.chargeOverdueFines, row.warnOverdueAtStart, row.promptReborrow,
                     QVariant::fromValue(row.bookFinePerDay), row.periodicalFinePerDay.toDouble(),
                     row.newItemDays});
}

void LoadAcctInfo(qj::db::Connection &connection, Session &session)
{
    qj::db::Query q(connection);
    q.open(QStringLiteral("select * from AcctInfo order by Id limit 1"));
    // Fields are read into a local copy seeded with the new-row values, and the session is
    // assigned only at the end, so a throw from the query or a field read leaves it unchanged.
    LibrarySettings read = newRowSettings();
    if (!q.isEmpty()) {
        q.first();
        read.libraryName = q.fieldByName(QStringLiteral("CorpName")).asString();
        read.bookFinePerDay = q.fieldByName(QStringLiteral("PerFine")).asCurrency();
        read.periodicalFinePerDay =
            qj::db::Currency::fromDouble(q.fieldByName(QStringLiteral("PerFine1")).asDouble());
        read.chargeOverdueFines = q.fieldByName(QStringLiteral("IfFine")).asBoolean();
        read.warnOverdueAtStart = q.fieldByName(QStringLiteral("IfExcced")).asBoolean();
        read.promptReborrow = q.fieldByName(QStringLiteral("Ifrepeat")).asBoolean();
        read.newItemDays = q.fieldByName(QStringLiteral("InDay")).asInteger();
    }
    // Only the session's LibrarySettings part is overwritten; its other members keep their values.
    static_cast<LibrarySettings &>(session) = read;
}
