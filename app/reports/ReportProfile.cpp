/*
 * Holds the two fixed twins, books and periodicals. Each is built once, on its first call, as a
 * function-local static and returned by reference, so every caller shares one object for the rest
 * of the run.
 */
#include "ReportProfile.h"

namespace qj::rpt {

const ReportTwin &ReportTwin::books()
{
    // The values follow ReportTwin's member order: the kind flag, the loan and item tables, the
    // loan, reject, holdings and sort queries, the two reader counters, then the statistics title.
    static const ReportTwin twin{false,
                                 QStringLiteral("Borrowinfo"),
                                 QStringLiteral("Bookinfo"),
                                 QStringLiteral("QryBorrow"),
                                 QStringLiteral("QryReject"),
                                 QStringLiteral("QryBookInfo"),
                                 QStringLiteral("QryBorrowSort"),
                                 QStringLiteral("BookQty"),
                                 QStringLiteral("Overdue"),
                                 QStringLiteral("图书借阅分类统计")};
    return twin;
}

const ReportTwin &ReportTwin::periodicals()
{
    static const ReportTwin twin{true,
                                 QStringLiteral("Borrowinfo1"),
                                 QStringLiteral("Magzinfo"),
                                 QStringLiteral("QryBorrow1"),
                                 QStringLiteral("QryReject1"),
                                 QStringLiteral("QryMagzInfo"),
                                 QStringLiteral("QryBorrowqSort"),
                                 QStringLiteral("BookQty1"),
                                 QStringLiteral("Overdue1"),
                                 QStringLiteral("期刊借阅分类统计")};
    return twin;
}

} // namespace qj::rpt
