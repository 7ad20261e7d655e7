/*
 * The periodical overdue list: the book overdue list run on the periodicals' profile, under its
 * own object name and title.
 */
#include "app/circulation/uMagzExccedlist.h"

TFrmMagzExceedList::TFrmMagzExceedList(qj::db::Connection &connection, QWidget *parent)
    : TFrmBookExceedList(connection, qj::circ::ListProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmMagzExceedList"));
    setWindowTitle(QStringLiteral("期刊逾期未还"));
}
