/*
 * The periodical fine desk: the fine window built over the periodical profile.
 */
#include "app/circulation/uReaderfine1.h"

TFrmReaderFine1::TFrmReaderFine1(qj::db::Connection &connection, QWidget *parent)
    : TFrmReaderFine(connection, qj::circ::FineProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmReaderFine1"));
}
