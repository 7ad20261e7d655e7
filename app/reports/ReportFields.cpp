/*
 * Column name lists for the report grids, one function for each report. Each list is a
 * function-local static, built on the first call and returned by reference, so every caller shares
 * the one list for the life of the program. The functions that take a periodical flag choose
 * between a book list and a periodical list.
 */
#include "ReportFields.h"

namespace qj::rpt::fields {

const QStringList &bookLoans()
{
    static const QStringList f{"Code",       "BName",      "Rcode",     "RName",      "State",
                               "BorrowDate", "ReturnDate", "RenewDate", "RenewTimes", "ExceedDay",
                               "ExceedFund", "CodeSet",    "Operator",  "IsPay"};
    return f;
}

// Compared with the book list, this has no RenewDate, RenewTimes or CodeSet, and adds Orderyear,
// PeriodNo, ZPeriodNo, Writer and PeriodSt.
const QStringList &magzLoans()
{
    static const QStringList f{"Code",       "BName",     "Rcode",      "RName",    "State", "BorrowDate",
                               "ReturnDate", "ExceedDay", "ExceedFund", "Operator", "IsPay", "Orderyear",
                               "PeriodNo",   "ZPeriodNo", "Writer",     "PeriodSt"};
    return f;
}

// The same sixteen names as magzLoans, in another order: IsPay comes after ZPeriodNo and Writer
// comes last.
const QStringList &magzDayLoans()
{
    static const QStringList f{"Code",       "BName",     "Rcode",      "RName",    "State",     "BorrowDate",
                               "ReturnDate", "ExceedDay", "ExceedFund", "Operator", "Orderyear", "PeriodNo",
                               "ZPeriodNo",  "IsPay",     "PeriodSt",   "Writer"};
    return f;
}

// magzDayLoans with Publisher in place of Writer.
const QStringList &magzReturns()
{
    static const QStringList f{"Code",       "BName",     "Rcode",      "RName",    "State",     "BorrowDate",
                               "ReturnDate", "ExceedDay", "ExceedFund", "Operator", "Orderyear", "PeriodNo",
                               "ZPeriodNo",  "IsPay",     "PeriodSt",   "Publisher"};
    return f;
}

// The first eleven names of bookLoans followed by Operator; CodeSet and IsPay are dropped.
const QStringList &bookOperator()
{
    static const QStringList f{"Code",       "BName",      "Rcode",      "RName",
                               "State",      "BorrowDate", "ReturnDate", "RenewDate",
                               "RenewTimes", "ExceedDay",  "ExceedFund", "Operator"};
    return f;
}

// Periodical loans without IsPay or Writer, with Operator moved to the end.
const QStringList &magzOperator()
{
    static const QStringList f{"Code",       "BName",      "Rcode",     "RName",      "State",
                               "BorrowDate", "ReturnDate", "ExceedDay", "ExceedFund", "Orderyear",
                               "PeriodNo",   "ZPeriodNo",  "PeriodSt",  "Operator"};
    return f;
}

// bookLoans with TelDay, HandTel and Department placed between CodeSet and Operator.
const QStringList &bookOverdue()
{
    static const QStringList f{"Code",       "BName",      "Rcode",     "RName",      "State",
                               "BorrowDate", "ReturnDate", "RenewDate", "RenewTimes", "ExceedDay",
                               "ExceedFund", "CodeSet",    "TelDay",    "HandTel",    "Department",
                               "Operator",   "IsPay"};
    return f;
}

// Periodical loans with TelDay, HandTel and Department added and Publisher in place of Writer.
const QStringList &magzOverdue()
{
    static const QStringList f{"Code",       "BName",      "Rcode",     "RName",      "State",
                               "BorrowDate", "ReturnDate", "ExceedDay", "ExceedFund", "TelDay",
                               "HandTel",    "Department", "Operator",  "Orderyear",  "PeriodNo",
                               "ZPeriodNo",  "IsPay",      "PeriodSt",  "Publisher"};
    return f;
}

const QStringList &readerRanking(bool periodical)
{
    // Both lists have eight names and differ only in BookQty and Overdue, which the periodical
    // list replaces with BookQty1 and Overdue1. "code" is lower-case in both.
    static const QStringList books{"code",      "Name",    "Sortcode", "BorrowDate",
                                   "BorrowQty", "BookQty", "Overdue",  "OrderId"};
    static const QStringList magz{"code",      "Name",     "Sortcode", "BorrowDate",
                                  "BorrowQty", "BookQty1", "Overdue1", "OrderId"};
    return periodical ? magz : books;
}

const QStringList &itemRanking(bool periodical)
{
    // The periodical list drops YName, CodeSet and SortCode and adds the issue fields Orderyear,
    // PeriodNo, ZPeriodNo and PeriodSt, giving eleven names against ten.
    static const QStringList books{"OrderId",  "Code",  "Name",       "YName",    "CodeSet",
                                   "SortCode", "Times", "BorrowDate", "BookIsbn", "BorrowQty"};
    static const QStringList magz{"OrderId",   "Code",     "Name",      "Times",    "BorrowDate", "BookIsbn",
                                  "Orderyear", "PeriodNo", "ZPeriodNo", "PeriodSt", "BorrowQty"};
    return periodical ? magz : books;
}

const QStringList &newItems(bool periodical)
{
    // Sixteen book names against twenty for periodicals, which also carry the issue fields, PubNo
    // and Pubfreq.
    static const QStringList books{"Code",    "Name",      "YName",    "CodeSet",  "SortCode", "Publisher",
                                   "Writer",  "BookPrice", "AvePrice", "BookPage", "BookIsbn", "Supplier",
                                   "RegDate", "Scode",     "Remarks",  "PubDate"};
    static const QStringList magz{"Code",      "Name",      "SortCode", "Publisher", "PubDate",
                                  "Writer",    "BookPrice", "AvePrice", "BookPage",  "BookIsbn",
                                  "Supplier",  "RegDate",   "Scode",    "Orderyear", "PeriodNo",
                                  "ZPeriodNo", "Remarks",   "PubNo",    "PeriodSt",  "Pubfreq"};
    return periodical ? magz : books;
}

const QStringList &rejects(bool periodical)
{
    // Fifteen names each. Books carry YName, CodeSet and Translator where periodicals carry
    // Orderyear, PeriodNo and ZPeriodNo.
    static const QStringList books{"Code",    "YName",    "CodeSet",    "Sortcode",  "Publisher",
                                   "Writer",  "BookIsbn", "Translator", "RCode",     "RejectDate",
                                   "Finesum", "Remarks",  "RName",      "RSortcode", "BName"};
    static const QStringList magz{"Orderyear", "PeriodNo", "ZPeriodNo", "Code",      "Sortcode",
                                  "Publisher", "Writer",   "BookIsbn",  "RCode",     "RejectDate",
                                  "Finesum",   "Remarks",  "RName",     "RSortcode", "BName"};
    return periodical ? magz : books;
}

const QStringList &holdings()
{
    // Holdings summed by Sortcode, with the SortName beside it.
    static const QStringList f{"Sortcode", "SortName", "BookSum", "BookQty"};
    return f;
}

const QStringList &loanStats()
{
    // The holdings layout without BookSum, with BeQty and NotQty after BookQty.
    static const QStringList f{"Sortcode", "SortName", "BookQty", "BeQty", "NotQty"};
    return f;
}

} // namespace qj::rpt::fields
