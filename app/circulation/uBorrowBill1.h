#pragma once
// The periodical lending desk: lend and take back periodical issues, and reserve issues that
// are out. No renewals: the renew radio is hidden and F10 changes nothing.
#include "app/circulation/uMDIBase.h"

class TFrmBorrowBill1 : public TMDIBase {
    Q_OBJECT
public:
    explicit TFrmBorrowBill1(qj::db::Connection &connection, QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFrmFindCode> newItemFinder() override;
    std::unique_ptr<TFrmFindCode> newLoanFinder() override;
    std::unique_ptr<TFrmBookDest> newReservationList() override;
};
