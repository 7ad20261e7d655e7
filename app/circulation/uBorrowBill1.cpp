/*
 * Gives the shared lending desk the periodical profile and its periodical dialogs: finders over
 * periodicals and over borrowed periodicals, and the periodical reservation list. Each dialog is
 * made fresh per call. The constructor relabels the item code field, which the base desk builds
 * with the book wording.
 */
#include "app/circulation/uBorrowBill1.h"

#include "app/bases/uFindBorrMagz.h"
#include "app/bases/uFindMagz.h"
#include "app/circulation/uMagzDest.h"

#include <QLabel>

TFrmBorrowBill1::TFrmBorrowBill1(qj::db::Connection &connection, QWidget *parent)
    : TMDIBase(connection, qj::circ::DeskProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmBorrowBill1"));
    setWindowTitle(QStringLiteral("借还期刊"));
    // The base desk has already built LabelBCode, so only its text changes here.
    LabelBCode->setText(QStringLiteral("期刊编号 (条形码):"));
}

std::unique_ptr<TFrmFindCode> TFrmBorrowBill1::newItemFinder()
{
    return std::make_unique<TFrmFindMagz>(connection(), this);
}

std::unique_ptr<TFrmFindCode> TFrmBorrowBill1::newLoanFinder()
{
    return std::make_unique<TFrmFindBorrMagz>(connection(), this);
}

std::unique_ptr<TFrmBookDest> TFrmBorrowBill1::newReservationList()
{
    return std::make_unique<TFrmMagzDest>(connection(), this);
}
