#pragma once
// The rules of a fine desk without its widgets: a reader with the unpaid fines of their returned
// loans, one fine picked from that list, a reduction in whole days and the charge. The book and
// periodical fine desks are this one engine over a FineProfile.
//
// A fine is charged as it was recorded at the return: ExceedFund is the amount due and
// ExceedFund / ExceedDay the price per day it was computed with (the fine's own rate), so a fine
// price changed since then neither raises nor lowers a fine already owed. The days taken off and
// the days left are each priced at that rate exactly and rounded once to the cent: a rate of
// 0.125 leaves 0.13 for one day and 0.63 for five, never what a rate rounded first (0.13) would
// make of them. The fine due, the reduction, the charge stored and the total are whole cents,
// as the list shows them, so that what is shown is what is charged and what is added up.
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
    qj::db::Currency recorded; // ExceedFund as stored at the return, exactly
    qj::db::Currency due;      // the same to the cent, as the list shows it
    qj::db::Currency price;    // its own rate per day, to the ten-thousandth as a fine price is set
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
    /// The part of the picked fine taken off for that many days: the days at the fine's own
    /// rate, rounded once to the cent; nothing for none, all of it for all its days.
    qj::db::Currency reduction(int days) const;
    /// What is charged for the picked fine after that many days are taken off: the days left at
    /// the fine's own rate, rounded once to the cent; never more than the fine, nothing when
    /// every day is taken off.
    qj::db::Currency charged(int days) const;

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
/// A price per day as the fine desks show it: two decimals, more (up to the four a fine price is
/// set with) only where the price has them, "0.50", "0.125".
QString finePriceText(const qj::db::Currency &price);

} // namespace qj::circ
