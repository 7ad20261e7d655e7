/*
 * The periodical reservation list: the book reservation list run on the periodicals' list profile.
 */
#include "app/circulation/uMagzDest.h"

TFrmMagzDest::TFrmMagzDest(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookDest(connection, qj::circ::ListProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmMagzDest"));
}
