/*
 * Holds the two fixed profiles that let one reservation list and one overdue list serve books or
 * periodicals, and builds the SQL text those lists share.
 */
#include "app/circulation/CirculationLists.h"

#include <QStringList>

namespace qj::circ {

const ListProfile &ListProfile::books()
{
    // Built once on the first call and then returned by reference.
    static const ListProfile p{QStringLiteral("Borrowinfo"), QStringLiteral("Bookinfo"),
                               QStringLiteral("QryBorrow"), QStringLiteral("图书"), false};
    return p;
}

const ListProfile &ListProfile::periodicals()
{
    static const ListProfile p{QStringLiteral("Borrowinfo1"), QStringLiteral("Magzinfo"),
                               QStringLiteral("QryBorrow1"), QStringLiteral("期刊"), true};
    return p;
}

QString ListProfile::reservationSelect() const
{
    // %1 adds the issue columns only for periodicals. %2 and %3 become the loan and item tables;
    // for books, for example, Borrowinfo a is joined to Bookinfo b.
    return QStringLiteral("select a.Id, a.Code,b.name as BookName,a.Rcode,c.Name as ReaderName,"
                          "a.BorrowDate%1 from (%2 a left join %3 b on a.Code=b.Code) left join "
                          "Readerinfo c on a.RCode=c.Code where a.State='预约'")
        .arg(periodical ? QStringLiteral(",b.Orderyear,b.PeriodNo") : QString(), loanTable, itemTable);
}

QString codeCondition(int count)
{
    QStringList parts;
    // A count of zero or less yields an empty condition.
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral(" a.Code=?");
    return parts.join(QStringLiteral(" or"));
}

} // namespace qj::circ
