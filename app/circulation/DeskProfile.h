#pragma once
// What distinguishes the book desk from the periodical desk: the tables, the reader counters,
// the reader-type limits, the working list's item columns, the fine per day and whether loans
// can be renewed. Everything else about lending is one engine (DeskEngine).
#include "app/shell/Session.h"
#include "platform/db/Currency.h"

#include <QString>
#include <QStringList>

namespace qj::circ {

enum class DeskMode { Borrow, Renew, Return };

struct DeskProfile {
    QString itemTable;       // Bookinfo / Magzinfo
    QString loanTable;       // Borrowinfo / Borrowinfo1
    QString loanQuery;       // QryBorrow / QryBorrow1: loans joined with item and reader
    QString qtyColumn;       // Readerinfo: items on loan now
    QString overdueColumn;   // Readerinfo: overdue returns
    QString timesColumn;     // Readerinfo: loans ever made
    QString typeLimitColumn; // ReaderType: restricted items refused
    QString typeCeQtyColumn; // ReaderType: items a reader may hold
    QString typeDaysColumn;  // ReaderType: loan days
    /// Select list of the item columns shown in the working list (alias b).
    QString itemColumns;
    /// Item columns copied into a row added at the desk (besides code, dates and state).
    QStringList itemFieldsCopied;
    /// The loan columns carry RenewTimes and RenewDate.
    bool renewColumns = true;
    bool canRenew = true;
    /// TableStructure codes of the working list per mode.
    QString borrowLayout, renewLayout, returnLayout;
    /// Fine per overdue day: the session's setting of this desk, read at the moment of the return.
    qj::db::Currency Session::*finePerDay = nullptr;

    static const DeskProfile &books();
    static const DeskProfile &periodicals();
};

} // namespace qj::circ
