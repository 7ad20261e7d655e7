#pragma once
// The book lending desk: lend, renew and take back books, and reserve books that are out.
#include "app/circulation/uMDIBase.h"

class TFrmBorrowBill : public TMDIBase {
    Q_OBJECT
public:
    explicit TFrmBorrowBill(qj::db::Connection &connection, QWidget *parent = nullptr);

protected:
    std::unique_ptr<TFrmFindCode> newItemFinder() override;
    std::unique_ptr<TFrmFindCode> newLoanFinder() override;
    std::unique_ptr<TFrmBookDest> newReservationList() override;
};
