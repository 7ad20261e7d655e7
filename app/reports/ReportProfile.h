#pragma once
// What distinguishes the book and periodical twins of the reports: the tables and saved queries
// they read, the reader counters of their kind, and the title their statistics print.
#include <QString>

namespace qj::rpt {

struct ReportTwin {
    bool periodical = false;
    QString loanTable;     // Borrowinfo / Borrowinfo1
    QString itemTable;     // Bookinfo / Magzinfo
    QString loanQuery;     // QryBorrow / QryBorrow1
    QString rejectQuery;   // QryReject / QryReject1
    QString holdingsQuery; // QryBookInfo / QryMagzInfo
    QString loanSortQuery; // QryBorrowSort / QryBorrowqSort
    QString onLoanField;   // Readerinfo.BookQty / BookQty1: items on loan now
    QString overdueField;  // Readerinfo.Overdue / Overdue1: overdue returns
    QString statsTitle;    // the second header line the loan statistics print

    static const ReportTwin &books();
    static const ReportTwin &periodicals();
};

} // namespace qj::rpt
