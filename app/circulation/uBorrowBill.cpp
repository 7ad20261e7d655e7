/*
 * Gives the shared lending desk the book profile and its book dialogs: a book finder for item
 * codes, a finder over borrowed books for loans, and the default reservation list. Each factory
 * call builds a new dialog parented to the desk.
 */
#include "app/circulation/uBorrowBill.h"

#include "app/bases/uFindBook.h"
#include "app/bases/uFindBorrBook.h"
#include "app/circulation/uBookDest.h"

TFrmBorrowBill::TFrmBorrowBill(qj::db::Connection &connection, QWidget *parent)
    : TMDIBase(connection, qj::circ::DeskProfile::books(), parent)
{
    setObjectName(QStringLiteral("FrmBorrowBill"));
    setWindowTitle(QStringLiteral("借还图书"));
}

std::unique_ptr<TFrmFindCode> TFrmBorrowBill::newItemFinder()
{
    return std::make_unique<TFrmFindBook>(connection(), this);
}

std::unique_ptr<TFrmFindCode> TFrmBorrowBill::newLoanFinder()
{
    return std::make_unique<TFrmFindBorrBook>(connection(), this);
}

std::unique_ptr<TFrmBookDest> TFrmBorrowBill::newReservationList()
{
    return std::make_unique<TFrmBookDest>(connection(), this);
}
