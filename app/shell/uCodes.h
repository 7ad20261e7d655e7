#pragma once
// The coded values stored in the database and the date rules, in one place so the
// desks, lists, queries and administration windows agree on what they write and test.
//
// Header only. Texts are QString constants (QStringLiteral data, no allocation at start-up).
#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <stdexcept>

// ---- Coded values -----------------------------------------------------------------------------

/// `Borrowinfo.State`, `Borrowinfo1.State`.
namespace LoanState {
inline const QString Open = QStringLiteral("未还"); ///< open loan, written when a loan is saved
inline const QString Returned =
    QStringLiteral("已还"); ///< set at return with ReturnDate, ExceedDay, ExceedFund
inline const QString Reserved =
    QStringLiteral("预约"); ///< reservation: BorrowDate = day reserved, no due date
} // namespace LoanState

/// Row states of a lending desk's unsaved working list; never stored. Rows loaded from the
/// database keep `LoanState::Open`; a reservation added at the desk carries `LoanState::Reserved`.
namespace DeskRowState {
inline const QString Lend = QStringLiteral("新借");
inline const QString Renew = QStringLiteral("续借");
inline const QString Return = QStringLiteral("新还");
inline const QString Loaded = QStringLiteral("未还");   ///< = LoanState::Open
inline const QString Reserved = QStringLiteral("预约"); ///< = LoanState::Reserved
} // namespace DeskRowState

/// `Bookinfo.IsOut`, `Magzinfo.IsOut`: exactly three values.
namespace ItemOutState {
inline const QString InStock = QString();                ///< empty (set at return)
inline const QString OnLoan = QStringLiteral("外借");    ///< set when a loan is saved
inline const QString Discarded = QStringLiteral("报废"); ///< set when a discard is saved

inline bool isOnLoan(const QString &isOut) { return isOut == OnLoan; }
inline bool isDiscarded(const QString &isOut) { return isOut == Discarded; }
/// Readers test only "外借" and "报废": empty, NULL or any other text counts as in stock.
inline bool isInStock(const QString &isOut) { return !isOnLoan(isOut) && !isDiscarded(isOut); }
/// The same for a column value: a NULL (invalid or null QVariant) is in stock.
inline bool isInStock(const QVariant &isOut)
{
    return isOut.isNull() || !isOut.isValid() || isInStock(isOut.toString());
}
} // namespace ItemOutState

/// `Bookinfo.IsLimit`, `Magzinfo.IsLimit`, `BookinfoPre.Islimit`.
namespace LoanLimitMark {
inline const QString Restricted = QStringLiteral("限制");
inline const QString None = QString();
inline bool isRestricted(const QString &mark) { return mark == Restricted; }
} // namespace LoanLimitMark

/// `Borrowinfo.IsPay`, `Borrowinfo1.IsPay` (Yes/No). An unpaid fine is a row with State
/// "已还", IsPay false and ExceedFund not 0.
namespace FinePaid {
inline constexpr bool Unpaid = false;
inline constexpr bool Paid = true;
} // namespace FinePaid

/// `Magzinfo.IsNew` (Yes/No).
namespace IssueIsCurrent {
inline constexpr bool Current = true; ///< "现刊"
inline constexpr bool Back = false;   ///< "过刊", the default
inline const QString CurrentText = QStringLiteral("现刊");
inline const QString BackText = QStringLiteral("过刊");
} // namespace IssueIsCurrent

/// `SystemUser.Duty`.
namespace OperatorDuty {
inline const QString Operator = QStringLiteral("操作员");
inline const QString Administrator = QStringLiteral("管理员");
inline const QString SuperUser = QStringLiteral("超级用户");
} // namespace OperatorDuty

/// `UserModule.IfCheck` (Yes/No): the operator may use module `ModuleId`.
namespace ModuleRight {
inline constexpr bool Allowed = true;
inline constexpr bool Denied = false;
} // namespace ModuleRight

/// `Type.sKey`: hierarchical key, four characters per level below the root "00".
namespace ClassKey {
inline const QString Root = QStringLiteral("00"); ///< the tree root; ParentKey of top-level classes
inline constexpr int LevelWidth = 4;
inline constexpr int LastCounter = 9999;

/// The key of a new child: parent + "0000" when the parent has no child yet
/// (`largestChildKey` empty/NULL), else parent + (n + 1) with four digits, n being the number
/// of the largest child key's last four characters. Empty optional when n is 9999 (the class
/// is used up). A non-numeric tail throws std::invalid_argument (the conversion error).
inline std::optional<QString> nextChildKey(const QString &parentKey, const QString &largestChildKey)
{
    if (largestChildKey.isEmpty())
        return parentKey + QStringLiteral("0000");
    const QString tail = largestChildKey.right(LevelWidth);
    bool ok = false;
    const int n = tail.toInt(&ok);
    if (!ok || tail.size() != LevelWidth || n < 0)
        throw std::invalid_argument("class key does not end in four digits");
    if (n >= LastCounter)
        return std::nullopt;
    return parentKey + QStringLiteral("%1").arg(n + 1, LevelWidth, 10, QLatin1Char('0'));
}
} // namespace ClassKey

/// `Scode` and `SortNum` of books, pre-catalogue records and periodicals.
namespace CallNumber {
/// 1 + the largest SortNum of the records with the same class code, 1 when there is none.
inline int nextSortNum(std::optional<int> largestSortNum) { return largestSortNum ? *largestSortNum + 1 : 1; }
/// class code + "/" + SortNum.
inline QString make(const QString &classCode, int sortNum)
{
    return classCode + QLatin1Char('/') + QString::number(sortNum);
}
/// Periodicals: the number after the first "/" of `Magzinfo.Scode` (empty without a "/").
inline QString numberOf(const QString &scode)
{
    const qsizetype slash = scode.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : scode.mid(slash + 1);
}
} // namespace CallNumber

// ---- Dates ------------------------------------------------------------------------------------
// Dates are stored as 'yyyy-MM-dd' text without time; the session's `businessDate` (Session.h) is the
// system's current day for due dates, overdue days, fines and daily queries.

inline const QString SqlDateFormat = QStringLiteral("yyyy-MM-dd");

/// "yyyy-MM-dd"; empty text for an invalid (null) date.
inline QString toSqlDate(const QDate &date)
{
    return date.isValid() ? date.toString(SqlDateFormat) : QString();
}
/// Reads "yyyy-MM-dd" (a stored value); an invalid date for anything else.
inline QDate fromSqlDate(const QString &text) { return QDate::fromString(text, SqlDateFormat); }

inline QDate addDays(const QDate &date, qint64 days) { return date.addDays(days); }

/// Due date of a loan or renewal: the loan date plus the reader type's loan days
/// (2013-05-20 + 30 = 2013-06-19).
inline QDate dueDate(const QDate &loanDate, int loanDays) { return loanDate.addDays(loanDays); }

/// Whole days from `from` to `to` (positive when `to` is later), as DateDiff/julianday give.
inline qint64 daysBetween(const QDate &from, const QDate &to) { return from.daysTo(to); }
