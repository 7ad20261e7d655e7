#pragma once
// The library the fault tests save into: one reader who may borrow twenty books and a shelf of
// books in stock, and the checks of what a loan batch leaves behind.
#include "app/circulation/DeskEngine.h"
#include "app/shell/uCodes.h"
#include "app/shell/uPublic.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QStringList>

namespace qj::test {

/// The session of the desks that save into the library: the business date and the operator.
inline Session loanSession()
{
    Session s;
    s.businessDate = QDate(2013, 5, 20);
    s.userName = QStringLiteral("管理员甲");
    return s;
}

/// Fills an empty library: reader "R001" ("张三", type "教师", up to 20 books) and the books
/// "B001" .. "B0nn" in stock; gives the program's session (the windows') the business date
/// and the operator.
inline void fillLoanLibrary(qj::db::Connection &c, int books)
{
    const qj::circ::DeskProfile &p = qj::circ::DeskProfile::books();
    ProgramSession().businessDate = QDate(2013, 5, 20);
    ProgramSession().userName = QStringLiteral("管理员甲");
    ProgramSession().chargeOverdueFines = false;
    c.exec(QStringLiteral("delete from ReaderType where Code='教师'"));
    c.exec(QStringLiteral("insert into ReaderType(Code,RenewTime,%1,%2,%3) values('教师',2,20,false,60)")
               .arg(p.typeCeQtyColumn, p.typeLimitColumn, p.typeDaysColumn));
    c.exec(QStringLiteral("insert into Readerinfo(Code,Name,SortCode,Department,Isstop,DepoSum,%1,%2) "
                          "values('R001','张三','教师','一班',false,50,0,0)")
               .arg(p.timesColumn, p.qtyColumn));
    qj::db::TransactionGuard transaction(c);
    for (int i = 1; i <= books; ++i)
        c.exec(QStringLiteral("insert into Bookinfo(Code,Name,BookPrice,IsLimit,Times) values(?,?,20,'',0)"),
               {QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("书%1").arg(i)});
    transaction.commit();
}

/// The codes a batch of n books lends.
inline QStringList loanCodes(int n)
{
    QStringList codes;
    for (int i = 1; i <= n; ++i)
        codes << QStringLiteral("B%1").arg(i, 3, 10, QLatin1Char('0'));
    return codes;
}

/// What the database holds of R001's loans: open loans, books marked out, the reader's count.
struct LoanTally {
    int openLoans = -1;
    int booksOut = -1;
    int readerQty = -1;
    bool agrees(int n) const { return openLoans == n && booksOut == n && readerQty == n; }
};

inline LoanTally loanTally(qj::db::Connection &c)
{
    const qj::circ::DeskProfile &p = qj::circ::DeskProfile::books();
    LoanTally s;
    s.openLoans =
        c.scalar(QStringLiteral("select count(*) from Borrowinfo where Rcode='R001' and State='未还'"))
            .toInt();
    s.booksOut =
        c.scalar(QStringLiteral("select count(*) from Bookinfo where IsOut=?"), {ItemOutState::OnLoan})
            .toInt();
    s.readerQty =
        c.scalar(QStringLiteral("select %1 from Readerinfo where Code='R001'").arg(p.qtyColumn)).toInt();
    return s;
}

} // namespace qj::test
