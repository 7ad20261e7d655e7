#pragma once
// The rules of a fine desk without its widgets: a reader with the unpaid fines of their returned
// loans, one fine picked from that list, a reduction in whole days and the charge. The book and
// periodical fine desks are this one engine over a FineProfile.
//
// A fine is charged as it was recorded at the return: ExceedFund is the amount due and
// ExceedFund / ExceedDay the price per day it was computed with, so a fine price changed since
// then neither raises nor lowers a fine already owed. Every amount of the desk is in whole cents,
// as the list shows it: the fine due, its price per day, the reduction, the charge stored and
// the total, so that what is shown is what is charged and what is added up.
#include "app/circulation/DeskQuestions.h"
#include "platform/db/Connection.h"
#include "platform/db/Currency.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qj::circ {

struct FineColumn {
    QString field;
    QString title;
    int width;
};

struct FineProfile {
    QString loanTable;               // Borrowinfo / Borrowinfo1
    QString itemTable;               // Bookinfo / Magzinfo
    QString itemColumns;             // item columns of the unpaid list, alias b
    bool issueFields;                // the periodical's year and issue number
    QString codeLabel;               // "图书编号:" / "期刊编号:"
    QString nameLabel;               // "图书名称:" / "期刊名称:"
    QString readerTypeLabel;         // "读者类别:" / "读者类型:"
    std::vector<FineColumn> columns; // the unpaid list

    static const FineProfile &books();
    static const FineProfile &periodicals();
};

/// The reader panel of the fine desk.
struct FineReader {
    QString code, name, sex, tel, sortCode, department;
};

/// The fine picked from the unpaid list.
struct PickedFine {
    int loanId = 0;
    QString code, name, year, periodNo;
    int overdueDays = 0;
    qj::db::Currency due;   // ExceedFund as stored at the return, as the list shows it
    qj::db::Currency price; // the price per day it was computed with, to the cent
    bool isPicked() const { return loanId != 0; }
};

class FineDesk {
public:
    /// The desk speaks to the operator only through questions, which outlives it.
    FineDesk(qj::db::Connection &connection, const FineProfile &profile, DeskQuestions &questions);

    const FineProfile &profile() const { return m_profile; }

    /// Loads the reader (code trimmed) with their unpaid fines; the total of charges restarts
    /// and no fine is picked. False for an unknown code, which leaves no reader loaded; so does a
    /// load that fails (the database error is passed on).
    bool loadReader(const QString &code);
    /// Forgets the reader, the list, the picked fine and the total.
    void clear();
    const FineReader &reader() const { return m_reader; }
    bool hasReader() const { return !m_reader.code.isEmpty(); }

    /// The unpaid fines of the loaded reader (closed while none is loaded).
    qj::db::Query &unpaid() { return m_unpaid; }

    /// Picks the fine of that row of the unpaid list; false for no row.
    bool pick(int row);
    const PickedFine &picked() const { return m_picked; }

    /// The refusal of a typed reduction (empty: 0 days), or an empty text when it is whole
    /// days from 0 up to the picked fine's overdue days.
    QString reductionError(const QString &typed) const;
    /// The typed reduction in days, when it is acceptable.
    std::optional<int> reductionDays(const QString &typed) const;
    /// The part of the picked fine taken off for that many days: the days at the price per day,
    /// never more than the fine; all of it for all its days.
    qj::db::Currency reduction(int days) const;
    /// What is charged for the picked fine after that many days are taken off.
    qj::db::Currency charged(int days) const { return m_picked.due - reduction(days); }

    enum class Charge { Charged, Unchanged };
    /// Charges the picked fine of the loaded reader, less the reduction, in one transaction:
    /// the loan is marked paid with the amount actually charged. Unchanged when the loan is
    /// no longer an unpaid fine of this reader (charged at another desk meanwhile). On a
    /// database error: rollback, "存盘失败！" and the silent abort. Either way the list is read
    /// again and nothing stays picked; the total grows only by a charge made.
    Charge charge(int reductionDays);
    /// The charges made for this reader since it was loaded.
    qj::db::Currency total() const { return m_total; }
    bool hasCharged() const { return m_charges > 0; }

    /// The unpaid list's statement and its values, for the benchmarks' raw baseline.
    QString unpaidSql() const;
    QVariantList unpaidParams(const QString &readerCode) const;
    QString chargeSql() const;

private:
    void openUnpaid();

    qj::db::Connection &m_connection;
    DeskQuestions &m_questions;
    const FineProfile &m_profile;
    FineReader m_reader;
    qj::db::Query m_unpaid;
    PickedFine m_picked;
    qj::db::Currency m_total;
    int m_charges = 0;
};

/// Money as the fine desks show it, two decimals: their amounts are whole cents.
QString fineText(const qj::db::Currency &amount);

} // namespace qj::circ
