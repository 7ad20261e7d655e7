#include "app/circulation/uReaderfine1.h"

TFrmReaderFine1::TFrmReaderFine1(QWidget *parent)
    : TFrmReaderFine(qj::circ::FineProfile::periodicals(), parent)
{
    setObjectName(QStringLiteral("FrmReaderFine1"));
}
