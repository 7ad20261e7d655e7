#include "app/circulation/uBorrowBill.h"

#include "app/bases/uFindBook.h"
#include "app/bases/uFindBorrBook.h"
#include "app/circulation/uBookDest.h"

TFrmBorrowBill::TFrmBorrowBill(QWidget *parent)
    : TMDIBase(qj::circ::DeskProfile::books(), parent)
{
    setObjectName(QStringLiteral("FrmBorrowBill"));
    setWindowTitle(QStringLiteral("借还图书"));
}

std::unique_ptr<TFrmFindCode> TFrmBorrowBill::newItemFinder() { return std::make_unique<TFrmFindBook>(this); }

std::unique_ptr<TFrmFindCode> TFrmBorrowBill::newLoanFinder()
{
    return std::make_unique<TFrmFindBorrBook>(this);
}

std::unique_ptr<TFrmBookDest> TFrmBorrowBill::newReservationList()
{
    return std::make_unique<TFrmBookDest>(this);
}
