#pragma once
// What distinguishes the book and periodical twins of the reservation and overdue lists.
#include <QString>
#include <QVariantList>

namespace qj::circ {

struct ListProfile {
    QString loanTable; // Borrowinfo / Borrowinfo1
    QString itemTable; // Bookinfo / Magzinfo
    QString loanQuery; // QryBorrow / QryBorrow1
    QString itemWord;  // 图书 / 期刊: column titles and the search hint
    bool periodical = false;

    /// The reservations' select list and tables, up to and including "where a.State='预约'".
    QString reservationSelect() const;
    static const ListProfile &books();
    static const ListProfile &periodicals();
};

/// The reservations of some item codes (after a return): the condition text with one bound
/// code per "?", e.g. " a.Code=? or a.Code=?".
QString codeCondition(int count);

} // namespace qj::circ
