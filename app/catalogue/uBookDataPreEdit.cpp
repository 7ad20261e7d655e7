/*
 * The pre-catalogue record dialog is the book dialog built over the pre-catalogue profile. It puts
 * the focus on the ISBN when shown and after each save-and-add. Leaving the ISBN for another field
 * fills the publisher from its prefix.
 */
#include "app/catalogue/uBookDataPreEdit.h"

#include "platform/ui/SilentAbort.h"

#include <QEvent>
#include <QLineEdit>

TFrmBookPreDataEdit::TFrmBookPreDataEdit(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookDataEdit(connection, CatalogueProfile::preCatalogue(), parent)
{
}

void TFrmBookPreDataEdit::FormShow()
{
    TFrmBookDataEdit::FormShow();
    EditISBN->setFocus();
}

void TFrmBookPreDataEdit::BtSaveAddClick()
{
    TFrmBookDataEdit::BtSaveAddClick();
    EditISBN->setFocus();
}

bool TFrmBookPreDataEdit::eventFilter(QObject *watched, QEvent *event)
{
    // The fill runs before the base filter, and the event is still passed on to it.
    if (watched == EditISBN && event->type() == QEvent::FocusOut && LeftForAnotherField(this, event))
        qj::guarded([this] { FillPublisherFromIsbn(); }, this);
    return TFrmBookDataEdit::eventFilter(watched, event);
}
